/*
 * Works out the program's folders from the running system and reads the command line. The
 * program's folder is found first because the asset search starts from it and the ini file falls
 * back to it. File system errors are taken as "not there", so a fallback applies.
 */
#include "app/startup_paths.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool present(const fs::path& p) {
    std::error_code ec;
    return fs::exists(p, ec);
}

}  // namespace

std::string programFolder(const char* argv0) {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) return self.parent_path().string();
    // Without argv[0], "." made absolute ends in "/.", whose parent is the current folder.
    const fs::path arg = argv0 ? argv0 : ".";
    const fs::path absolute = fs::absolute(arg, ec);
    return (ec ? arg : absolute).parent_path().string();
}

void findAssets(const std::string& exeDir, std::string& assetsDir, std::string& fontsDir) {
    const fs::path exe = exeDir;
    for (const fs::path& dir : {exe / "assets", exe / ".." / "Resources" / "assets",
                                exe / ".." / "share" / "lumenfold" / "assets"}) {
        // The logo marks a folder as the assets folder; the first with it ends the search, even
        // when the font is missing and fontsDir keeps its old value.
        if (!present(dir / "logo.rgba")) continue;
        assetsDir = dir.string();
        if (present(dir / "Roboto-Medium.ttf")) fontsDir = dir.string();
        return;
    }
}

std::string settingsFolder() {
    fs::path candidate;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    if (xdg && *xdg) candidate = fs::path(xdg) / "lumenfold";
    else if (home) candidate = fs::path(home) / ".config" / "lumenfold";
    else return "";
    std::error_code ec;
    fs::create_directories(candidate, ec);
    // The folder itself is tested, so one that existed before counts as well as a new one.
    return fs::is_directory(candidate, ec) ? candidate.string() : "";
}

StartupPaths resolveStartupPaths(const char* argv0, const std::string& assetsFallback,
                                 const std::string& fontsFallback) {
    StartupPaths p;
    p.exeDir = programFolder(argv0);
    // Set before the search, which leaves them alone when it finds nothing.
    p.assetsDir = assetsFallback;
    p.fontsDir = fontsFallback;
    findAssets(p.exeDir, p.assetsDir, p.fontsDir);
    p.settingsDir = settingsFolder();
    p.iniPath = (fs::path(p.settingsDir.empty() ? p.exeDir : p.settingsDir) / "lumenfold_layout.ini").string();
    return p;
}

CommandLine parseCommandLine(int argc, const char* const* argv) {
    CommandLine cl;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--version") == 0) return {CommandLine::Action::Version, ""};
        if (std::strcmp(arg, "--check-files") == 0) return {CommandLine::Action::CheckFiles, ""};
        if (std::strncmp(arg, "-psn_", 5) == 0) continue;  // a process serial number some launchers add
        // A later file name replaces an earlier one.
        cl.layoutFile = arg;
    }
    return cl;
}
