#pragma once
#include <string>
#include <vector>

#include "core/model/scene.h"

namespace lf {

// Something the lenient reader repaired or left out, at a line of the file.
struct ReadProblem {
    int line = 0;
    std::string text;
    bool cutOff = false;  // the file ends here as if cut: whatever followed is missing
};
using ReadProblems = std::vector<ReadProblem>;

// The problem saying that the file looks cut off, or null.
const ReadProblem* cutOffProblem(const ReadProblems& problems);

// "line 7: x=abc is not a number; read as 0"
std::string describe(const ReadProblem& problem);

struct Ar;

// Exact: doubles in the shortest text that reads back to the same value,
// for copies between processes rather than files people read.
std::string serialize(const Scene& scene, bool exact = false);
// Reading accepts anything after the first line; `problems`, when given,
// receives every repair and loss in line order.
bool deserialize(const std::string& text, Scene& scene, std::string* error = nullptr, ReadProblems* problems = nullptr);
bool saveScene(const Scene& scene, const std::string& path);
bool loadScene(Scene& scene, const std::string& path, std::string* error = nullptr, ReadProblems* problems = nullptr);

// Every element key, in file order, for both directions of the archive.
void ioElement(Ar& ar, Element& e);
// A kind the file cannot name becomes a beam block, as the reader does.
void repairKind(Element& e);

}  // namespace lf
