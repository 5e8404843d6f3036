/*
 * Works out where the program finds and keeps its files, and turns the argument list into a
 * CommandLine. resolveStartupPaths asks one helper per folder and falls back when a helper finds
 * nothing. parseCommandLine looks at the first argument: a command word hands everything to that
 * command's parser, and anything else is read as options with at most one layout file. The parsers
 * stop at the first mistake and return a fresh CommandLine from usage, so fields filled until then
 * are dropped.
 */
#include "app/shell/startup_paths.h"

#include "app/shell/cli_align.h"
#include "app/shell/cli_sweep.h"
#include "app/shell/cli_text.h"
#include "core/check/stray_light.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool present(const fs::path& p) {
    std::error_code ec;
    // With an error code given, a path that cannot be examined counts as absent instead of
    // throwing.
    return fs::exists(p, ec);
}

}  // namespace

std::string programFolder(const char* argv0) {
    std::error_code ec;
    // The link names the real binary, so a start through a symlink or PATH still finds the assets
    // beside it. argv0 serves only where the link cannot be read.
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) return self.parent_path().string();
    const fs::path arg = argv0 ? argv0 : ".";
    const fs::path absolute = fs::absolute(arg, ec);
    return (ec ? arg : absolute).parent_path().string();
}

void findAssets(const std::string& exeDir, std::string& assetsDir, std::string& fontsDir) {
    const fs::path exe = exeDir;
    // The first folder holding logo.rgba wins and ends the search. For a program in /opt/x/bin the
    // last candidate is /opt/x/bin/../share/lumenfold/assets.
    for (const fs::path& dir :
         {exe / "assets", exe / ".." / "Resources" / "assets", exe / ".." / "share" / "lumenfold" / "assets"}) {
        if (!present(dir / "logo.rgba")) continue;
        assetsDir = dir.string();
        // Without the font here fontsDir keeps the caller's value, even though assetsDir has
        // changed.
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
    // The folder's presence decides, not the result of creating it, so one that already existed is
    // accepted too.
    return fs::is_directory(candidate, ec) ? candidate.string() : "";
}

// Unlike settingsFolder this only names the folder; rememberMainWindow creates it when there is a
// place to write.
std::string stateFolder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    const char* home = std::getenv("HOME");
    if (state && *state) return (fs::path(state) / "lumenfold").string();
    if (home && *home) return (fs::path(home) / ".local" / "state" / "lumenfold").string();
    return "";
}

StartupPaths resolveStartupPaths(const char* argv0, const std::string& assetsFallback,
                                 const std::string& fontsFallback) {
    StartupPaths p;
    p.exeDir = programFolder(argv0);
    // The fallbacks go in first because findAssets leaves both strings alone when no candidate
    // fits.
    p.assetsDir = assetsFallback;
    p.fontsDir = fontsFallback;
    findAssets(p.exeDir, p.assetsDir, p.fontsDir);
    p.settingsDir = settingsFolder();
    p.iniPath = (fs::path(p.settingsDir.empty() ? p.exeDir : p.settingsDir) / "lumenfold_layout.ini").string();
    const std::string state = stateFolder();
    if (!state.empty()) p.windowPlacesPath = (fs::path(state) / "window_places").string();
    return p;
}

namespace {

CommandLine just(CommandLine::Action action) {
    CommandLine cl;
    cl.action = action;
    return cl;
}

// "trace FILE [--json]", "check FILE [--json]" and "export FILE OUT
// [--detector NAME | --bom | --template PAPER | --style STYLE]", each with [--strict].
CommandLine parseSubcommand(int argc, const char* const* argv) {
    CommandLine cl;
    const bool exporting = std::strcmp(argv[1], "export") == 0;
    const bool checking = std::strcmp(argv[1], "check") == 0;
    // parseCommandLine sends just three words here, so whatever is neither export nor check is
    // trace.
    cl.action = exporting  ? CommandLine::Action::Export
                : checking ? CommandLine::Action::Check
                           : CommandLine::Action::Trace;
    std::vector<std::string> operands;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (!exporting && arg == "--json") {
            cl.json = true;
        } else if (arg == "--strict") {
            cl.strict = true;
        } else if (checking && arg == "--stray") {
            // The threshold is optional: a number after the option, else 1 mW.
            cl.stray_mW = lf::kStrayThreshold_mW;
            if (i + 1 < argc) {
                char* end = nullptr;
                const double v = std::strtod(argv[i + 1], &end);
                // The next argument is taken only if all of it is a number: "--stray 0.5 a.lfl"
                // sets 0.5, while "--stray a.lfl" keeps the default and leaves a.lfl as the
                // operand. Since "-1" is a number too, it gets the message about power, not the
                // one for an unknown option.
                if (end != argv[i + 1] && *end == '\0') {
                    // strtod also reads "nan" and "inf" as numbers, hence the finite test.
                    if (!(std::isfinite(v) && v >= 0)) return usage("--stray takes a power in mW, 0 or more");
                    cl.stray_mW = v;
                    ++i;
                }
            }
        } else if (exporting && arg == "--style") {
            if (++i >= argc) return usage("--style needs paper or screen");
            cl.style = argv[i];
            if (cl.style != "paper" && cl.style != "screen") return usage("--style takes paper or screen");
        } else if (exporting && arg == "--detector") {
            if (++i >= argc) return usage("--detector needs a detector name");
            cl.detector = argv[i];
        } else if (exporting && arg == "--bom") {
            cl.bom = true;
        } else if (exporting && arg == "--mounts") {
            cl.mounts = true;
        } else if (exporting && arg == "--template") {
            if (++i >= argc) return usage("--template needs a paper size, a4 or letter");
            cl.paper = argv[i];
            // Lower case first, so "A4" is accepted. The cast is needed because tolower is
            // undefined for negative char values.
            for (char& c : cl.paper) c = char(std::tolower(static_cast<unsigned char>(c)));
            if (cl.paper != "a4" && cl.paper != "letter") return usage("--template takes a4 or letter");
        } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
            return usage("unknown option " + arg);
        } else {
            operands.push_back(arg);
        }
    }
    // Counted after the loop, so options may stand before, between or after the file names.
    const size_t wanted = exporting ? 2 : 1;
    if (operands.size() != wanted)
        return usage(exporting  ? "export needs a layout file and an output file"
                     : checking ? "check needs one layout file"
                                : "trace needs one layout file");
    cl.layoutFile = operands[0];
    if (exporting) cl.outputPath = operands[1];
    return cl;
}

}  // namespace

CommandLine parseCommandLine(int argc, const char* const* argv) {
    // Command words count only in first place. A layout file named "sweep" can still be opened as
    // "-- sweep" or "./sweep".
    if (argc > 1 && std::strcmp(argv[1], "sweep") == 0) return parseSweepCommand(argc, argv);
    if (argc > 1 && isAlignCommand(argv[1])) return parseAlignCommand(argc, argv);
    if (argc > 1 && (std::strcmp(argv[1], "trace") == 0 || std::strcmp(argv[1], "export") == 0 ||
                     std::strcmp(argv[1], "check") == 0))
        return parseSubcommand(argc, argv);
    CommandLine cl;
    bool optionsEnded = false;  // after "--" every argument is a file name
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        // A lone "-" is taken as a file name.
        const bool option = !optionsEnded && arg[0] == '-' && arg[1] != '\0';
        if (option) {
            // These answers return at once, so the first of them wins and a file name read before
            // it is dropped: "a.lfl --help" only shows help.
            if (std::strcmp(arg, "--version") == 0) return just(CommandLine::Action::Version);
            if (std::strcmp(arg, "--check-files") == 0) return just(CommandLine::Action::CheckFiles);
            if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) return just(CommandLine::Action::Help);
            if (std::strncmp(arg, "-psn_", 5) == 0) continue;  // a process serial number some launchers add
            if (std::strcmp(arg, "--") == 0) {
                optionsEnded = true;
                continue;
            }
            return usage(std::string("unknown option ") + arg);
        }
        if (!cl.layoutFile.empty())
            return usage(std::string("unexpected argument ") + arg + ": one layout file at a time");
        cl.layoutFile = arg;
    }
    // The action keeps its default here, and layoutFile is empty when no file was named.
    return cl;
}
