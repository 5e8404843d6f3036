// Any bytes given to the layout reader: no crash, no undefined behaviour, and a
// scene that loads must write text that reads back to the same text with
// nothing to report.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/model/layout_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    lf::Scene scene;
    lf::ReadProblems problems;
    if (!lf::deserialize(text, scene, nullptr, &problems)) return 0;
    const std::string once = lf::serialize(scene);
    lf::Scene again;
    if (!lf::deserialize(once, again, nullptr, &problems) || lf::serialize(again) != once || !problems.empty())
        std::abort();
    return 0;
}
