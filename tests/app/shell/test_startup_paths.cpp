/*
 * Checks what the program settles before it opens a window: the action its command line asks for,
 * the folders for settings, state and assets, and the report on its files. The folder tests change
 * environment variables through EnvVar inside a block, so the old values are back before the next
 * block starts. They work in a TempDir where real files or folders are needed, and with invented
 * paths where the text of the path is all that counts.
 */
#include "app/shell/startup_paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <vector>

#include "app/shell/check_files.h"
#include "app/version.h"
#include "temp_dir.h"

namespace {

// Sets an environment variable for one scope; null unsets it.
class EnvVar {
public:
    EnvVar(const char* name, const char* value) : name_(name) {
        // The old value is copied, because the text getenv points to may change once the variable
        // is set again.
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~EnvVar() {
        if (had_) setenv(name_, old_.c_str(), 1);
        else unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the string literals used here
    // do.
    const char* name_;
    std::string old_;
    // Tells a variable that was unset from one that was set but empty, as old_ is an empty string
    // in both cases.
    bool had_ = false;
};

std::string readAll(std::FILE* f) {
    // The report was just written through this same stream. Going back to the start also makes it
    // valid to switch from writing to reading.
    std::rewind(f);
    std::string s;
    char buf[512];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) s.append(buf, n);
    return s;
}

}  // namespace

TEST(StartupPaths, CommandLine) {
    using A = CommandLine::Action;
    // Arguments count from left to right, and the first one that settles the action wins: "--bogus
    // --version" is a usage error, while "--version --bogus" shows the version. The words trace
    // and export are commands only in first place, so "a.lfl trace" counts as two files. The file
    // column is checked for each row, so a usage error must also leave layoutFile empty.
    const struct {
        std::vector<const char*> args;
        A action;
        const char* file;
    } cases[] = {
        {{}, A::Run, ""},
        {{"bench.lfl"}, A::Run, "bench.lfl"},
        {{"-psn_0_12345"}, A::Run, ""},
        {{"--", "--odd name.lfl"}, A::Run, "--odd name.lfl"},
        {{"-"}, A::Run, "-"},
        // Unknown options and a second file are usage errors, found before any window.
        {{"--verbose"}, A::Usage, ""},
        {{"a.lfl", "b.lfl"}, A::Usage, ""},
        {{"--bogus", "--version"}, A::Usage, ""},
        {{"--version", "--bogus"}, A::Version, ""},
        {{"--strict", "a.lfl"}, A::Usage, ""},
        {{"a.lfl", "--version", "--check-files"}, A::Version, ""},
        {{"--check-files", "--version"}, A::CheckFiles, ""},
        {{"a.lfl", "--help", "--version"}, A::Help, ""},
        {{"trace", "a.lfl"}, A::Trace, "a.lfl"},
        {{"trace", "a.lfl", "--json"}, A::Trace, "a.lfl"},
        {{"export", "a.lfl", "a.svg"}, A::Export, "a.lfl"},
        {{"export", "--detector", "D 1", "a.lfl", "d.csv"}, A::Export, "a.lfl"},
        {{"export", "a.lfl", "t.pdf", "--template", "Letter"}, A::Export, "a.lfl"},
        {{"a.lfl", "trace"}, A::Usage, ""},
        {{"trace"}, A::Usage, ""},
        {{"trace", "a.lfl", "b.lfl"}, A::Usage, ""},
        {{"trace", "a.lfl", "--detector", "D"}, A::Usage, ""},
        {{"export", "a.lfl"}, A::Usage, ""},
        {{"export", "a.lfl", "d.csv", "--detector"}, A::Usage, ""},
        {{"export", "a.lfl", "t.pdf", "--template", "A3"}, A::Usage, ""},
    };
    for (const auto& c : cases) {
        // As in main, the first entry is the program's name. The list has no null pointer at its
        // end, so the parser must go by the count.
        std::vector<const char*> argv = {"lumenfold"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const CommandLine cl = parseCommandLine(int(argv.size()), argv.data());
        std::string name;
        for (const char* a : c.args) name += std::string(a) + " ";
        EXPECT_EQ(cl.action, c.action) << name;
        EXPECT_EQ(cl.layoutFile, c.file) << name;
    }
}

TEST(StartupPaths, CommandOptions) {
    // Here the option stands before the file and in the next call after it; both orders must work.
    const char* trace[] = {"lumenfold", "trace", "--json", "a.lfl"};
    const CommandLine t = parseCommandLine(4, trace);
    EXPECT_TRUE(t.json);
    const char* csv[] = {"lumenfold", "export", "a.lfl", "d.csv", "--detector", "Output port"};
    const CommandLine c = parseCommandLine(6, csv);
    EXPECT_EQ(c.outputPath, "d.csv");
    EXPECT_EQ(c.detector, "Output port");
    const char* pdf[] = {"lumenfold", "export", "a.lfl", "t.pdf", "--template", "A4"};
    // The paper name is stored in lower case, so A4 on the command line becomes a4.
    EXPECT_EQ(parseCommandLine(6, pdf).paper, "a4");
    const char* bad[] = {"lumenfold", "export", "a.lfl", "x.svg", "--colour"};
    // The message has to name the option that was not understood.
    EXPECT_NE(parseCommandLine(5, bad).usageError.find("--colour"), std::string::npos);
    const char* styled[] = {"lumenfold", "export", "--strict", "a.lfl", "x.svg", "--style", "screen"};
    const CommandLine st = parseCommandLine(7, styled);
    EXPECT_EQ(st.style, "screen");
    EXPECT_TRUE(st.strict);
    const char* strictTrace[] = {"lumenfold", "trace", "a.lfl", "--strict"};
    EXPECT_TRUE(parseCommandLine(4, strictTrace).strict);
    const char* badStyle[] = {"lumenfold", "export", "a.lfl", "x.svg", "--style", "dark"};
    EXPECT_EQ(parseCommandLine(6, badStyle).action, CommandLine::Action::Usage);
}

TEST(StartupPaths, SettingsFolderFromTheEnvironment) {
    TempDir dir;
    {
        EnvVar xdg("XDG_CONFIG_HOME", "");
        EnvVar home("HOME", dir.path().c_str());
        const std::string want = (dir.path() / ".config" / "lumenfold").string();
        EXPECT_EQ(settingsFolder(), want) << "an empty XDG_CONFIG_HOME counts as unset";
        // HOME is a fresh, empty folder, so the settings folder can only be there because
        // settingsFolder created it.
        EXPECT_TRUE(std::filesystem::is_directory(want));
        // The program path plays no part in iniPath as long as there is a settings folder.
        const StartupPaths p = resolveStartupPaths("/nowhere/lumenfold", "A", "F");
        EXPECT_EQ(p.iniPath, want + "/lumenfold_layout.ini");
    }
    {
        EnvVar xdg("XDG_CONFIG_HOME", dir.file("xdg").c_str());
        EXPECT_EQ(settingsFolder(), dir.file("xdg") + "/lumenfold");
    }
    {
        EnvVar xdg("XDG_CONFIG_HOME", nullptr);
        EnvVar home("HOME", nullptr);
        EXPECT_EQ(settingsFolder(), "");
        // With no program path given, the test can't know the program folder in advance, so it
        // builds the expected path from the exeDir it gets back.
        const StartupPaths p = resolveStartupPaths(nullptr, "A", "F");
        EXPECT_EQ(p.iniPath, p.exeDir + "/lumenfold_layout.ini") << "falls back to the program folder";
    }
    {
        // No folder can be created below a regular file, whatever rights the user has, so this
        // makes settingsFolder fail on any machine.
        std::ofstream(dir.file("blocker")) << "a file where the folder should go";
        EnvVar xdg("XDG_CONFIG_HOME", dir.file("blocker").c_str());
        EXPECT_EQ(settingsFolder(), "");
    }
}

TEST(StartupPaths, StateFolderFromTheEnvironment) {
    {
        // The path comes back though nothing here creates /s. settingsFolder differs: it gives an
        // empty string when it can't have its folder.
        EnvVar state("XDG_STATE_HOME", "/s");
        EXPECT_EQ(stateFolder(), "/s/lumenfold");
        EXPECT_EQ(resolveStartupPaths(nullptr, "A", "F").windowPlacesPath, "/s/lumenfold/window_places");
    }
    {
        EnvVar state("XDG_STATE_HOME", "");
        EnvVar home("HOME", "/h");
        EXPECT_EQ(stateFolder(), "/h/.local/state/lumenfold") << "an empty XDG_STATE_HOME counts as unset";
    }
    {
        EnvVar state("XDG_STATE_HOME", nullptr);
        EnvVar home("HOME", nullptr);
        EXPECT_EQ(stateFolder(), "");
        EXPECT_EQ(resolveStartupPaths(nullptr, "A", "F").windowPlacesPath, "") << "nowhere to keep it";
    }
}

TEST(StartupPaths, AssetsFolderIsTheFirstCandidateWithTheLogo) {
    TempDir dir;
    const auto touch = [&](const std::string& rel) {
        std::filesystem::create_directories(std::filesystem::path(dir.file(rel)).parent_path());
        std::ofstream(dir.file(rel)) << "x";
    };
    // The candidates are reached as bin/../share and the like, and such a path can't be followed
    // unless bin itself exists.
    std::filesystem::create_directories(dir.file("bin"));
    const std::string exe = dir.file("bin");

    // findAssets overwrites a string only when it finds a folder for it, so the caller must fill
    // in the fallbacks first. The two are settled separately: a logo without a font changes assets
    // alone.
    std::string assets = "fallback-a", fonts = "fallback-f";
    findAssets(exe, assets, fonts);
    EXPECT_EQ(assets, "fallback-a");
    EXPECT_EQ(fonts, "fallback-f");

    touch("share/lumenfold/assets/logo.rgba");
    findAssets(exe, assets, fonts);
    EXPECT_EQ(assets, exe + "/../share/lumenfold/assets");
    EXPECT_EQ(fonts, "fallback-f") << "no font there";

    // The folder under share still has its logo, so the switch to Resources shows that Resources
    // is looked at first.
    touch("Resources/assets/logo.rgba");
    touch("Resources/assets/Roboto-Medium.ttf");
    findAssets(exe, assets, fonts);
    EXPECT_EQ(assets, exe + "/../Resources/assets");
    EXPECT_EQ(fonts, exe + "/../Resources/assets");

    touch("bin/assets/Roboto-Medium.ttf");
    findAssets(exe, assets, fonts);
    EXPECT_EQ(assets, exe + "/../Resources/assets") << "a folder without the logo does not count";
}

TEST(StartupPaths, CheckFilesReportsEachFileAndTheTrace) {
    TempDir dir;
    // The report traces rays and checks real assets, so the program's own files are used. They are
    // copied because one is deleted further down.
    for (const char* name : {"logo.rgba", "logo_small.rgba", "icon.rgba", "icon_small.rgba", "Roboto-Medium.ttf"})
        std::filesystem::copy_file(std::string(LF_FONT_DIR) + "/" + name, dir.file(name));
    StartupPaths p;
    p.exeDir = "/prog";
    p.assetsDir = p.fontsDir = dir.path().string();
    p.iniPath = "/cfg/lumenfold_layout.ini";

    std::FILE* out = std::tmpfile();
    EXPECT_EQ(checkFiles(p, out), 0);
    std::string text = readAll(out);
    std::fclose(out);
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // that the text begins with this string.
    EXPECT_EQ(text.rfind("Lumenfold " + std::string(kLumenfoldVersion) + "\nprogram folder: /prog\nassets: " +
                             p.assetsDir + "\nsettings file: /cfg/lumenfold_layout.ini\n  logo.rgba          ok\n",
                         0),
              0u)
        << text;
    // This search ends before the number of rays and the next one starts after it, so the count
    // may change without breaking the test.
    EXPECT_NE(text.find("  Roboto-Medium.ttf  ok\n  ray trace          ok ("), std::string::npos) << text;
    EXPECT_NE(text.find(" rays)\nall files present\n"), std::string::npos) << text;

    std::filesystem::remove(dir.file("icon.rgba"));
    out = std::tmpfile();
    EXPECT_EQ(checkFiles(p, out), 1);
    text = readAll(out);
    std::fclose(out);
    EXPECT_NE(text.find("  icon.rgba          MISSING\n"), std::string::npos) << text;
    EXPECT_NE(text.find("some files are missing\n"), std::string::npos) << text;
}
