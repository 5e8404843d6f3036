/*
 * Adds a readable failure reason to the atomic write.
 */
#include "core/base/file_output.h"

#include <cerrno>
#include <cstring>

#include "core/base/atomic_write.h"

namespace lf {

bool writeOutputFile(const std::string& path, const std::string& data, std::string* error) {
    // Zero stands for no known reason; a stale code would otherwise end up in the message.
    errno = 0;
    if (writeFileAtomically(path, data)) return true;
    const int code = errno;
    if (error) *error = "Could not write " + path + (code ? std::string(": ") + std::strerror(code) : "");
    return false;
}

}  // namespace lf
