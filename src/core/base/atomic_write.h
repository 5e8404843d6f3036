#pragma once
#include <string>

namespace lf {

// Replaces the file at path with data, or leaves it untouched: the bytes go to
// a temporary file in the same folder, which is synced and then renamed over
// the target, keeping the old file's permission bits. On failure the temporary
// file is removed and false is returned.
bool writeFileAtomically(const std::string& path, const std::string& data);

}  // namespace lf
