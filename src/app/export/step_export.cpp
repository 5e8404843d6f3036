/*
 * Builds a STEP assembly from the bench model with OpenCASCADE and writes it to disk; a build
 * without that library only reports an error. The shapes are first added to an XCAF document as
 * labels and then placed as components: solids in a group for each part, and the groups and the
 * board in one root. Rods that are alike share a label and differ in placement, while prisms are
 * made directly where they stand. The document is transferred to the writer only when the assembly
 * is complete, and the toolkit's failures end up as error text.
 */
#include "app/export/step_export.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#if LF_HAVE_STEP
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <Interface_Static.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <STEPCAFControl_Writer.hxx>
#include <Standard_Failure.hxx>
#include <TDataStd_Name.hxx>
#include <TDocStd_Document.hxx>
#include <TopoDS.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <gp_Ax2.hxx>
#include <gp_Ax3.hxx>
#include <gp_Circ.hxx>
#include <gp_Trsf.hxx>

#include <map>
#include <tuple>
#endif

namespace {

#if LF_HAVE_STEP
// The second argument has the bytes read as UTF-8; otherwise each byte of a non-ASCII letter would
// become a character of its own.
TCollection_ExtendedString nameOf(const std::string& utf8) { return TCollection_ExtendedString(utf8.c_str(), true); }

// The top face with a reversed circle for each hole, pushed down by the board's thickness.
TopoDS_Shape boardShape(const lf::BenchModel& m) {
    BRepBuilderAPI_MakePolygon outline(gp_Pnt(0, 0, 0), gp_Pnt(m.width, 0, 0), gp_Pnt(m.width, m.depth, 0),
                                       gp_Pnt(0, m.depth, 0), true);
    BRepBuilderAPI_MakeFace face(outline.Wire(), true);
    for (const lf::Vec2& h : m.holes) {
        const gp_Circ circle(gp_Ax2(gp_Pnt(h.x, h.y, 0), gp::DZ()), m.holeRadius);
        const TopoDS_Wire wire = BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(circle).Edge()).Wire();
        // An inner wire has to run against the outer boundary to bound a hole, and the circle is
        // made in the same sense as the outline.
        face.Add(TopoDS::Wire(wire.Reversed()));
    }
    // The top stays at z = 0 and the body lies below it: a 12 mm thick board fills z from -12 to
    // 0. The holes are extruded with the face, so no cutting step is needed.
    return BRepPrimAPI_MakePrism(face.Face(), gp_Vec(0, 0, -m.thickness)).Shape();
}

// The outline is laid at z0 and extruded by the difference: z0 = 20 and z1 = 35 give a body 15 mm
// high. The caller must have ruled out z1 <= z0.
TopoDS_Shape prismShape(const lf::ModelPrism& p) {
    BRepBuilderAPI_MakePolygon outline;
    for (const lf::Vec2& v : p.outline) outline.Add(gp_Pnt(v.x, v.y, p.z0));
    outline.Close();
    const TopoDS_Face face = BRepBuilderAPI_MakeFace(outline.Wire(), true).Face();
    return BRepPrimAPI_MakePrism(face, gp_Vec(0, 0, p.z1 - p.z0)).Shape();
}

// Rods of one name and size are one shape placed many times: the file holds
// each once, which keeps a bench of many alike posts quick to write.
class RodShapes {
public:
    explicit RodShapes(const Handle(XCAFDoc_ShapeTool) & shapes) : shapes_(shapes) {}

    // The name is part of the key because it is stored on the shared label, so equal rods with
    // different names need separate shapes. Radius and length are compared exactly, and even a
    // tiny difference makes a new shape.
    TDF_Label label(const lf::ModelSolid& s) {
        const auto key = std::make_tuple(s.name, s.rod.radius, s.rod.length);
        const auto it = labels_.find(key);
        if (it != labels_.end()) return it->second;
        const TopoDS_Shape rod = BRepPrimAPI_MakeCylinder(s.rod.radius, s.rod.length).Shape();
        const TDF_Label label = shapes_->AddShape(rod, false);
        TDataStd_Name::Set(label, nameOf(s.name));
        labels_.emplace(key, label);
        return label;
    }

    // Where the rod made along +z from the origin goes.
    static TopLoc_Location placement(const lf::ModelCylinder& c) {
        gp_Trsf trsf;
        // Carries the origin's frame to the rod's base with z along its axis: a 30 mm rod with
        // base (10, 20, 50) and axis (1, 0, 0) runs from x = 10 to x = 40. The turn about the axis
        // is left to the toolkit, which does not matter for a round rod.
        trsf.SetDisplacement(gp::XOY(),
                             gp_Ax3(gp_Pnt(c.base.x, c.base.y, c.base.z), gp_Dir(c.axis.x, c.axis.y, c.axis.z)));
        return TopLoc_Location(trsf);
    }

private:
    Handle(XCAFDoc_ShapeTool) shapes_;
    std::map<std::tuple<std::string, double, double>, TDF_Label> labels_;
};

bool writeModel(const std::string& path, const lf::BenchModel& m, std::string* error) {
    Handle(TDocStd_Document) doc;
    XCAFApp_Application::GetApplication()->NewDocument("MDTV-XCAF", doc);
    const Handle(XCAFDoc_ShapeTool) shapes = XCAFDoc_DocumentTool::ShapeTool(doc->Main());
    const TDF_Label bench = shapes->NewShape();
    TDataStd_Name::Set(bench, nameOf("Bench"));
    const TDF_Label board = shapes->AddShape(boardShape(m), false);
    TDataStd_Name::Set(board, nameOf("Board"));
    shapes->AddComponent(bench, board, TopLoc_Location());
    RodShapes rods(shapes);
    for (const lf::ModelPart& part : m.parts) {
        const TDF_Label group = shapes->NewShape();
        TDataStd_Name::Set(group, nameOf(part.name));
        for (const lf::ModelSolid& s : part.solids) {
            // Solids without height, length or radius have no volume to build and are passed over.
            // Their part still gets its group, even if that stays empty.
            if ((s.prism && s.outline.z1 <= s.outline.z0) || (!s.prism && (s.rod.length <= 0 || s.rod.radius <= 0)))
                continue;
            if (!s.prism) {
                shapes->AddComponent(group, rods.label(s), RodShapes::placement(s.rod));
                continue;
            }
            const TDF_Label solid = shapes->AddShape(prismShape(s.outline), false);
            TDataStd_Name::Set(solid, nameOf(s.name));
            // The prism's points are already bench coordinates, so it is placed without a shift,
            // unlike the rods.
            shapes->AddComponent(group, solid, TopLoc_Location());
        }
        shapes->AddComponent(bench, group, TopLoc_Location());
    }
    // Brings the assemblies' own shapes up to date with their components, so it has to follow the
    // last AddComponent and precede the transfer.
    shapes->UpdateAssemblies();

    // The toolkit reports each transfer on standard output, which belongs to the command line's results.
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
    // This is a setting of the whole process, not of one writer, and it has to be made before the
    // transfer.
    Interface_Static::SetCVal("write.step.unit", "MM");
    STEPCAFControl_Writer writer;
    writer.SetNameMode(true);
    if (!writer.Transfer(doc, STEPControl_AsIs)) {
        if (error) *error = "could not turn the bench into a STEP model";
        return false;
    }
    // Written beside the target and moved over it, so a failed write leaves the old file.
    const std::string partial = path + ".partial";
    if (writer.Write(partial.c_str()) != IFSelect_RetDone || std::rename(partial.c_str(), path.c_str()) != 0) {
        // Reached when either the write or the rename fails; the rename is not tried after a
        // failed write.
        std::remove(partial.c_str());
        if (error) *error = "Could not write " + path;
        return false;
    }
    return true;
}
#endif

}  // namespace

// The macro is used as a value here as well as in #if, so the build has to define it as a number,
// 0 included.
bool stepExportAvailable() { return LF_HAVE_STEP != 0; }

bool isStepPath(const std::string& path) {
    // The extension keeps its dot, so "rig.STP" gives ".stp". Without a dot the substring starts
    // at the end and is empty, which matches neither name.
    std::string ext = path.substr(path.find_last_of('.') == std::string::npos ? path.size() : path.find_last_of('.'));
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".step" || ext == ".stp";
}

bool exportStep(const std::string& path, const lf::BenchModel& model, std::string* error) {
#if LF_HAVE_STEP
    // Standard_Failure is the base of the toolkit's exceptions, so a shape that cannot be built
    // becomes a false result with a message.
    try {
        return writeModel(path, model, error);
    } catch (const Standard_Failure& failure) {
        if (error) *error = std::string("could not build the STEP model: ") + failure.GetMessageString();
        return false;
    }
#else
    (void)path;
    (void)model;
    if (error) *error = "this build writes no STEP (OpenCASCADE was not found when it was built)";
    return false;
#endif
}
