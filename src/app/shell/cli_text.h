#pragma once
// What every command of the command line says and checks the same way.
#include <cstdio>
#include <string>

#include "app/shell/startup_paths.h"

// A command line that only says how it was wrong.
inline CommandLine usage(const std::string& why) {
    CommandLine cl;
    cl.action = CommandLine::Action::Usage;
    cl.usageError = why;
    return cl;
}

inline bool endsWith(const std::string& s, const char* tail) {
    const std::string t(tail);
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

// Prints the reason and gives the exit code; a usage fault (2) points to --help.
inline int fail(std::FILE* err, const std::string& why, int code) {
    std::fprintf(err, "lumenfold: %s%s\n", why.c_str(), code == 2 ? " (see lumenfold --help)" : "");
    return code;
}
