/*
 * Converts mount fields and board settings to and from layout-file text. hardwareLines leaves out
 * settings at their defaults, and readHardwareLine takes its lines back one at a time, changing
 * only the settings that line names before sanitizing the whole.
 */
#include "core/model/hardware_file.h"

#include "core/model/board_grid.h"

namespace lf {

namespace {

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

void ioMount(Ar& ar, Element& e) {
    const Element standard;
    ar.ioUnlessDefault("mount", e.mount, standard.mount);
    ar.ioUnlessDefault("mountWidth", e.mountWidth, standard.mountWidth);
    ar.ioUnlessDefault("mountDepth", e.mountDepth, standard.mountDepth);
    ar.ioUnlessDefault("mountOffset", e.mountOffset, standard.mountOffset);
}

std::string hardwareLines(const BoardHardware& hw) {
    std::string out;
    // A pitch of 0 means none was chosen, so a metric board writes just the word, while a chosen
    // pitch is written even for an imperial one.
    if (hw.metric || hw.pitch_mm > 0) {
        out += std::string("boardGrid ") + (hw.metric ? "metric" : "imperial");
        if (hw.pitch_mm > 0) out += " " + formatDouble(hw.pitch_mm);
        out += "\n";
    }
    if (hw.beamHeight_mm > 0) out += "beamHeight " + formatDouble(hw.beamHeight_mm) + "\n";
    if (hw.mountsBlockLight) out += "mountsBlockLight 1\n";
    return out;
}

bool readHardwareLine(const std::string& line, BoardHardware& hw) {
    if (startsWith(line, "boardGrid ")) {
        // The offsets 10, 11 and 17 are the prefix lengths including the space; change them
        // together.
        std::string rest = line.substr(10);
        hw.metric = startsWith(rest, "metric");
        const size_t space = rest.find(' ');
        hw.pitch_mm = space == std::string::npos ? 0 : parseDouble(rest.c_str() + space);
    } else if (startsWith(line, "beamHeight ")) {
        hw.beamHeight_mm = parseDouble(line.c_str() + 11);
    } else if (startsWith(line, "mountsBlockLight ")) {
        hw.mountsBlockLight = parseInt(line.c_str() + 17) != 0;
    } else {
        return false;
    }
    sanitizeHardware(hw);
    return true;
}

}  // namespace lf
