/*
 * Gives example scenes by index, each returned by value.
 */
#pragma once
#include "core/scene.h"

namespace lf {

int exampleCount();
const char* exampleName(int i);
Scene makeExample(int i);

}  // namespace lf
