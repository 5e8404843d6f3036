// Writes every built-in example as a layout file, for the end-to-end runs that
// open them in the program: example_N.lfl, and example_N_dark.lfl without its
// light sources (the same picture with no rays). Detector windows stay closed,
// so that nothing covers the canvas.
// Usage: write_example_layouts <folder>
#include <algorithm>
#include <cstdio>
#include <string>

#include "core/model/examples.h"
#include "core/model/layout_file.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_example_layouts <folder>\n");
        return 2;
    }
    for (int i = 0; i < lf::exampleCount(); ++i) {
        lf::Scene scene = lf::makeExample(i);
        for (lf::Element& e : scene.elements) e.showWindow = false;
        const std::string stem = std::string(argv[1]) + "/example_" + std::to_string(i);
        bool ok = lf::saveScene(scene, stem + ".lfl");
        auto& elements = scene.elements;
        elements.erase(std::remove_if(elements.begin(), elements.end(),
                                      [](const lf::Element& e) { return e.type == lf::ElemType::Source; }),
                       elements.end());
        ok = ok && lf::saveScene(scene, stem + "_dark.lfl");
        if (!ok) {
            std::fprintf(stderr, "could not write %s\n", stem.c_str());
            return 1;
        }
    }
    std::printf("%d\n", lf::exampleCount());
    return 0;
}
