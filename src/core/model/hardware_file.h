#pragma once
// The layout-file keys of the board hardware and the mounts. Each is written
// only when it differs from its default, so a bench without hardware settings
// keeps the text older versions wrote, and older readers skip the new lines.
#include <string>

#include "core/model/archive.h"
#include "core/model/scene.h"

namespace lf {

void ioMount(Ar& ar, Element& e);
// The board's hardware lines, each ending in a line feed; empty for the defaults.
std::string hardwareLines(const BoardHardware& hw);
// Reads one line outside the element blocks; false when it is not a hardware line.
bool readHardwareLine(const std::string& line, BoardHardware& hw);

}  // namespace lf
