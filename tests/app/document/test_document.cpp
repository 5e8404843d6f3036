// The document's life driven directly, with no window and no frame: every
// step answers with what the window shows next.
#include "app/document/document.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/model/examples.h"
#include "core/model/layout_file.h"
#include "support/builders.h"
#include "temp_dir.h"

namespace {

using Next = DocReply::Next;

// A document on example 2, then moved by one element so that it holds an unsaved edit.
struct EditedDocument : ::testing::Test {
    TempDir dir;
    Document doc;

    // Does by hand what a frame does in the application: after a change the scene's text is handed
    // over, with false for no gesture in progress. A failed assertion here keeps the test body
    // from running on an unedited document.
    void SetUp() override {
        doc.loadExample(2);
        doc.scene.elements[0].x += 10;
        doc.noteText(lf::serialize(doc.scene), false);
        ASSERT_TRUE(doc.modified);
    }
};

// Returns the whole file as text, or an empty string if it cannot be opened, so a missing file
// shows up as a mismatch.
std::string fileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST(Document, UnmodifiedBenchRunsTheActionAtOnce) {
    const struct {
        DocAction action;
        Next next;
        bool replaced;
        const char* status;
    } cases[] = {
        {DocAction::Quit, Next::Quit, false, ""},
        {DocAction::NewBench, Next::None, true, "New empty bench"},
        {DocAction::Example, Next::None, true, "Loaded example: Keplerian beam expander"},
    };
    for (const auto& c : cases) {
        Document doc;
        doc.loadExample(0);
        // The second argument is an example number, which matters for the example action and makes
        // no difference to the other two.
        const DocReply r = doc.ask(c.action, 2);
        // The document does not quit by itself: it answers with what the caller should do next,
        // and replaced tells whether the scene was exchanged.
        EXPECT_EQ(r.next, c.next) << c.status;
        EXPECT_EQ(r.replaced, c.replaced) << c.status;
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(doc.questions.pending.action, DocAction::None) << "nothing to ask: " << c.status;
    }
}

TEST_F(EditedDocument, AskingWaitsForOneAnswerAtATime) {
    const std::string edited = lf::serialize(doc.scene);
    EXPECT_EQ(doc.ask(DocAction::Quit).next, Next::None);
    EXPECT_EQ(doc.questions.pending.action, DocAction::Quit);
    EXPECT_TRUE(doc.questions.pending.askSave);
    // A request made while another waits is dropped, not queued, so cancelling once leaves nothing
    // pending.
    doc.ask(DocAction::NewBench);
    EXPECT_EQ(doc.questions.pending.action, DocAction::Quit) << "the first question stays";

    EXPECT_EQ(doc.answerCancel().next, Next::None);
    EXPECT_EQ(doc.questions.pending.action, DocAction::None);
    EXPECT_EQ(lf::serialize(doc.scene), edited) << "cancel keeps the edit";

    // The example number has to be remembered with the pending action, because the answer that
    // runs it carries none.
    doc.ask(DocAction::Example, 0);
    const DocReply r = doc.answerDontSave();
    EXPECT_TRUE(r.replaced);
    EXPECT_EQ(r.status, "Loaded example: Transmission-grating spectrometer");
    EXPECT_FALSE(doc.modified);
}

TEST_F(EditedDocument, SaveAnswerAsksForANameThenCarriesOn) {
    doc.ask(DocAction::NewBench);
    EXPECT_EQ(doc.answerSave().next, Next::SaveDialog) << "an untitled bench needs a name";
    // Two steps follow from one call: the bench is written first and only then emptied by the
    // waiting action. In the other order the file would hold no elements.
    const DocReply r = doc.saveAsChosen(dir.file("kept"));
    EXPECT_EQ(r.status, "New empty bench") << "the pending action ran after the save";
    EXPECT_TRUE(r.replaced);
    EXPECT_TRUE(doc.scene.elements.empty());
    EXPECT_EQ(doc.questions.pending.action, DocAction::None);
    lf::Scene saved;
    ASSERT_TRUE(lf::loadScene(saved, dir.file("kept.lfl"))) << "the layout extension was added";
    EXPECT_EQ(saved.elements.size(), lf::makeExample(2).elements.size());
}

TEST_F(EditedDocument, FailedSaveKeepsTheBenchAndDropsTheAction) {
    // With a path set, the answer writes at once instead of asking for a name, and the absent
    // folder makes that fail.
    doc.filePath = dir.file("missing folder/bench.lfl");
    const std::string edited = lf::serialize(doc.scene);
    doc.ask(DocAction::Quit);
    const DocReply r = doc.answerSave();
    EXPECT_EQ(r.status, "Could not write " + doc.filePath);
    EXPECT_EQ(r.next, Next::None) << "no quit after a failed save";
    EXPECT_EQ(lf::serialize(doc.scene), edited);
    EXPECT_TRUE(doc.modified);
    // The action is dropped with the failed save, so quitting has to be asked for again and the
    // edits are still there.
    EXPECT_EQ(doc.questions.pending.action, DocAction::None);
}

TEST_F(EditedDocument, ExistingFileIsReplacedOnlyWhenAnswered) {
    const std::string path = dir.file("taken.lfl");
    std::ofstream(path) << "keep me";
    doc.ask(DocAction::Quit);
    doc.answerSave();
    // The chosen name is taken, so nothing is written yet; the path is held as a second question
    // while the quit still waits behind it.
    EXPECT_EQ(doc.saveAsChosen(path).next, Next::None);
    EXPECT_EQ(doc.questions.replacePath, path);
    EXPECT_EQ(fileText(path), "keep me");

    EXPECT_EQ(doc.answerReplace(false).next, Next::None);
    EXPECT_EQ(fileText(path), "keep me");
    EXPECT_EQ(doc.questions.pending.action, DocAction::None) << "declining ends the save for the quit";
    EXPECT_TRUE(doc.modified);

    // Declining cleared the pending quit, so the whole chain is walked again from the start.
    doc.ask(DocAction::Quit);
    doc.answerSave();
    doc.saveAsChosen(path);
    // One answer finishes both questions: the file is overwritten, then the quit goes ahead.
    EXPECT_EQ(doc.answerReplace(true).next, Next::Quit);
    EXPECT_EQ(fileText(path), lf::serialize(doc.scene));
    EXPECT_FALSE(doc.modified);
    EXPECT_EQ(doc.filePath, path);
}

TEST(Document, UndoRecordsSettledEditsOnly) {
    Document doc;
    doc.replace(lf::testing::bench({lf::testing::elementAt(lf::ElemType::Mirror, 50, 50)}));
    doc.selectedId = doc.scene.elements[0].id;
    const std::string start = lf::serialize(doc.scene);

    doc.scene.elements[0].x = 60;
    // True marks a drag in progress: the document counts as modified at once, but x = 60 is not
    // recorded and undo will not stop there.
    doc.noteText(lf::serialize(doc.scene), true);
    EXPECT_EQ(doc.undoStack.size(), 1u) << "nothing recorded mid-drag";
    EXPECT_TRUE(doc.modified);
    doc.scene.elements[0].x = 70;
    doc.noteText(lf::serialize(doc.scene), false);
    // Handing over the same text again must add nothing, since a caller may do so on frames
    // without a change.
    doc.noteText(lf::serialize(doc.scene), false);
    EXPECT_EQ(doc.undoStack.size(), 2u) << "the drag's end once";

    doc.scene.elements.clear();
    // The history is now x = 50, x = 70 and the empty bench, so two undos reach the start and a
    // third has nowhere to go.
    doc.noteText(lf::serialize(doc.scene), false);
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(doc.scene.elements[0].x, 70);
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(lf::serialize(doc.scene), start);
    EXPECT_FALSE(doc.undo()) << "the history starts at the opened bench";
    ASSERT_TRUE(doc.redo());
    ASSERT_TRUE(doc.redo());
    EXPECT_TRUE(doc.scene.elements.empty());
    // The selected id belonged to the element that the second redo removed, and keeping it would
    // point at nothing.
    EXPECT_EQ(doc.selectedId, 0) << "a selection undone away is dropped";
    EXPECT_FALSE(doc.redo());
}

// Guards the view-state rule: a detector window shown or hidden is no edit
// and no step of its own, yet the step shown keeps the window as it is now.
TEST(Document, ShowingAWindowIsNoEditAndNoUndoStep) {
    Document doc;
    doc.replace(lf::testing::bench({lf::testing::elementAt(lf::ElemType::Detector, 50, 50)}));
    doc.scene.elements[0].showWindow = !doc.scene.elements[0].showWindow;
    const std::string shown = lf::serialize(doc.scene);
    // The text differs from the stored one in the window flag alone, so the current entry is
    // rewritten in place instead of a new one being added.
    doc.noteText(shown, false);
    EXPECT_FALSE(doc.modified);
    EXPECT_EQ(doc.undoStack.size(), 1u);
    EXPECT_EQ(doc.undoStack.back(), shown);

    doc.scene.elements[0].x = 60;
    doc.noteText(lf::serialize(doc.scene), false);
    EXPECT_TRUE(doc.modified) << "a move is an edit";
    // The entry gone back to already carries the flag as it was last set; without that rewrite the
    // undo would also flip the window back.
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(lf::serialize(doc.scene), shown) << "undoing the move keeps the window shown";
}

TEST(Document, RecoveryCopyRestoresAsUnsaved) {
    TempDir dir;
    const std::string copy = dir.file("recovery.lfl");
    // A saved example plays the part of a recovery copy left by an earlier session.
    ASSERT_TRUE(lf::saveScene(lf::makeExample(4), copy));
    Document doc;
    doc.recovery.setPath(copy);
    doc.checkRecovery();
    ASSERT_TRUE(doc.questions.offerRecovery);
    const DocReply r = doc.answerRecovery(true);
    EXPECT_TRUE(r.replaced);
    // The message goes on after this prefix, so the test compares just its beginning.
    EXPECT_EQ(r.status.rfind("Restored the unsaved bench from ", 0), 0u) << r.status;
    EXPECT_FALSE(doc.questions.offerRecovery);
    EXPECT_TRUE(doc.modified);
    // A restored bench counts as modified and has no path, so it still has to be saved under a
    // name. The star in the title marks the unsaved state.
    EXPECT_TRUE(doc.filePath.empty());
    EXPECT_EQ(doc.windowTitle("Lumenfold"), "*Lumenfold");
    EXPECT_EQ(doc.name(), "Untitled");

    Document other;
    other.recovery.setPath(copy);
    other.checkRecovery();
    // Declining the offer deletes the copy, so it will not be offered again at the next check.
    EXPECT_EQ(other.answerRecovery(false).next, Next::None);
    EXPECT_FALSE(other.recovery.exists()) << "discarded";
}
