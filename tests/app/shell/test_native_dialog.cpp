/*
 * Checks the native file dialogs by running a small shell script in place of the dialog program.
 * FakeDialog puts the script on PATH under the program's name; the script records its arguments in
 * a file and prints the answer it finds in the environment. The tests compare the returned path
 * and the recorded arguments, and the later ones go through the App, where a request is only noted
 * until runNativeDialogs carries it out. Since everything passes through process-wide environment
 * variables, the FakeDialog must live as long as the calls it serves.
 */
#include "app/shell/native_dialog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "app/app.h"
#include "harness.h"
#include "temp_dir.h"

namespace {

// Puts a stand-in dialog program named `name` first on PATH: it records its
// arguments, one a line, and answers with LF_FAKE_ANSWER (exit 1 when unset,
// as a cancelled dialog does).
class FakeDialog {
public:
    explicit FakeDialog(const char* name = "zenity") {
        const std::string script = dir.file(name);
        // The stream is a temporary, so the file is written and closed at the end of this
        // statement, before anything tries to run it. The script names /bin/sh in full and
        // otherwise relies on shell built-ins, because PATH will hold nothing but this folder.
        std::ofstream(script) << "#!/bin/sh\n"
                                 "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$LF_FAKE_ARGS\"\n"
                                 "[ -n \"$LF_FAKE_ANSWER\" ] || exit 1\n"
                                 "printf '%s\\n' \"$LF_FAKE_ANSWER\"\n";
        chmod(script.c_str(), 0755);
        const char* path = std::getenv("PATH");
        oldPath = path ? path : "";
        // Only the stand-in: a real dialog program must not be found.
        setenv("PATH", dir.path().string().c_str(), 1);
        setenv("LF_FAKE_ARGS", dir.file("args").c_str(), 1);
        // A non-empty name is enough for the availability check, as the script opens no window.
        setenv("DISPLAY", ":99", 1);
        // Until answer() is called, the script exits with 1 like a cancelled dialog.
        unsetenv("LF_FAKE_ANSWER");
    }
    ~FakeDialog() {
        setenv("PATH", oldPath.c_str(), 1);
        unsetenv("LF_FAKE_ANSWER");
    }

    void answer(const std::string& path) { setenv("LF_FAKE_ANSWER", path.c_str(), 1); }

    // Gives the arguments of the latest run, since the script overwrites the file each time it
    // starts. An argument holding a line break would come back as two entries.
    std::vector<std::string> args() const {
        std::ifstream in(dir.file("args"));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    TempDir dir;

private:
    std::string oldPath;
};

bool contains(const std::vector<std::string>& v, const std::string& s) {
    for (const std::string& x : v)
        if (x == s) return true;
    return false;
}

}  // namespace

TEST(NativeDialog, AvailableNeedsADisplayAndADialogProgram) {
    FakeDialog fake;
    // The desktop running the tests may set this variable, which would keep a display available
    // after DISPLAY is emptied below.
    unsetenv("WAYLAND_DISPLAY");
    EXPECT_TRUE(nativedlg::available());
    setenv("DISPLAY", "", 1);
    EXPECT_FALSE(nativedlg::available()) << "no display";
    setenv("WAYLAND_DISPLAY", "wayland-0", 1);
    EXPECT_TRUE(nativedlg::available()) << "a Wayland display will do";
    unsetenv("WAYLAND_DISPLAY");
    setenv("DISPLAY", ":99", 1);
    setenv("PATH", "/nonexistent", 1);
    EXPECT_FALSE(nativedlg::available()) << "no dialog program";
}

TEST(NativeDialog, PathsPassUnchangedWithoutAShell) {
    FakeDialog fake;
    // Each would be split, expanded or run by a shell.
    const char* paths[] = {"/tmp/my bench.lfl", "/tmp/$(touch pwned).lfl", "/tmp/a;b|c&d.lfl",
                           "/tmp/`id` 'q' \"dq\" *.lfl"};
    // The same path serves as the starting name and as the answer, so one round checks both
    // directions: the argument handed to the program and the line read back from it.
    for (const char* p : paths) {
        fake.answer(p);
        EXPECT_EQ(nativedlg::openFile("Open Lumenfold layout", p), p) << p;
        const std::vector<std::string> args = fake.args();
        EXPECT_TRUE(contains(args, std::string("--filename=") + p)) << p;
        EXPECT_TRUE(contains(args, "--title=Open Lumenfold layout")) << p;
        EXPECT_TRUE(contains(args, "--file-filter=Lumenfold layout (*.lfl) | *.lfl")) << p;
        EXPECT_FALSE(contains(args, "--save")) << p;
    }
    // Had a shell expanded the second path, its touch would have left this file in the working
    // folder.
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST(NativeDialog, SaveLeavesTheOverwriteQuestionToTheProgramAndCancelGivesNothing) {
    FakeDialog fake;
    fake.answer("/tmp/out.lfl");
    EXPECT_EQ(nativedlg::saveFile("Save Lumenfold layout", "layout.lfl"), "/tmp/out.lfl");
    EXPECT_TRUE(contains(fake.args(), "--save"));
    // Its question would be about the name before the extension is added.
    EXPECT_FALSE(contains(fake.args(), "--confirm-overwrite"));
    // Without an answer the script exits with 1, and the cancelled save comes back as an empty
    // path.
    unsetenv("LF_FAKE_ANSWER");
    EXPECT_EQ(nativedlg::saveFile("Save Lumenfold layout", "layout.lfl"), "");
}

TEST(NativeDialog, KdialogIsUsedWhenZenityIsMissing) {
    FakeDialog fake("kdialog");
    fake.answer("/tmp/k d.lfl");
    EXPECT_EQ(nativedlg::openFile("Open Lumenfold layout", "/tmp/start.lfl"), "/tmp/k d.lfl");
    // kdialog takes the starting path and the filter by position, so the whole list is compared,
    // order included. The zenity tests look for single named options instead.
    const std::vector<std::string> want = {"--title", "Open Lumenfold layout", "--getopenfilename", "/tmp/start.lfl",
                                           "*.lfl|Lumenfold layout (*.lfl)"};
    EXPECT_EQ(fake.args(), want);
}

TEST(NativeDialog, SaveExtensionRuleLooksAtTheLastComponentOnly) {
    // A dot in the last component counts as an extension, so my.bench is left alone. The dot in
    // run.2 belongs to a folder and doesn't count, so bench below it still gets .lfl. The fourth
    // case shows that a backslash ends a folder name too.
    const std::pair<const char*, const char*> cases[] = {
        {"/tmp/bench", "/tmp/bench.lfl"},
        {"/tmp/my.bench", "/tmp/my.bench"},
        {"/tmp/run.2/bench", "/tmp/run.2/bench.lfl"},
        {"C:\\run.2\\bench", "C:\\run.2\\bench.lfl"},
        {"bench.lfl", "bench.lfl"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(nativedlg::withLayoutExtension(in), out) << in;
}

TEST(NativeDialog, AppSavesAndOpensThroughTheDialogProgram) {
    FakeDialog fake;
    Harness h;
    // The Harness switches native dialogs off, so a test that wants them must switch them on after
    // creating it.
    h.app.dialogs.nativeDialogs = true;

    fake.answer(fake.dir.file("saved bench"));
    h.app.requestSave(false);
    // The request must not also ask for the built-in dialog, or the user would get two.
    EXPECT_EQ(h.app.dialogs.pendingDialog, FileDialog::None);
    h.app.runNativeDialogs();
    const std::string saved = fake.dir.file("saved bench.lfl");
    EXPECT_TRUE(std::filesystem::exists(saved));
    EXPECT_EQ(h.app.doc.filePath, saved);
    EXPECT_EQ(h.app.window.status, "Saved " + saved);
    EXPECT_EQ(h.app.dialogs.pendingNativeDialog, FileDialog::None);
    EXPECT_TRUE(contains(fake.args(), "--filename=layout.lfl")) << "no file open yet";

    h.app.newScene();
    fake.answer(saved);
    h.app.requestOpen();
    h.app.runNativeDialogs();
    EXPECT_EQ(h.app.window.status, "Opened " + saved);
    EXPECT_FALSE(h.app.doc.scene.elements.empty());

    unsetenv("LF_FAKE_ANSWER");
    h.app.requestOpen();
    h.app.runNativeDialogs();
    EXPECT_EQ(h.app.window.status, "Opened " + saved) << "a cancelled dialog changes nothing";
    // Now that a file is open, its full path is the starting name in place of layout.lfl.
    EXPECT_TRUE(contains(fake.args(), "--filename=" + saved));
}

TEST(NativeDialog, ANameWithoutExtensionIsCheckedAsTheFileWritten) {
    FakeDialog fake;
    Harness h;
    h.frame(2);
    h.app.dialogs.nativeDialogs = true;
    // The dialog program will answer with bench2, which doesn't exist, while the file to be
    // written is bench2.lfl, which does. Only the app knows this, so it has to ask about replacing
    // the file itself.
    const std::string existing = fake.dir.file("bench2.lfl");
    std::ofstream(existing) << "LUMENFOLD 1\nboard 12 8\n";
    const auto before = std::filesystem::file_size(existing);

    // Cancel goes first and must leave the file as it was; the size check in the Replace round
    // would show it if it hadn't.
    for (const char* answer : {"Cancel", "Replace"}) {
        fake.answer(fake.dir.file("bench2"));
        h.app.requestSave(true);
        h.app.runNativeDialogs();
        // The question is drawn by the toolkit, so frames must run before its buttons can be found
        // by label.
        h.frame(2);
        ASSERT_TRUE(h.hasItem("Replace", "Replace file")) << answer;
        EXPECT_EQ(std::filesystem::file_size(existing), before) << "nothing written before the answer";
        h.clickItem(answer, "Replace file");
        h.frame();
    }
    EXPECT_EQ(h.app.doc.filePath, existing);
    EXPECT_EQ(h.app.window.status, "Saved " + existing);
    // The two-line file written above is shorter than the saved scene, so a larger size shows that
    // the file was replaced.
    EXPECT_GT(std::filesystem::file_size(existing), before);
    EXPECT_FALSE(std::filesystem::exists(fake.dir.file("bench2")));

    // A new name is written at once, with its extension.
    fake.answer(fake.dir.file("fresh"));
    h.app.requestSave(true);
    h.app.runNativeDialogs();
    h.frame(2);
    EXPECT_FALSE(h.hasItem("Replace", "Replace file"));
    EXPECT_EQ(h.app.doc.filePath, fake.dir.file("fresh.lfl"));
}
