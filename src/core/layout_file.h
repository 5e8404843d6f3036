#pragma once
#include <string>
#include <vector>

#include "core/scene.h"

namespace lf {

// Something the lenient reader repaired or left out, at a line of the file.
struct ReadProblem {
    int line = 0;
    std::string text;
};
using ReadProblems = std::vector<ReadProblem>;

// "line 7: x=abc is not a number; read as 0"
std::string describe(const ReadProblem& problem);

std::string serialize(const Scene& scene);
// Reading accepts anything after the first line; `problems`, when given,
// receives every repair and loss in line order.
bool deserialize(const std::string& text, Scene& scene, std::string* error = nullptr,
                 ReadProblems* problems = nullptr);
bool saveScene(const Scene& scene, const std::string& path);
bool loadScene(Scene& scene, const std::string& path, std::string* error = nullptr,
               ReadProblems* problems = nullptr);

}  // namespace lf
