#pragma once
#include <string>

#include "core/scene.h"

namespace lf {

struct Ar;

// Exact: doubles in the shortest text that reads back to the same value,
// for copies between processes rather than files people read.
std::string serialize(const Scene& scene, bool exact = false);
bool deserialize(const std::string& text, Scene& scene, std::string* error = nullptr);
bool saveScene(const Scene& scene, const std::string& path);
bool loadScene(Scene& scene, const std::string& path, std::string* error = nullptr);

// Every element key, in file order, for both directions of the archive.
void ioElement(Ar& ar, Element& e);
// A kind the file cannot name becomes a beam block, as the reader does.
void repairKind(Element& e);

}  // namespace lf
