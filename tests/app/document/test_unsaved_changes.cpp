/*
 * Checks that commands which replace or close the bench ask first when there are unsaved edits,
 * and that each answer has its stated effect. A table pairs every such command with a way to start
 * it and a way to tell that it ran, so one loop can try them all against each answer. A command
 * that has to wait is held as the document's pending action: saving or declining to save lets it
 * go on, while cancelling or a failed save drops it. The fixture tests follow the paths around
 * this, such as the save dialog, the keyboard, the title mark and the replace question.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "core/model/examples.h"
#include "core/model/layout_file.h"
#include "harness.h"
#include "temp_dir.h"
#include "window_readback.h"

namespace {

// Title of the question window, used both to find its buttons and to read its text back.
const char* const kAsk = "Unsaved changes";

std::string fileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct UnsavedFixture : ::testing::Test {
    Harness h;
    TempDir dir;
    void SetUp() override { h.frame(2); }
    // One edit, committed by the next frame.
    void edit() {
        // Needs a bench with at least one element, since taking the front of an empty list is
        // undefined.
        h.app.doc.scene.elements.front().x += 10;
        h.frame(2);
    }
    bool asking() { return h.hasItem("Don't save", kAsk); }
};

// A readable layout for the Open command, written once.
const std::string& openedFile() {
    // The static is initialised on the first call only, so later calls return the same path
    // without writing the file again.
    static const std::string path = [] {
        const std::string p = ::testing::TempDir() + "lf_unsaved_open.lfl";
        std::ofstream(p) << lf::serialize(lf::makeExample(1));
        return p;
    }();
    return path;
}

// Each command that replaces or closes the bench, and how to tell that it ran.
struct Command {
    const char* name;
    // Also draws any frames the command needs, so the question is already on screen when this
    // returns.
    std::function<void(Harness&)> start;
    // Only reads the state the command leaves behind, so it can be called before the answer as
    // well as after it.
    std::function<bool(const Harness&)> ran;
};

const Command kCommands[] = {
    {"New bench (Ctrl+N)", [](Harness& h) { h.key(ImGuiKey_N, ImGuiMod_Ctrl); },
     [](const Harness& h) { return h.app.window.status == "New empty bench"; }},
    // The file is chosen and read first; the question comes before it replaces the bench.
    {"Open a file",
     [](Harness& h) {
         h.app.openFromPath(openedFile());
         h.frame(2);
     },
     [](const Harness& h) { return h.app.window.status == "Opened " + openedFile(); }},
    {"Example 2",
     [](Harness& h) {
         h.app.askBefore(DocAction::Example, 2);
         h.frame(2);
     },
     [](const Harness& h) { return h.app.window.status == std::string("Loaded example: ") + lf::exampleName(2); }},
    {"Quit (Ctrl+Q)", [](Harness& h) { h.key(ImGuiKey_Q, ImGuiMod_Ctrl); },
     [](const Harness& h) { return h.app.window.quitRequested; }},
    // What the main loop does when the window manager asks the window to close.
    {"Window close",
     [](Harness& h) {
         h.app.askBefore(DocAction::Quit);
         h.frame(2);
     },
     [](const Harness& h) { return h.app.window.quitRequested; }},
};

}  // namespace

// One harness at a time: each owns the toolkit's current context.
TEST(UnsavedChanges, EveryCommandAsksAndEachAnswerDoesWhatItSays) {
    TempDir dir;
    for (const Command& c : kCommands) {
        for (const char* answer : {"Cancel", "Don't save", "Save"}) {
            SCOPED_TRACE(std::string(c.name) + " / " + answer);
            Harness fresh;
            fresh.frame(2);
            // Each pair gets its own file: the first four characters of the command and the first
            // letter of the answer, as in "OpenD.lfl" for Open and Don't save. A file saved in one
            // round therefore cannot upset the existence check of another.
            const std::string path = dir.file(std::string(c.name).substr(0, 4) + answer[0] + ".lfl");
            // With a path already set, Save writes straight to it and no save dialog comes between
            // the answer and the command.
            fresh.app.doc.filePath = path;
            fresh.app.doc.scene.elements.front().x += 10;
            fresh.frame(2);
            // Taken before the command starts, because after Save the command has already replaced
            // the bench and only this text can be compared with the file.
            const std::string edited = lf::serialize(fresh.app.doc.scene);

            c.start(fresh);
            ASSERT_TRUE(fresh.hasItem("Don't save", kAsk));
            EXPECT_FALSE(c.ran(fresh)) << "ran before the answer";
            EXPECT_TRUE(
                readback::shows(kAsk, "Save changes to \u201c" + fresh.app.doc.name() + "\u201d before closing?"));
            fresh.clickItem(answer, kAsk);
            fresh.frame(2);
            EXPECT_FALSE(fresh.hasItem("Don't save", kAsk));

            const bool cancelled = std::string(answer) == "Cancel";
            EXPECT_EQ(c.ran(fresh), !cancelled);
            if (cancelled) {
                EXPECT_EQ(lf::serialize(fresh.app.doc.scene), edited) << "the edit is kept";
            }
            if (std::string(answer) == "Save") {
                EXPECT_EQ(fileText(path), edited);
            } else EXPECT_FALSE(std::filesystem::exists(path));
            // Holds for all three answers: a command left pending could otherwise run after some
            // later save.
            EXPECT_EQ(fresh.app.doc.questions.pending.action, DocAction::None);
        }
    }
}

TEST(UnsavedChanges, NothingAsksWhenNothingChanged) {
    for (const Command& c : kCommands) {
        Harness fresh;
        fresh.frame(2);
        c.start(fresh);
        EXPECT_TRUE(c.ran(fresh)) << c.name;
        EXPECT_FALSE(fresh.hasItem("Don't save", kAsk)) << c.name;
    }
}

TEST_F(UnsavedFixture, UndoneAndSavedEditsAreNotUnsaved) {
    // An edit undone is no edit; a saved one is no longer unsaved.
    edit();
    EXPECT_TRUE(h.app.doc.modified);
    h.app.doUndo();
    h.frame();
    // The flag follows the content and not the history: undoing the only edit brings the bench
    // back to its unmodified state.
    EXPECT_FALSE(h.app.doc.modified);
    edit();
    h.app.saveToPath(dir.file("saved.lfl"));
    // With nothing unsaved, the action runs without a question.
    h.app.askBefore(DocAction::Example, 1);
    h.frame();
    EXPECT_FALSE(asking());
    EXPECT_EQ(h.app.window.status, std::string("Loaded example: ") + lf::exampleName(1));
}

TEST_F(UnsavedFixture, EnterSavesAndEscapeCancels) {
    h.app.doc.filePath = dir.file("keys.lfl");
    edit();
    h.key(ImGuiKey_Q, ImGuiMod_Ctrl);
    ASSERT_TRUE(asking());
    // Escape leaves the edit unsaved, which is why the second Ctrl+Q below has to ask again.
    h.key(ImGuiKey_Escape);
    EXPECT_FALSE(asking());
    EXPECT_FALSE(h.app.window.quitRequested);
    EXPECT_FALSE(std::filesystem::exists(h.app.doc.filePath));

    h.key(ImGuiKey_Q, ImGuiMod_Ctrl);
    ASSERT_TRUE(asking());
    h.key(ImGuiKey_Enter);
    EXPECT_TRUE(h.app.window.quitRequested);
    EXPECT_EQ(h.app.window.status, "Saved " + h.app.doc.filePath);
}

TEST_F(UnsavedFixture, SaveWithoutANameGoesThroughTheSaveDialog) {
    // No file path is set here, so Save has to ask for a name before the new bench can go ahead.
    edit();
    h.key(ImGuiKey_N, ImGuiMod_Ctrl);
    h.clickItem("Save", kAsk);
    h.frame(2);
    ASSERT_TRUE(h.hasItem("##path", "Save layout"));
    EXPECT_FALSE(h.app.doc.scene.elements.empty()) << "the new bench waits for the save";

    // Cancelling the dialog cancels the new bench too.
    h.clickItem("Cancel", "Save layout");
    h.frame();
    EXPECT_FALSE(h.app.doc.scene.elements.empty());
    // If the action stayed pending, the next ordinary save would empty the bench.
    EXPECT_EQ(h.app.doc.questions.pending.action, DocAction::None);

    h.key(ImGuiKey_N, ImGuiMod_Ctrl);
    h.clickItem("Save", kAsk);
    h.frame(2);
    // Selects whatever the path field holds, so the typed path replaces it instead of being added
    // to it.
    h.key(ImGuiKey_A, ImGuiMod_Ctrl);
    h.type(dir.file("named").c_str());
    h.key(ImGuiKey_Enter);
    h.frame();
    // The name was typed without an extension; the save adds it.
    EXPECT_TRUE(std::filesystem::exists(dir.file("named.lfl")));
    EXPECT_TRUE(h.app.doc.scene.elements.empty()) << "the new bench follows the save";
    EXPECT_EQ(h.app.window.status, "New empty bench");
}

TEST_F(UnsavedFixture, AFailedSaveKeepsTheBenchAndSaysWhy) {
    // The parent folders do not exist and saving does not create them, so the write fails.
    const std::string bad = dir.file("no/such/folder/b.lfl");
    h.app.doc.filePath = bad;
    edit();
    const std::string edited = lf::serialize(h.app.doc.scene);
    h.key(ImGuiKey_Q, ImGuiMod_Ctrl);
    h.clickItem("Save", kAsk);
    h.frame();
    EXPECT_FALSE(h.app.window.quitRequested);
    EXPECT_EQ(h.app.window.status, "Could not write " + bad);
    EXPECT_EQ(lf::serialize(h.app.doc.scene), edited);
    EXPECT_TRUE(h.app.doc.modified);
    // The quit is dropped along with the failed save, so it has to be asked for again.
    EXPECT_EQ(h.app.doc.questions.pending.action, DocAction::None);
}

TEST_F(UnsavedFixture, TitleAndMenuBarMarkUnsavedEdits) {
    const std::string base = "Lumenfold 1.1 - Corvane LLC";
    h.app.doc.filePath = dir.file("marked.lfl");
    h.frame();
    EXPECT_EQ(h.app.doc.windowTitle(base), base);
    // The star stands directly before the path, so this text can appear only while the bench is
    // marked as modified.
    EXPECT_FALSE(readback::shows("##MainMenuBar", "*" + h.app.doc.filePath));
    edit();
    EXPECT_EQ(h.app.doc.windowTitle(base), "*" + base);
    EXPECT_TRUE(readback::shows("##MainMenuBar", "*" + h.app.doc.filePath));
    h.key(ImGuiKey_S, ImGuiMod_Ctrl);
    h.frame();
    EXPECT_EQ(h.app.doc.windowTitle(base), base);
    EXPECT_TRUE(readback::shows("##MainMenuBar", h.app.doc.filePath));
    EXPECT_FALSE(readback::shows("##MainMenuBar", "*" + h.app.doc.filePath));
}

TEST_F(UnsavedFixture, SaveAsAddsTheExtensionThenAsksBeforeReplacing) {
    const std::string existing = dir.file("bench2.lfl");
    // The file sits at the name with its extension while the test types the name without it. The
    // question can appear only if the extension is added before the check for an existing file.
    std::ofstream(existing) << "LUMENFOLD 1\nboard 12 8\n";
    const std::string before = fileText(existing);
    // Cancel has to come first: it leaves the file as it was, so the second round can make the
    // same check before Replace overwrites it.
    for (const char* answer : {"Cancel", "Replace"}) {
        // Clears the path left by the previous round, so the typed name starts from an empty
        // field.
        h.app.dialogs.pathBuffer[0] = '\0';
        h.app.requestSave(true);
        h.frame(2);
        h.type(dir.file("bench2").c_str());
        h.key(ImGuiKey_Enter);
        h.frame(2);
        ASSERT_TRUE(h.hasItem("Replace", "Replace file")) << answer;
        EXPECT_TRUE(readback::shows("Replace file",
                                    "Replace \u201c"
                                    "bench2.lfl\u201d?"));
        EXPECT_EQ(fileText(existing), before) << "nothing written before the answer";
        h.clickItem(answer, "Replace file");
        h.frame();
        EXPECT_FALSE(h.hasItem("Replace", "Replace file"));
    }
    // The last answer was Replace, so the file now holds the bench.
    EXPECT_EQ(fileText(existing), lf::serialize(h.app.doc.scene));
    EXPECT_EQ(h.app.doc.filePath, existing);
    // Nothing may be written under the name as typed, without its extension.
    EXPECT_FALSE(std::filesystem::exists(dir.file("bench2")));
}
