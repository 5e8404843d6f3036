#pragma once
#include <string>

#include "core/model/scene.h"

namespace lf {

// The key data of an element as one short text with units ("f = 100.0 mm").
std::string keyData(const Element& e);

}  // namespace lf
