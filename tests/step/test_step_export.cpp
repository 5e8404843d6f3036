// The STEP model read back with the toolkit that wrote it: one solid per post,
// holder, mount and optic under each element's name, and the board's
// bounding box equal to its size.
#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>
#include <STEPCAFControl_Reader.hxx>
#include <TDF_LabelSequence.hxx>
#include <TDataStd_Name.hxx>
#include <TDocStd_Document.hxx>
#include <TopExp_Explorer.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "app/export/step_export.h"
#include "core/model/board_grid.h"
#include "core/model/examples.h"

namespace {

// Name kept on a label, or "" when it has none. The stored text is Unicode and each character
// outside ASCII comes back as '?', so a name compared with this result has to be plain ASCII.
std::string nameOf(const TDF_Label& label) {
    Handle(TDataStd_Name) name;
    if (!label.FindAttribute(TDataStd_Name::GetID(), name)) return "";
    TCollection_AsciiString ascii(name->Get(), '?');
    return ascii.ToCString();
}

// The explorer descends into compounds, so nested solids count too, while loose faces or shells
// outside a solid add nothing.
int solidsIn(const TopoDS_Shape& shape) {
    int n = 0;
    for (TopExp_Explorer it(shape, TopAbs_SOLID); it.More(); it.Next()) ++n;
    return n;
}

struct ReadBack {
    std::map<std::string, std::map<std::string, int>> solids;  // element -> solid name -> solids
    Bnd_Box board;
};

// Walks the document two levels deep: the components of the single top assembly are the elements
// and the board, and the components of each element are its solids. The EXPECT checks record a
// failure without ending the walk.
ReadBack readStep(const std::string& path) {
    ReadBack out;
    Handle(TDocStd_Document) doc;
    XCAFApp_Application::GetApplication()->NewDocument("MDTV-XCAF", doc);
    STEPCAFControl_Reader reader;
    // Has to be set before Transfer, which creates the labels and their names.
    reader.SetNameMode(true);
    EXPECT_EQ(reader.ReadFile(path.c_str()), IFSelect_RetDone);
    EXPECT_TRUE(reader.Transfer(doc));
    const Handle(XCAFDoc_ShapeTool) shapes = XCAFDoc_DocumentTool::ShapeTool(doc->Main());
    TDF_LabelSequence top;
    shapes->GetFreeShapes(top);
    EXPECT_EQ(top.Length(), 1);
    TDF_LabelSequence parts;
    XCAFDoc_ShapeTool::GetComponents(top.Value(1), parts);
    for (const TDF_Label& component : parts) {
        // A component is only a placed instance. The name and the shape are read from the part it
        // refers to, so the placement of the instance is left out of the board's box.
        TDF_Label part;
        XCAFDoc_ShapeTool::GetReferredShape(component, part);
        const std::string name = nameOf(part);
        if (name == "Board") {
            BRepBndLib::Add(XCAFDoc_ShapeTool::GetShape(part), out.board);
            continue;
        }
        TDF_LabelSequence solids;
        XCAFDoc_ShapeTool::GetComponents(part, solids);
        for (const TDF_Label& s : solids) {
            TDF_Label solid;
            XCAFDoc_ShapeTool::GetReferredShape(s, solid);
            // Adds rather than assigns, so equal names within one element accumulate: two
            // components called "post" with one solid each give 2, which a check for exactly 1
            // rejects.
            out.solids[name][nameOf(solid)] += solidsIn(XCAFDoc_ShapeTool::GetShape(solid));
        }
    }
    return out;
}

TEST(StepExport, MichelsonReadsBackPartByPart) {
    ASSERT_TRUE(stepExportAvailable());
    const lf::Scene scene = lf::makeExample(lf::ExampleId::Michelson);
    const std::string path = ::testing::TempDir() + "michelson.step";
    std::string error;
    ASSERT_TRUE(exportStep(path, lf::benchModel(scene, lf::TraceSettings{}), &error)) << error;
    const ReadBack back = readStep(path);
    // Everything needed is in memory by now, so the file goes before the checks and a failing one
    // leaves nothing behind.
    std::remove(path.c_str());

    for (const lf::Element& e : scene.elements) {
        SCOPED_TRACE(e.name);
        const auto it = back.solids.find(e.name);
        ASSERT_NE(it, back.solids.end());
        // A missing solid counts as 0 and shows up as a plain mismatch, where at() alone would
        // throw.
        EXPECT_EQ(it->second.count("optic") ? it->second.at("optic") : 0, 1);
        EXPECT_EQ(it->second.count("post") ? it->second.at("post") : 0, 1);
        EXPECT_EQ(it->second.count("post holder") ? it->second.at("post holder") : 0, 1);
    }
    EXPECT_TRUE(back.solids.count("Beam path"));
    // The slab from its top face at z = 0 down by its thickness, the holes inside it.
    double x0, y0, z0, x1, y1, z1;
    back.board.Get(x0, y0, z0, x1, y1, z1);
    // Get() returns the box already widened by its gap, so the gap joins the tolerance on every
    // side.
    const double tol = 1e-3 + back.board.GetGap();
    EXPECT_NEAR(x0, 0, tol);
    EXPECT_NEAR(y0, 0, tol);
    EXPECT_NEAR(x1, lf::boardWidthMm(scene), tol);
    EXPECT_NEAR(y1, lf::boardDepthMm(scene), tol);
    EXPECT_NEAR(z1, 0, tol);
    EXPECT_NEAR(z0, -12.7, tol);
}

TEST(StepExport, UnwritablePathFailsWithAReason) {
    std::string error;
    // The folder does not exist, so the file cannot be created.
    EXPECT_FALSE(
        exportStep("/nonexistent-folder/x.step", lf::benchModel(lf::makeExample(0), lf::TraceSettings{}), &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
