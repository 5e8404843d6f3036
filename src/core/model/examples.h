#pragma once
#include <vector>

#include "core/model/scene.h"

namespace lf {

// The built-in benches, in menu order.
enum class ExampleId {
    TransmissionSpectrometer,
    CzernyTurner,
    BeamExpander,
    DichroicSplitter,
    Michelson,
    SimplePolarization,
    PolarizationOptics,
};

struct Example {
    ExampleId id;
    const char* title;
    Scene (*make)();
};

const std::vector<Example>& examples();
Scene makeExample(ExampleId id);

// By menu position; a position past the list gives its last entry.
int exampleCount();
const char* exampleName(int index);
Scene makeExample(int index);

}  // namespace lf
