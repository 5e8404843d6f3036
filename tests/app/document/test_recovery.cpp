/*
 * Checks the recovery copy of an unsaved bench at two levels. The plain tests drive a RecoveryFile
 * directly: each update gets the modified flag and a function that supplies the text, and a
 * hand-moved clock stands in for real time. The fixture tests reach the same object through the
 * whole application, where edits and drawn frames cause the writes, and a save or an answer in a
 * window removes the copy. Path and clock are set before the first update or frame, so the copies
 * land in the test's own folder.
 */
#include "app/document/recovery.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/model/layout_file.h"
#include "harness.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string, so a missing copy fails the comparison
// instead of throwing.
std::string fileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A clock the test moves by hand.
struct FakeClock {
    double now = 1000;
    RecoveryFile::Clock fn() {
        // The function keeps a pointer to this clock, so the clock must stay in place while the
        // recovery object can still call it.
        return [this] { return now; };
    }
};

// Sets a variable for one scope, or unsets it when given null, and puts the earlier state back on
// destruction.
struct EnvVar {
    std::string name, old;
    // Tells a variable that was set but empty from one that was not set; the old text is empty in
    // both cases.
    bool had;
    EnvVar(const char* n, const char* value) : name(n) {
        const char* v = std::getenv(n);
        had = v != nullptr;
        if (had) old = v;
        if (value) setenv(n, value, 1);
        else unsetenv(n);
    }
    ~EnvVar() {
        if (had) setenv(name.c_str(), old.c_str(), 1);
        else unsetenv(name.c_str());
    }
};

}  // namespace

TEST(Recovery, PathFollowsTheStateFolderConvention) {
    {
        EnvVar state("XDG_STATE_HOME", "/s"), home("HOME", "/h");
        EXPECT_EQ(RecoveryFile::defaultPath(), "/s/lumenfold/recovery.lfl");
    }
    {
        // An empty state folder variable counts as unset, so the path falls back to the home
        // folder.
        EnvVar state("XDG_STATE_HOME", ""), home("HOME", "/h");
        EXPECT_EQ(RecoveryFile::defaultPath(), "/h/.local/state/lumenfold/recovery.lfl");
    }
    EnvVar state("XDG_STATE_HOME", nullptr), home("HOME", nullptr);
    EXPECT_EQ(RecoveryFile::defaultPath(), "") << "nowhere to write: recovery is off";
}

TEST(Recovery, WritesAtMostEveryThirtySecondsWhileModified) {
    TempDir dir;
    FakeClock clock;
    RecoveryFile r;
    r.setClock(clock.fn());
    const std::string path = dir.file("state/lumenfold/recovery.lfl");
    r.setPath(path);
    std::string text = "one";
    const auto current = [&] { return text; };

    EXPECT_EQ(r.update(false, current), "");
    EXPECT_FALSE(fs::exists(path)) << "nothing unsaved, nothing written";
    EXPECT_EQ(r.update(true, current), "");
    EXPECT_EQ(fileText(path), "one") << "the first edit is written at once, folders created";
    text = "two";
    // The first copy was written at 1000. At 1029 the wait still holds; at 1030, exactly thirty
    // seconds on, the new text goes out.
    clock.now += 29;
    r.update(true, current);
    EXPECT_EQ(fileText(path), "one");
    clock.now += 1;
    r.update(true, current);
    EXPECT_EQ(fileText(path), "two");
    EXPECT_EQ(fs::directory_iterator(fs::path(path).parent_path())->path(), fs::path(path))
        << "no temporary file left beside it";

    r.update(false, current);
    EXPECT_FALSE(fs::exists(path)) << "back to the saved state: the copy goes";
}

TEST(Recovery, AnUnwritableFolderCostsOneMessage) {
    TempDir dir;
    // A plain file stands where a folder is needed, so creating the path fails whatever the user's
    // permissions.
    std::ofstream(dir.file("a file")) << "x";
    FakeClock clock;
    RecoveryFile r;
    r.setClock(clock.fn());
    r.setPath(dir.file("a file/lumenfold/recovery.lfl"));
    int messages = 0;
    for (int i = 0; i < 5; ++i) {
        if (!r.update(true, [] { return std::string("bench"); }).empty()) ++messages;
        // Steps of 31 outlast the thirty-second wait, so the wait cannot explain the silence of
        // the last four rounds.
        clock.now += 31;
    }
    EXPECT_EQ(messages, 1);
}

struct RecoveryFixture : ::testing::Test {
    TempDir dir;
    // Declared before the harness and so destroyed after it, because the application holds a
    // function that points into the clock.
    FakeClock clock;
    Harness h;
    std::string path;
    void SetUp() override {
        path = dir.file("lumenfold/recovery.lfl");
        h.app.doc.recovery.setPath(path);
        h.app.doc.recovery.setClock(clock.fn());
        h.frame(2);
    }
    void edit() {
        h.app.doc.scene.elements.front().x += 10;
        h.frame(2);
    }
};

TEST_F(RecoveryFixture, WrittenWhileModifiedAndRemovedBySaveOrDontSave) {
    EXPECT_FALSE(fs::exists(path));
    edit();
    ASSERT_TRUE(fs::exists(path));
    EXPECT_EQ(fileText(path), lf::serialize(h.app.doc.scene));
    h.app.saveToPath(dir.file("mine.lfl"));
    EXPECT_FALSE(fs::exists(path)) << "removed by the save";
    EXPECT_EQ(fileText(dir.file("mine.lfl")), lf::serialize(h.app.doc.scene)) << "the user's file is the save's";

    // The clock still stands at 1000, when the first copy was written, yet this edit is copied at
    // once: the save ended the wait too.
    edit();
    EXPECT_TRUE(fs::exists(path));
    EXPECT_NE(fileText(dir.file("mine.lfl")), lf::serialize(h.app.doc.scene)) << "never written to the user's file";
    h.key(ImGuiKey_N, ImGuiMod_Ctrl);
    h.clickItem("Don't save", "Unsaved changes");
    EXPECT_FALSE(fs::exists(path)) << "removed by a deliberate Don't save";
}

TEST_F(RecoveryFixture, OfferedAtStartAndRestored) {
    fs::create_directories(fs::path(path).parent_path());
    lf::Scene left;
    left.boardWidth = 30;
    ASSERT_TRUE(lf::saveScene(left, path));
    // The copy was put in place after the harness had started, so the check is called by hand.
    h.app.doc.checkRecovery();
    h.frame(2);
    const char* window = "Unsaved bench found";
    ASSERT_TRUE(h.hasItem("Restore", window));
    h.clickItem("Restore", window);
    h.frame(2);
    EXPECT_FALSE(h.hasItem("Restore", window));
    EXPECT_EQ(h.app.doc.scene.boardWidth, 30);
    EXPECT_TRUE(h.app.doc.filePath.empty());
    EXPECT_TRUE(h.app.doc.modified) << "a restored bench is not saved yet";
    EXPECT_EQ(h.app.window.status.rfind("Restored the unsaved bench from ", 0), 0u) << h.app.window.status;
}

TEST_F(RecoveryFixture, DiscardRemovesTheCopyAndKeepsTheBench) {
    fs::create_directories(fs::path(path).parent_path());
    lf::Scene left;
    left.boardWidth = 30;
    ASSERT_TRUE(lf::saveScene(left, path));
    const std::string before = lf::serialize(h.app.doc.scene);
    h.app.doc.checkRecovery();
    h.frame(2);
    h.clickItem("Discard", "Unsaved bench found");
    h.frame();
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(lf::serialize(h.app.doc.scene), before);
    EXPECT_FALSE(h.app.doc.modified);
}

TEST_F(RecoveryFixture, AnUnwritableStateFolderNeitherStopsNorNags) {
    std::ofstream(dir.file("blocked")) << "x";
    h.app.doc.recovery.setPath(dir.file("blocked/lumenfold/recovery.lfl"));
    edit();
    EXPECT_EQ(h.app.window.status, "Could not write the recovery copy " + dir.file("blocked/lumenfold/recovery.lfl"));
    // Overwrites the first message so that a repeated one would show.
    h.app.window.status = "Ready";
    for (int i = 0; i < 3; ++i) {
        clock.now += 31;
        edit();
    }
    EXPECT_EQ(h.app.window.status, "Ready") << "said once";
    EXPECT_FALSE(h.hasItem("Restore", "Unsaved bench found"));
}
