/*
 * Runs the application in a harness and checks how its document is edited, undone, replaced, saved
 * and opened. Edits are written straight into the scene, and the frame that follows notices the
 * change and records it as an undo step unless a mouse button is held. Commands such as undo,
 * delete or open are called directly and judged by the scene, the undo stack and the status line.
 * Dialogs need frames to appear before their buttons can be clicked.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "core/model/examples.h"
#include "core/model/layout_file.h"
#include "harness.h"
#include "temp_dir.h"

namespace {

// Starts on example 0 with two frames already run, so the undo stack holds one entry, the
// untouched bench, when a test begins. The counts expected below include that entry.
struct DocumentFixture : ::testing::Test {
    Harness h;
    void SetUp() override { h.frame(2); }
    // Looked up anew at each call, because undo restores the scene from stored text and a
    // reference kept across it could dangle.
    lf::Element& first() { return h.app.doc.scene.elements.front(); }
    // One edit made between frames, committed by the next frame.
    void edit(double x) {
        first().x = x;
        h.frame();
    }
};

}  // namespace

TEST_F(DocumentFixture, AGestureIsOneUndoStep) {
    const double x0 = first().x;
    // Edits while the left button is held are not recorded until it is released.
    h.mouseMove(ImVec2(5, 905));  // the status bar: nothing there reacts to a press
    h.mouseButton(0, true);
    for (int i = 1; i <= 5; ++i) edit(x0 + i);
    EXPECT_EQ(h.app.doc.undoStack.size(), 1u);
    h.mouseButton(0, false);
    // The release commits the five edits together, as the entry for x0 + 5; none of the values
    // between gets a step.
    EXPECT_EQ(h.app.doc.undoStack.size(), 2u);
    EXPECT_EQ(h.app.doc.undoIndex, 1);

    h.app.doUndo();
    EXPECT_DOUBLE_EQ(first().x, x0);
    // The scene now differs from what the last frame saw, but it matches the entry the undo index
    // points at, so this frame must not record it.
    h.frame();
    EXPECT_EQ(h.app.doc.undoStack.size(), 2u) << "undo itself is not a new step";
    h.app.doRedo();
    EXPECT_DOUBLE_EQ(first().x, x0 + 5);
}

TEST_F(DocumentFixture, AnEditAfterUndoDropsRedo) {
    edit(11);
    edit(12);
    h.app.doUndo();
    h.frame();
    EXPECT_EQ(h.app.window.status, "Undo");
    // The history is start, 11, 12 with the index on 11. This edit cuts off 12 and puts 13 in its
    // place, leaving nothing to redo.
    edit(13);
    const int index = h.app.doc.undoIndex;
    // A marker text shows whether redo wrote a message; an old status left in place could hide it.
    h.app.window.status = "before";
    h.app.doRedo();
    EXPECT_EQ(h.app.doc.undoIndex, index);
    EXPECT_EQ(h.app.window.status, "before") << "redo at the end of the history says nothing";
    EXPECT_DOUBLE_EQ(first().x, 13);
}

TEST_F(DocumentFixture, HistoryKeepsTheLatestTwoHundred) {
    // The start and 201 edits make 202 states with x from 11 to 211. Keeping 200 drops the start
    // and 11, so 12 is the oldest left and the newest has index 199.
    for (int i = 1; i <= 201; ++i) edit(10 + i);
    EXPECT_EQ(h.app.doc.undoStack.size(), 200u);
    EXPECT_EQ(h.app.doc.undoIndex, 199);
    int steps = 0;
    // The loop relies on undo lowering the index at each call; it would not end otherwise.
    while (h.app.doc.undoIndex > 0) {
        h.app.doUndo();
        ++steps;
    }
    EXPECT_EQ(steps, 199);
    EXPECT_DOUBLE_EQ(first().x, 12) << "the start and the first edit fell off";
}

TEST_F(DocumentFixture, ViewAndSelectionChangesAreNotRecorded) {
    h.app.doc.selectedId = first().id;
    h.app.display.inches = false;
    h.app.canvas.view.scale *= 2;
    h.app.display.interference = false;
    h.frame(2);
    EXPECT_EQ(h.app.doc.undoStack.size(), 1u);
    // The lock is part of the saved layout, unlike the selection, units, zoom and interference
    // switch changed above.
    first().locked = !first().locked;
    h.frame();
    EXPECT_EQ(h.app.doc.undoStack.size(), 2u) << "locking is an edit";
}

TEST_F(DocumentFixture, UndoOfDeleteRestoresTheElementButNotTheSelection) {
    const int id = first().id;
    // Copied before the delete, since the status is compared after the element is gone.
    const std::string name = first().name;
    h.app.doc.selectedId = id;
    h.app.deleteSelected();
    EXPECT_EQ(h.app.window.status, "Deleted " + name);
    h.frame();
    h.app.doUndo();
    EXPECT_NE(h.app.doc.scene.find(id), nullptr);
    EXPECT_EQ(h.app.doc.selectedId, 0);

    h.app.window.status = "unchanged";
    h.app.deleteSelected();
    h.app.duplicateSelected();
    EXPECT_EQ(h.app.window.status, "unchanged") << "nothing selected: no effect, no message";
}

TEST_F(DocumentFixture, DuplicateGivesAnUnlockedCopyOneInchAcrossAndDown) {
    lf::Element& src = first();
    src.locked = true;
    // A copy of the source is kept for comparison, because adding the duplicate to the list may
    // move the element that src refers to.
    const lf::Element orig = src;
    h.app.doc.selectedId = orig.id;
    h.app.duplicateSelected();
    // The duplicate becomes the selection, which is how the test finds it.
    const lf::Element* copy = h.app.doc.scene.find(h.app.doc.selectedId);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->id, orig.id);
    EXPECT_FALSE(copy->locked);
    EXPECT_DOUBLE_EQ(copy->x, orig.x + 25.4);
    // Bench y points up, so one inch down is minus 25.4 mm.
    EXPECT_DOUBLE_EQ(copy->y, orig.y - 25.4);
    EXPECT_FALSE(copy->name.empty());
    EXPECT_NE(copy->name, orig.name);
    EXPECT_EQ(copy->type, orig.type);
    EXPECT_DOUBLE_EQ(copy->angle, orig.angle);
    EXPECT_EQ(h.app.window.status, "Duplicated");
}

TEST_F(DocumentFixture, RemoveAllKeepsBoardAndIdCounter) {
    int maxId = 0;
    for (const lf::Element& e : h.app.doc.scene.elements) maxId = std::max(maxId, e.id);
    h.app.doc.selectedId = first().id;
    h.app.removeAllElements();
    EXPECT_TRUE(h.app.doc.scene.elements.empty());
    EXPECT_EQ(h.app.doc.selectedId, 0);
    // An element added to the emptied bench must get an id above the removed ones, so that an old
    // id cannot come to mean a different element.
    const lf::Element* added = h.app.doc.scene.add(lf::Element{});
    ASSERT_NE(added, nullptr);
    EXPECT_GT(added->id, maxId);
    h.frame();
    h.app.doUndo();
    h.app.doUndo();
    // Comparing the serialised text covers everything a layout file holds, not just the element
    // count.
    EXPECT_EQ(lf::serialize(h.app.doc.scene), lf::serialize(lf::makeExample(0))) << "undoable in two steps";
}

TEST_F(DocumentFixture, NewBenchKeepsTheBoardSize) {
    h.app.doc.scene.boardWidth = 36;
    h.app.doc.scene.boardDepth = 24;
    h.app.doc.filePath = "somewhere.lfl";
    h.app.newScene();
    EXPECT_EQ(h.app.doc.scene.boardWidth, 36);
    EXPECT_EQ(h.app.doc.scene.boardDepth, 24);
    EXPECT_TRUE(h.app.doc.scene.elements.empty());
    // Here the id counter starts over, unlike after removing the elements, and the history is cut
    // to one entry, so the old bench cannot be reached by undo.
    EXPECT_EQ(h.app.doc.scene.nextId, 1);
    EXPECT_TRUE(h.app.doc.filePath.empty());
    EXPECT_EQ(h.app.window.status, "New empty bench");
    EXPECT_EQ(h.app.doc.undoStack.size(), 1u);
}

TEST_F(DocumentFixture, EveryExampleLoadsWithItsName) {
    for (int i = 0; i < lf::exampleCount(); ++i) {
        // A stale path and selection are planted before each load, so the checks below fail if
        // loading does not clear them.
        h.app.doc.filePath = "x.lfl";
        h.app.doc.selectedId = first().id;
        h.app.loadExample(i);
        h.frame();
        EXPECT_EQ(h.app.window.status, std::string("Loaded example: ") + lf::exampleName(i)) << i;
        EXPECT_EQ(lf::serialize(h.app.doc.scene), lf::serialize(lf::makeExample(i))) << i;
        EXPECT_TRUE(h.app.doc.filePath.empty()) << i;
        EXPECT_EQ(h.app.doc.selectedId, 0) << i;
        EXPECT_EQ(h.app.doc.undoStack.size(), 1u) << i;
        // The frame after loading has traced the new bench, so a count of zero would mean an
        // example without a working source.
        EXPECT_GT(h.app.trace.analysis.trace.sourceRays, 0) << i;
    }
}

TEST_F(DocumentFixture, SaveThenOpenRoundTrips) {
    TempDir dir;
    const std::string path = dir.file("round trip.lfl");
    edit(123.25);
    const std::string text = lf::serialize(h.app.doc.scene);
    h.app.saveToPath(path);
    EXPECT_EQ(h.app.window.status, "Saved " + path);
    EXPECT_EQ(h.app.doc.filePath, path);

    // Another bench is loaded in between, so the text can match only if the file was really read.
    // Both replacements go through without a question because the edit was saved.
    h.app.loadExample(1);
    h.app.openFromPath(path);
    EXPECT_EQ(h.app.window.status, "Opened " + path);
    EXPECT_EQ(h.app.doc.filePath, path);
    EXPECT_EQ(lf::serialize(h.app.doc.scene), text);
    EXPECT_EQ(h.app.doc.undoStack.size(), 1u);
    // No frame has run since opening, so the request to fit the view to the bench is still
    // waiting.
    EXPECT_TRUE(h.app.canvas.fitPending);
}

TEST_F(DocumentFixture, FailuresLeaveTheDocumentAlone) {
    TempDir dir;
    const std::string before = lf::serialize(h.app.doc.scene);
    h.app.doc.filePath = dir.file("kept.lfl");
    edit(50);

    // The folders do not exist, so the write fails; the document must then keep its former path.
    const std::string unwritable = dir.file("no/such/folder/bench.lfl");
    h.app.saveToPath(unwritable);
    EXPECT_EQ(h.app.window.status, "Could not write " + unwritable);
    EXPECT_EQ(h.app.doc.filePath, dir.file("kept.lfl"));

    h.app.openFromPath(dir.file("absent.lfl"));
    EXPECT_FALSE(h.app.window.status.empty());
    // Searching backwards from position 0 tests for a prefix, so this says the status does not
    // begin with "Opened".
    EXPECT_EQ(h.app.window.status.rfind("Opened", 0), std::string::npos);
    EXPECT_EQ(h.app.doc.filePath, dir.file("kept.lfl"));
    EXPECT_EQ(h.app.doc.undoStack.size(), 2u);

    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // file is opened.
    std::ofstream(dir.file("junk.lfl")) << "not a layout\n";
    h.app.openFromPath(dir.file("junk.lfl"));
    EXPECT_EQ(h.app.window.status.rfind("Opened", 0), std::string::npos);
    EXPECT_DOUBLE_EQ(first().x, 50);
    EXPECT_NE(lf::serialize(h.app.doc.scene), before);
}

// A file is read before anything asks about unsaved edits: an unreadable one
// costs no question and says why in a dialog; one read with repairs opens
// after the question and lists them in a dialog whose text can be copied.
TEST_F(DocumentFixture, OpeningReadsTheFileFirstAndShowsWhatWentWrong) {
    TempDir dir;
    // The unsaved edit is what would bring up the question if the file were readable.
    edit(50);
    const std::string junk = dir.file("junk.lfl");
    std::ofstream(junk) << "not a layout\n";
    EXPECT_FALSE(h.app.openFromPath(junk));
    h.frame(2);
    EXPECT_FALSE(h.hasItem("Don't save", "Unsaved changes"));
    const char* unreadable = "Could not open the file";
    ASSERT_TRUE(h.hasItem("OK", unreadable));
    EXPECT_EQ(h.app.dialogs.fileMessage.text, "Not a Lumenfold layout file.");
    h.clickItem("OK", unreadable);
    h.frame(2);
    EXPECT_FALSE(h.hasItem("OK", unreadable));
    EXPECT_DOUBLE_EQ(first().x, 50);

    const std::string cut = dir.file("cut.lfl");
    std::ofstream(cut) << "LUMENFOLD 1\nboard -5 0\n[element]\ntype=2\nx=abc\n";
    // True means the file could be read; the bench is not replaced until the question is answered.
    EXPECT_TRUE(h.app.openFromPath(cut));
    h.frame(2);
    ASSERT_TRUE(h.hasItem("Don't save", "Unsaved changes"));
    h.clickItem("Don't save", "Unsaved changes");
    h.frame(2);
    EXPECT_EQ(h.app.window.status, "Opened " + cut);
    ASSERT_EQ(h.app.doc.scene.elements.size(), 1u);
    EXPECT_EQ(first().type, lf::ElemType::Lens);
    const char* report = "Opened with 3 problems";
    ASSERT_TRUE(h.hasItem("Copy", report));
    EXPECT_TRUE(h.hasItem("##text", report)) << "the lines sit in a text field, so they can be selected";
    const std::string& text = h.app.dialogs.fileMessage.text;
    for (const char* line : {"line 2: board -5 0", "line 3: the element block has no [end]", "line 5: x=abc"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
    h.clickItem("Copy", report);
    h.frame();
    EXPECT_EQ(std::string(ImGui::GetClipboardText()), text);
}

TEST_F(DocumentFixture, SaveRequestsAskOnlyWhenNeeded) {
    TempDir dir;
    h.app.requestSave(false);
    EXPECT_EQ(h.app.dialogs.pendingDialog, FileDialog::Save) << "no file yet";
    // No frame runs in this test to take up the request, so it is cleared by hand before the next
    // one is checked.
    h.app.dialogs.pendingDialog = FileDialog::None;
    h.app.doc.filePath = dir.file("b.lfl");
    h.app.requestSave(false);
    EXPECT_EQ(h.app.dialogs.pendingDialog, FileDialog::None);
    EXPECT_EQ(h.app.window.status, "Saved " + h.app.doc.filePath);
    // With true the name is asked for even though the document already has a path.
    h.app.requestSave(true);
    EXPECT_EQ(h.app.dialogs.pendingDialog, FileDialog::Save);
    h.app.dialogs.pendingDialog = FileDialog::None;
    h.app.requestOpen();
    EXPECT_EQ(h.app.dialogs.pendingDialog, FileDialog::Open);
    EXPECT_EQ(h.app.dialogs.pendingNativeDialog, FileDialog::None);

    h.app.doc.filePath = dir.file("missing/b.lfl");
    h.app.requestSave(false);
    EXPECT_EQ(h.app.window.status, "Could not write " + h.app.doc.filePath);
}
