/*
 * Exports the bench as pictures, templates, tables, drawings and models through one dialog whose
 * state lives in dialogs.exporting. requestExport fills that state and raises a flag,
 * drawExportDialog then opens the popup and edits the same state, and runExport turns it into a
 * file. chooseExportPath swaps the typed path for one picked in the system's own dialog. The
 * content comes from the scene and the last analysis in trace, and success and failure both end in
 * window.status.
 */
#include <imgui.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "app/app.h"
#include "app/export/dxf_export.h"
#include "app/export/picture_export.h"
#include "app/export/print_template.h"
#include "app/export/step_export.h"
#include "app/shell/native_dialog.h"
#include "app/shell/rgba_image.h"
#include "core/base/file_output.h"
#include "core/hardware/bill_of_materials.h"
#include "core/hardware/hardware_check.h"
#include "core/report/csv_export.h"

namespace {

// titleOf indexes this table by the enum's integer value, so the entries must stay in the order of
// ExportKind. The titles are also ImGui popup IDs and must differ from one another.
const char* const kTitles[] = {"Export picture",           "Print template", "Export detector CSV", "Export parts list",
                               "Export bill of materials", "Export drawing", "Export 3-D model"};

const char* titleOf(ExportKind kind) { return kTitles[int(kind)]; }

// A file name beside the open layout, or in the current folder.
std::string suggestedPath(const std::string& layoutPath, const std::string& name) {
    if (layoutPath.empty()) return name;
    return (std::filesystem::path(layoutPath).parent_path() / name).string();
}

// The style chosen in the dialog, or the one the file's format prints best in.
PictureStyle exportStyle(const ExportState& state) {
    // While no style has been picked, the answer follows the extension in the path, even as it is
    // being typed. A picked style stays for later exports, since requestExport does not reset it.
    return state.style ? *state.style : defaultPictureStyle(pictureFormatOf(state.path));
}

std::string stemOf(const std::string& layoutPath) {
    return layoutPath.empty() ? "bench" : std::filesystem::path(layoutPath).stem().string();
}

}  // namespace

// Only records the request, so menus and panels can call it from inside their own windows: ImGui
// wants OpenPopup and BeginPopupModal at the same ID level, which drawExportDialog provides.
void App::requestExport(ExportKind kind, int detectorId) {
    dialogs.exporting.kind = kind;
    dialogs.exporting.detectorId = detectorId;
    dialogs.exporting.requested = true;
    // Taken from the view at each request, while rays, labels and holes keep what was last ticked
    // in the dialog.
    dialogs.exporting.mounts = display.showMounts;
    std::string name;
    switch (kind) {
        case ExportKind::Picture: name = stemOf(doc.filePath) + ".svg"; break;
        case ExportKind::Template: name = stemOf(doc.filePath) + "_template.pdf"; break;
        case ExportKind::DetectorCsv: {
            // A null result means the ID matches no element. In layout "laser" a detector called
            // D1 gives laser_D1.csv, and a missing one laser_detector.csv.
            const lf::Element* det = doc.scene.find(detectorId);
            name = stemOf(doc.filePath) + "_" + (det ? det->name : "detector") + ".csv";
            break;
        }
        case ExportKind::PartsList: name = stemOf(doc.filePath) + "_parts.csv"; break;
        case ExportKind::Bom: name = stemOf(doc.filePath) + "_bom.csv"; break;
        case ExportKind::Drawing: name = stemOf(doc.filePath) + ".dxf"; break;
        case ExportKind::Model: name = stemOf(doc.filePath) + ".step"; break;
    }
    // A slash in a detector's name would read as a folder, so "A/B" becomes "A_B". This has to
    // come before suggestedPath adds the real folder, whose slashes must stay.
    std::replace(name.begin(), name.end(), '/', '_');
    const std::string path = suggestedPath(doc.filePath, name);
    // A path too long for the buffer is cut, and strncpy then writes no terminator, so the last
    // byte is set by hand.
    std::strncpy(dialogs.exporting.path, path.c_str(), sizeof dialogs.exporting.path - 1);
    dialogs.exporting.path[sizeof dialogs.exporting.path - 1] = '\0';
}

void App::drawExportDialog() {
    const char* title = titleOf(dialogs.exporting.kind);
    if (dialogs.exporting.requested) {
        // Lowered at once so that one request opens the popup once; left up, it would reopen after
        // every Cancel.
        dialogs.exporting.requested = false;
        ImGui::OpenPopup(title);
    }
    ImGui::SetNextWindowSize(ImVec2(res.px.dialogWidth, 0));
    ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    if (!ImGui::BeginPopupModal(title, nullptr, ImGuiWindowFlags_NoResize)) return;

    const ExportKind kind = dialogs.exporting.kind;
    const bool picture = kind == ExportKind::Picture || kind == ExportKind::Template;
    if (picture) {
        ImGui::Checkbox("Rays", &dialogs.exporting.rays);
        ImGui::SameLine();
        ImGui::Checkbox("Labels", &dialogs.exporting.labels);
        ImGui::SameLine();
        ImGui::Checkbox("Holes", &dialogs.exporting.holes);
        ImGui::SameLine();
        ImGui::Checkbox("Mounts", &dialogs.exporting.mounts);
    }
    if (dialogs.exporting.kind == ExportKind::Picture) {
        const PictureStyle style = exportStyle(dialogs.exporting);
        ImGui::TextUnformatted("Colours");
        ImGui::SameLine();
        if (ImGui::RadioButton("Screen", style == PictureStyle::Screen)) dialogs.exporting.style = PictureStyle::Screen;
        ImGui::SameLine();
        if (ImGui::RadioButton("Paper", style == PictureStyle::Paper)) dialogs.exporting.style = PictureStyle::Paper;
        ImGui::SetNextItemWidth(res.px.exportCombo);
        // Typed values are pulled into range: 100 becomes 40 and 0 becomes 0.5.
        if (ImGui::InputFloat("PNG pixels per mm", &dialogs.exporting.pixelsPerMm, 1, 4, "%.1f"))
            dialogs.exporting.pixelsPerMm = std::clamp(dialogs.exporting.pixelsPerMm, 0.5f, 40.0f);
        ImGui::TextDisabled("SVG and PDF are at true scale; the extension chooses the format.");
    }
    if (dialogs.exporting.kind == ExportKind::Template) {
        ImGui::SetNextItemWidth(res.px.exportCombo);
        int paper = int(dialogs.exporting.paper);
        // The item order must match Paper's values, because the index is cast straight back. The
        // literal's own closing zero supplies the second one that ends the list.
        if (ImGui::Combo("Paper", &paper, "A4\0Letter\0")) dialogs.exporting.paper = Paper(paper);
        ImGui::TextDisabled("Print at 100 %% (no fit to page), then tape the pages at the marks.");
    }
    if (dialogs.exporting.kind == ExportKind::Drawing)
        ImGui::TextDisabled("A DXF drawing at 1:1 in millimetres, one layer per kind of line.");
    if (dialogs.exporting.kind == ExportKind::Model)
        ImGui::TextDisabled("A STEP model in millimetres: the board, each element's hardware and optic, the beams.");

    ImGui::TextDisabled("Save as");
    const float browseW = dialogs.nativeDialogs ? res.px.browseButton : 0;
    ImGui::SetNextItemWidth(dialogs.nativeDialogs ? -browseW - res.px.browseGap : -1);
    bool commit = ImGui::InputText("##exportpath", dialogs.exporting.path, sizeof dialogs.exporting.path,
                                   ImGuiInputTextFlags_EnterReturnsTrue);
    if (dialogs.nativeDialogs) {
        ImGui::SameLine();
        if (ImGui::Button("Browse...", ImVec2(browseW, 0))) dialogs.pendingNativeDialog = FileDialog::Export;
    }
    ImGui::Dummy(ImVec2(0, res.px.gap));
    const float buttonW = res.px.dialogButton;
    ImGui::SetCursorPosX(ImGui::GetWindowWidth() - 2 * buttonW - res.px.buttonsRight);
    // With |= the button is drawn even when Enter has already committed; a short-circuiting ||
    // would drop it for that frame.
    commit |= ImGui::Button("Export", ImVec2(buttonW, 0));
    ImGui::SameLine();
    const bool cancel = ImGui::Button("Cancel", ImVec2(buttonW, 0)) || ImGui::IsKeyPressed(ImGuiKey_Escape, false);
    // Cancel wins if both come in the same frame. With an empty path Export does nothing and the
    // dialog stays open.
    if (cancel) {
        ImGui::CloseCurrentPopup();
    } else if (commit && dialogs.exporting.path[0] != '\0') {
        runExport();
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

void App::chooseExportPath() {
    ImGuiIO& io = ImGui::GetIO();
    // The native dialog takes the keyboard while saveFile runs, so ImGui is told that focus is
    // lost and held keys do not stay down.
    io.AddFocusEvent(false);
    const std::string path = nativedlg::saveFile(titleOf(dialogs.exporting.kind), dialogs.exporting.path);
    if (!path.empty()) {
        std::strncpy(dialogs.exporting.path, path.c_str(), sizeof dialogs.exporting.path - 1);
        dialogs.exporting.path[sizeof dialogs.exporting.path - 1] = '\0';
    }
    io.AddFocusEvent(true);
}

void App::runExport() {
    const std::string path = dialogs.exporting.path;
    std::string error;
    bool ok = false;
    BenchLook look;
    look.rays = dialogs.exporting.rays;
    look.labels = dialogs.exporting.labels;
    look.holes = dialogs.exporting.holes;
    look.logo = display.showLogo;
    look.inches = display.inches;
    look.brightness = display.brightness;
    look.lineWidth = display.lineWidth;
    look.mounts = dialogs.exporting.mounts;
    // The view's collisions are kept only while it shows the mounts.
    const std::vector<lf::Collision> collisions =
        look.mounts ? lf::findCollisions(doc.scene, trace.settings) : std::vector<lf::Collision>{};
    // look keeps a pointer, so the vector must live until the export below has finished; with
    // mounts off it is empty.
    look.collisions = &collisions;
    look.beams = display.showBeamSize ? &trace.analysis.beams : nullptr;
    look.beamMagnification = display.beamMagnification;
    look.style = exportStyle(dialogs.exporting);
    RgbaImage logoImage;
    // The file is read only if the logo is shown, and a failed read passes a null logo on instead
    // of stopping the export.
    const bool haveLogo = display.showLogo && readRgbaImage(dialogs.exporting.logoPath, logoImage);
    const PictureInput in{doc.scene, trace.analysis.trace, trace.analysis.detStats, look,
                          haveLogo ? &logoImage : nullptr};
    switch (dialogs.exporting.kind) {
        case ExportKind::Picture: ok = exportPicture(path, in, dialogs.exporting.pixelsPerMm, &error); break;
        case ExportKind::Template: ok = exportPrintTemplate(path, in, dialogs.exporting.paper, &error); break;
        case ExportKind::DetectorCsv: {
            const lf::Element* det = doc.scene.find(dialogs.exporting.detectorId);
            const auto st = trace.analysis.detStats.find(dialogs.exporting.detectorId);
            // The statistics belong to the last trace, so the element and its entry are checked
            // separately. Leaving by break keeps ok false, which sends the message to the status
            // line.
            if (!det || st == trace.analysis.detStats.end()) {
                error = "That detector is no longer on the bench";
                break;
            }
            ok = lf::writeOutputFile(path, lf::detectorCsv(*det, st->second, &trace.analysis.beams, &doc.scene), &error);
            break;
        }
        case ExportKind::PartsList: ok = lf::writeOutputFile(path, lf::partsListCsv(doc.scene), &error); break;
        case ExportKind::Bom: ok = lf::writeOutputFile(path, lf::bomCsv(doc.scene), &error); break;
        case ExportKind::Drawing: {
            const lf::BeamTrace* beams = display.showBeamSize ? &trace.analysis.beams : nullptr;
            ok = exportDxf(path, lf::benchDrawing(doc.scene, trace.analysis.trace, beams), &error);
            break;
        }
        case ExportKind::Model: ok = exportStep(path, lf::benchModel(doc.scene, trace.settings), &error); break;
    }
    window.status = ok ? "Exported " + path : error;
}
