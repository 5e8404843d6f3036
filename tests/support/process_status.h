#pragma once
// What this process holds, for tests that bound memory and threads.
#include <fstream>
#include <string>

// A figure of this process from /proc/self/status ("VmRSS" in kB, "Threads"), -1 when absent.
inline long processStatus(const std::string& key) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.compare(0, key.size() + 1, key + ":") == 0) return std::stol(line.substr(key.size() + 1));
    return -1;
}

// AddressSanitizer keeps freed memory in quarantine, so the resident size
// bounds nothing there; its leak check at exit stands in.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif
