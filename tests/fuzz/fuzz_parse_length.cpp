#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/base/length_text.h"

// Any text, in either default unit: no crash, an accepted length is finite and
// a rejected one leaves the output alone.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (double unit : {25.4, 1.0}) {
        double out = -1;
        if (lf::parseLength(text.c_str(), unit, out)) {
            if (!std::isfinite(out)) __builtin_trap();
        } else if (out != -1) {
            __builtin_trap();
        }
    }
    return 0;
}
