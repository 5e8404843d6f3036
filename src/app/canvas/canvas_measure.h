#pragma once
#include <string>

class App;

// The measure tool's readout: length and angle, the two components, and what
// the ends snapped to (the third line only when either end has a label).
std::string measureReadout(const App& app);
