#pragma once
#include <string>

#include "core/scene.h"

namespace lf {

std::string serialize(const Scene& scene);
bool deserialize(const std::string& text, Scene& scene, std::string* error = nullptr);
bool saveScene(const Scene& scene, const std::string& path);
bool loadScene(Scene& scene, const std::string& path, std::string* error = nullptr);

}  // namespace lf
