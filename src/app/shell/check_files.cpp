/*
 * Prints the resolved folders, then tests that the asset and font files exist and that the tracer
 * yields rays for a built-in example. Both results must be good for exit code 0.
 */
#include "app/shell/check_files.h"

#include <filesystem>
#include <system_error>

#include "app/version.h"
#include "core/model/examples.h"
#include "core/trace/trace.h"

int checkFiles(const StartupPaths& paths, std::FILE* out) {
    std::fprintf(out, "Lumenfold %s\nprogram folder: %s\nassets: %s\nsettings file: %s\n", kLumenfoldVersion,
                 paths.exeDir.c_str(), paths.assetsDir.c_str(), paths.iniPath.c_str());

    bool allPresent = true;
    // Each call can only clear allPresent, so one missing file decides the result while the rest
    // are still listed. With the error code, a folder that cannot be examined counts as missing
    // instead of throwing.
    auto report = [&](const std::string& dir, const char* name) {
        std::error_code ec;
        const bool ok = std::filesystem::exists(std::filesystem::path(dir) / name, ec);
        allPresent = allPresent && ok;
        std::fprintf(out, "  %-18s %s\n", name, ok ? "ok" : "MISSING");
    };
    for (const char* name : {"logo.rgba", "logo_small.rgba", "icon.rgba", "icon_small.rgba"})
        report(paths.assetsDir, name);
    report(paths.fontsDir, "Roboto-Medium.ttf");

    // The window's own settings.
    const int rays = lf::trace(lf::makeExample(0), lf::TraceSettings{}).sourceRays;
    std::fprintf(out, "  ray trace          %s (%d rays)\n", rays > 0 ? "ok" : "FAILED", rays);

    if (allPresent && rays > 0) {
        std::fprintf(out, "all files present\n");
        return 0;
    }
    std::fprintf(out, "some files are missing\n");
    return 1;
}
