#pragma once
#include <string>
#include <vector>

// Where the program, its assets and its settings live, worked out once at start-up.
struct StartupPaths {
    std::string exeDir;
    std::string assetsDir;
    std::string fontsDir;
    std::string settingsDir;  // empty when no settings folder could be made
    std::string iniPath;
    std::string windowPlacesPath;  // the main window's place per monitor; empty without a state folder
};

// The running program's folder, from /proc/self/exe or else from argv[0].
std::string programFolder(const char* argv0);

// Looks for the assets beside the program, in ../Resources/assets and in
// ../share/lumenfold/assets; keeps the given fallbacks when none has them.
void findAssets(const std::string& exeDir, std::string& assetsDir, std::string& fontsDir);

// XDG_CONFIG_HOME/lumenfold or HOME/.config/lumenfold, created when missing;
// empty when neither is set or the folder cannot be made.
std::string settingsFolder();

// XDG_STATE_HOME/lumenfold or HOME/.local/state/lumenfold, for what the
// program keeps between runs that is neither settings nor a document (not
// created here); empty when neither is set.
std::string stateFolder();

StartupPaths resolveStartupPaths(const char* argv0, const std::string& assetsFallback,
                                 const std::string& fontsFallback);

struct CommandLine {
    // Trace, Check, Export, Sweep and Align (sensitivity, aim, tolerance) run
    // without a window; Usage is a malformed command.
    enum class Action { Run, Version, CheckFiles, Help, Trace, Export, Usage, Check, Sweep, Align };
    Action action = Action::Run;
    std::string layoutFile;         // empty: start with example 0
    bool json = false;              // trace, check: JSON instead of text
    std::string outputPath;         // export: the file to write
    std::string detector;           // export to CSV: this detector's reading, else the parts list
    std::string paper;              // export to PDF: "a4" or "letter" for the tiled print template
    std::string style;              // export of a picture: "paper" or "screen"; empty = the format's own
    bool strict = false;            // trace and export: any problem reading the layout fails the command
    bool bom = false;               // export to CSV: the bill of materials instead of the parts list
    bool mounts = false;            // pictures and templates: draw the mounts, posts and collisions
    std::string usageError;         // Usage: what was wrong
    std::vector<std::string> vary;  // sweep: Name.field=start:stop:step, one per varied field
    std::string shard;              // sweep, tolerance: "i/N", empty for the whole run
    double stray_mW = -1;           // check: list stray beams above this power; negative for the default

    std::string command;                          // align: "sensitivity", "aim" or "tolerance"
    std::string figure;                           // sensitivity: the detector figure
    std::string by;                               // sensitivity: the change of the figure each row names
    std::vector<std::string> mirrors, targets;    // aim: one reflector and target, or two of each
    std::vector<std::string> tolerances, passes;  // tolerance: Name.field=amount, Detector.figure>value
    std::string runs, seed;                       // tolerance
};

CommandLine parseCommandLine(int argc, const char* const* argv);
