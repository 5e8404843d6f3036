/*
 * Works the app's built-in dialogs through the Harness as a user would, with clicks, typed text
 * and keys. A request only marks a dialog as wanted, and the dialog appears in the frames that
 * follow, so the tests run frames before they look for its widgets. Results are read from the
 * app's status line and document and from the files on disk.
 */
#include <gtest/gtest.h>
#include <imgui_internal.h>
#include <unistd.h>

#include "core/model/layout_file.h"
#include "harness.h"
#include "temp_dir.h"

namespace {

bool windowShown(const char* name) {
    const ImGuiWindow* w = ImGui::FindWindowByName(name);
    // The toolkit remembers a window after it closes, so finding its name isn't enough. Active
    // tells that it was submitted in the latest frame, and Hidden that it isn't being drawn, as
    // while a new window is still being measured.
    return w && w->Active && !w->Hidden;
}

// Runs a test body with the working folder set to a fresh folder.
struct InFolder {
    TempDir dir;
    // Read before the constructor's body changes the working folder.
    std::string old = std::filesystem::current_path().string();
    InFolder() { std::filesystem::current_path(dir.path()); }
    // The destructor's body runs before the members are destroyed, so the process has left the
    // folder by the time dir deletes it.
    ~InFolder() { std::filesystem::current_path(old); }
};

// Empties the focused path field the way a user would.
void clearField(Harness& h) {
    h.key(ImGuiKey_A, ImGuiMod_Ctrl);
    h.key(ImGuiKey_Delete);
}

}  // namespace

TEST(AppDialogs, OpenDialogTypedPathAndEnter) {
    TempDir dir;
    const std::string path = dir.file("typed.lfl");
    lf::Scene s;
    // A width to recognise the loaded scene by.
    s.boardWidth = 30;
    ASSERT_TRUE(lf::saveScene(s, path));

    Harness h;
    h.frame(2);
    h.app.requestOpen();
    h.frame(2);
    ASSERT_TRUE(h.hasItem("##path", "Open layout"));
    // The request is used up once the dialog is open; otherwise it would open again.
    EXPECT_EQ(h.app.dialogs.pendingDialog, FileDialog::None);
    clearField(h);
    h.clickItem("Open", "Open layout");
    EXPECT_TRUE(h.hasItem("##path", "Open layout")) << "an empty path keeps the dialog open";
    EXPECT_EQ(h.app.window.status, "Ready");

    // The click on Open took the focus from the field, and typed text goes to the widget that has
    // it.
    h.clickItem("##path", "Open layout");
    h.type(path.c_str());
    h.key(ImGuiKey_Enter);
    h.frame();
    EXPECT_EQ(h.app.window.status, "Opened " + path);
    EXPECT_EQ(h.app.doc.scene.boardWidth, 30);
    EXPECT_FALSE(h.hasItem("##path", "Open layout"));
}

TEST(AppDialogs, SaveDialogShowsTheOpenFileAndAddsTheExtension) {
    // The name typed below is relative, so the file lands in the working folder, which must not be
    // the one the tests were started in.
    InFolder folder;
    Harness h;
    h.frame(2);
    // The file needn't exist, since the dialog only shows its path.
    h.app.doc.filePath = "current.lfl";
    h.app.requestSave(true);
    h.frame(2);
    EXPECT_STREQ(h.app.dialogs.pathBuffer, "current.lfl");

    clearField(h);
    h.type("bench");
    h.clickItem("Save", "Save layout");
    h.frame();
    EXPECT_EQ(h.app.window.status, "Saved bench.lfl");
    EXPECT_EQ(h.app.doc.filePath, "bench.lfl");
    EXPECT_TRUE(std::filesystem::exists(folder.dir.file("bench.lfl")));
    EXPECT_FALSE(std::filesystem::exists(folder.dir.file("bench")));
}

TEST(AppDialogs, CancelAndEscapeCloseWithoutAction) {
    Harness h;
    h.frame(2);
    const std::string status = h.app.window.status;
    // The loop closes the dialog once with its button and once with Esc; both must leave the
    // status and the file path as they were.
    for (bool useEscape : {false, true}) {
        h.app.requestSave(true);
        h.frame(2);
        ASSERT_TRUE(h.hasItem("Cancel", "Save layout")) << useEscape;
        if (useEscape) h.key(ImGuiKey_Escape);
        else h.clickItem("Cancel", "Save layout");
        h.frame();
        EXPECT_FALSE(h.hasItem("Cancel", "Save layout")) << useEscape;
        EXPECT_EQ(h.app.window.status, status) << useEscape;
        EXPECT_TRUE(h.app.doc.filePath.empty()) << useEscape;
    }
}

TEST(AppDialogs, HelpAndAboutOpenFromTheMenuAndClose) {
    Harness h;
    h.frame(6);  // past the frame where the detector windows first appear and take the focus
    const struct {
        const char* item;
        const char* window;
        bool Dialogs::*flag;
    } cases[] = {{"Controls and shortcuts", "Controls and shortcuts", &Dialogs::showHelp},
                 {"About Lumenfold", "About Lumenfold", &Dialogs::showAbout}};
    for (const auto& c : cases) {
        h.clickItem("Help", "##MainMenuBar");
        h.frame();
        h.clickItem(c.item);
        h.frame(2);
        EXPECT_TRUE(h.app.dialogs.*c.flag) << c.window;
        EXPECT_TRUE(windowShown(c.window)) << c.window;
        const ImGuiWindow* w = ImGui::FindWindowByName(c.window);
        ASSERT_NE(w, nullptr);
        // The close button sits at the right end of the title bar.
        const ImRect title = w->TitleBarRect();
        // The close button is about one font size wide and ends at the frame padding, so its
        // middle lies half a font size further in.
        h.click(
            ImVec2(title.Max.x - ImGui::GetStyle().FramePadding.x - ImGui::GetFontSize() * 0.5f, title.GetCenter().y));
        h.frame();
        EXPECT_FALSE(h.app.dialogs.*c.flag) << c.window;
        EXPECT_FALSE(windowShown(c.window)) << c.window;

        // Esc closes it too, while it has the keyboard, and leaves the selection alone.
        h.clickItem("Help", "##MainMenuBar");
        h.frame();
        h.clickItem(c.item);
        h.frame(2);
        ASSERT_TRUE(h.app.dialogs.*c.flag) << c.window;
        // Esc could also clear the selection, so something has to be selected to show that the
        // window took the key for itself.
        h.app.doc.selectedId = h.app.doc.scene.elements.front().id;
        h.key(ImGuiKey_Escape);
        EXPECT_FALSE(h.app.dialogs.*c.flag) << c.window << ": Esc";
        EXPECT_EQ(h.app.doc.selectedId, h.app.doc.scene.elements.front().id) << c.window;
    }
}
