#include <imgui.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "app/app.h"
#include "app/native_dialog.h"
#include "app/picture_export.h"
#include "app/print_template.h"
#include "app/rgba_image.h"
#include "core/csv_export.h"
#include "core/file_output.h"

namespace {

const char* const kTitles[] = {"Export picture", "Print template", "Export detector CSV", "Export parts list"};

const char* titleOf(ExportKind kind) { return kTitles[int(kind)]; }

// A file name beside the open layout, or in the current folder.
std::string suggestedPath(const std::string& layoutPath, const std::string& name) {
    if (layoutPath.empty()) return name;
    return (std::filesystem::path(layoutPath).parent_path() / name).string();
}

std::string stemOf(const std::string& layoutPath) {
    return layoutPath.empty() ? "bench" : std::filesystem::path(layoutPath).stem().string();
}

}  // namespace

void App::requestExport(ExportKind kind, int detectorId) {
    exporting.kind = kind;
    exporting.detectorId = detectorId;
    exporting.requested = true;
    std::string name;
    switch (kind) {
        case ExportKind::Picture: name = stemOf(filePath) + ".svg"; break;
        case ExportKind::Template: name = stemOf(filePath) + "_template.pdf"; break;
        case ExportKind::DetectorCsv: {
            const lf::Element* det = scene.find(detectorId);
            name = stemOf(filePath) + "_" + (det ? det->name : "detector") + ".csv";
            break;
        }
        case ExportKind::PartsList: name = stemOf(filePath) + "_parts.csv"; break;
    }
    std::replace(name.begin(), name.end(), '/', '_');
    const std::string path = suggestedPath(filePath, name);
    std::strncpy(exporting.path, path.c_str(), sizeof exporting.path - 1);
    exporting.path[sizeof exporting.path - 1] = '\0';
}

void App::drawExportDialog() {
    const char* title = titleOf(exporting.kind);
    if (exporting.requested) {
        exporting.requested = false;
        ImGui::OpenPopup(title);
    }
    ImGui::SetNextWindowSize(ImVec2(460 * uiScale, 0));
    ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    if (!ImGui::BeginPopupModal(title, nullptr, ImGuiWindowFlags_NoResize)) return;

    const bool picture = exporting.kind == ExportKind::Picture || exporting.kind == ExportKind::Template;
    if (picture) {
        ImGui::Checkbox("Rays", &exporting.rays);
        ImGui::SameLine();
        ImGui::Checkbox("Labels", &exporting.labels);
        ImGui::SameLine();
        ImGui::Checkbox("Holes", &exporting.holes);
    }
    if (exporting.kind == ExportKind::Picture) {
        ImGui::SetNextItemWidth(120 * uiScale);
        if (ImGui::InputFloat("PNG pixels per mm", &exporting.pixelsPerMm, 1, 4, "%.1f"))
            exporting.pixelsPerMm = std::clamp(exporting.pixelsPerMm, 0.5f, 40.0f);
        ImGui::TextDisabled("SVG and PDF are at true scale; the extension chooses the format.");
    }
    if (exporting.kind == ExportKind::Template) {
        ImGui::SetNextItemWidth(120 * uiScale);
        ImGui::Combo("Paper", &exporting.paper, "A4\0Letter\0");
        ImGui::TextDisabled("Print at 100 %% (no fit to page), then tape the pages at the marks.");
    }

    ImGui::TextDisabled("Save as");
    const float browseW = nativeDialogs ? 90 * uiScale : 0;
    ImGui::SetNextItemWidth(nativeDialogs ? -browseW - 8 * uiScale : -1);
    bool commit = ImGui::InputText("##exportpath", exporting.path, sizeof exporting.path,
                                   ImGuiInputTextFlags_EnterReturnsTrue);
    if (nativeDialogs) {
        ImGui::SameLine();
        if (ImGui::Button("Browse...", ImVec2(browseW, 0))) pendingNativeDialog = FileDialog::Export;
    }
    ImGui::Dummy(ImVec2(0, 4 * uiScale));
    const float buttonW = 110 * uiScale;
    ImGui::SetCursorPosX(ImGui::GetWindowWidth() - 2 * buttonW - 18 * uiScale);
    commit |= ImGui::Button("Export", ImVec2(buttonW, 0));
    ImGui::SameLine();
    const bool cancel = ImGui::Button("Cancel", ImVec2(buttonW, 0)) || ImGui::IsKeyPressed(ImGuiKey_Escape, false);
    if (cancel) {
        ImGui::CloseCurrentPopup();
    } else if (commit && exporting.path[0] != '\0') {
        runExport();
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

void App::chooseExportPath() {
    ImGuiIO& io = ImGui::GetIO();
    io.AddFocusEvent(false);
    const std::string path = nativedlg::saveFile(titleOf(exporting.kind), exporting.path);
    if (!path.empty()) {
        std::strncpy(exporting.path, path.c_str(), sizeof exporting.path - 1);
        exporting.path[sizeof exporting.path - 1] = '\0';
    }
    io.AddFocusEvent(true);
}

void App::runExport() {
    const std::string path = exporting.path;
    std::string error;
    bool ok = false;
    BenchLook look;
    look.rays = exporting.rays;
    look.labels = exporting.labels;
    look.holes = exporting.holes;
    look.logo = showLogo;
    look.inches = inches;
    look.brightness = brightness;
    look.lineWidth = lineWidth;
    RgbaImage logoImage;
    const bool haveLogo = showLogo && readRgbaImage(exporting.logoPath, logoImage);
    const PictureInput in{scene, traceResult, detStats, look, haveLogo ? &logoImage : nullptr};
    switch (exporting.kind) {
        case ExportKind::Picture: ok = exportPicture(path, in, exporting.pixelsPerMm, &error); break;
        case ExportKind::Template:
            ok = exportPrintTemplate(path, in, exporting.paper == 1 ? Paper::Letter : Paper::A4, &error);
            break;
        case ExportKind::DetectorCsv: {
            const lf::Element* det = scene.find(exporting.detectorId);
            const auto st = detStats.find(exporting.detectorId);
            if (!det || st == detStats.end()) {
                error = "That detector is no longer on the bench";
                break;
            }
            ok = lf::writeOutputFile(path, lf::detectorCsv(*det, st->second), &error);
            break;
        }
        case ExportKind::PartsList: ok = lf::writeOutputFile(path, lf::partsListCsv(scene), &error); break;
    }
    status = ok ? "Exported " + path : error;
}
