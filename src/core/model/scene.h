#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/base/units.h"

namespace lf {

enum class ElemType : int32_t {
    Source = 0,
    Mirror = 1,
    Lens = 2,
    Grating = 3,
    BeamSplitter = 4,
    Dichroic = 5,
    Detector = 6,
    Aperture = 7,
    BeamBlock = 8,
    Polarizer = 9,
    WavePlate = 10,
};

enum class SourceKind : int32_t { Point = 0, DiffuseArea = 1, Laser = 2, Collimated = 3 };
enum class SpectrumKind : int32_t {
    Single = 0,
    Lines = 1,
    Flat = 2,
    Sunlight = 3,
    Tungsten = 4,
    Deuterium = 5,
    Cfl = 6
};
enum class PolKind : int32_t { Unpolarized = 0, Linear = 1, RightCircular = 2, LeftCircular = 3 };
enum class MirrorShape : int32_t { Flat = 0, Spherical = 1, Parabolic = 2, Hyperbolic = 3, CustomConic = 4 };
enum class LensShape : int32_t { Biconvex = 0, Biconcave = 1, PlanoConvex = 2, PlanoConcave = 3, Meniscus = 4 };
enum class LensModel : int32_t { Real = 0, Ideal = 1 };
enum class LensAnchor : int32_t { Centre = 0, FrontNodal = 1, RearNodal = 2 };
// What an aperture's opening is across the bench plane: a round iris, or a slit as long as the element is tall.
enum class ApertureShape : int32_t { Round = 0, Slit = 1 };
// What a glass face does with the light it does not pass: an ideal
// antireflection coating reflects nothing, a bare face reflects by Fresnel's
// equations, a real coating a fixed share.
enum class Coating : int32_t { IdealAR = 0, Uncoated = 1, FixedR = 2 };
// A FixedR coating's reflectance until set: a good broadband AR coating's.
constexpr double kCoatRDefault = 0.005;
// The hardware that holds an element; Default follows the element's kind and size.
enum class MountKind : int32_t {
    Default = 0,
    None = 1,
    PostOnly = 2,
    Fixed = 3,
    Kinematic = 4,
    LensTube = 5,
    DetectorHead = 6,
    Housing = 7,
    Custom = 8,
};

// A reflective wavelength range of a dichroic, nm.
struct Band {
    double lo = 400, hi = 520;
};

// One record for every element kind; each field keeps its value when the kind
// does not use it. Field names are the keys of the layout file.
struct Element {
    int32_t id = 0;
    ElemType type = ElemType::Mirror;
    std::string name;
    double x = 0, y = 0;
    double angle = 0;
    double size = kMmPerInch;
    bool locked = false;
    double piston_um = 0;

    // Source
    SourceKind srcKind = SourceKind::Point;
    SpectrumKind specKind = SpectrumKind::Single;
    double wavelength = 550;
    std::vector<double> lines;
    double bbMin = 420, bbMax = 680;
    int32_t bbSamples = 7;
    double colorTemp = 2856;
    double power_mW = 1;
    int32_t rays = 21;
    double spreadDeg = 20;
    double divergence_mrad = 1;
    PolKind polKind = PolKind::Unpolarized;
    double polAngle = 0;
    bool coherent = false;
    double coherenceLen = 300;

    // Mirror
    MirrorShape mShape = MirrorShape::Flat;
    bool concave = true;
    double roc = 200;
    double conic = -2;
    double reflectivity = 0.97;

    // Lens
    LensShape lShape = LensShape::Biconvex;
    double r1 = 100, r2 = 100;
    double thickness = 5;
    int32_t material = 0;
    double nd = 1.5168, vd = 64.17;
    LensModel lModel = LensModel::Real;
    bool manualNodal = false;
    double nodal1 = 0, nodal2 = 0;
    LensAnchor anchor = LensAnchor::Centre;
    double surfT = 0.995;
    // The coatings of the front and back face; a plate beam splitter's
    // second face (the one its split coating is not on) is its back face.
    // The reflectance is the FixedR coating's.
    Coating frontCoat = Coating::IdealAR, backCoat = Coating::IdealAR;
    double frontCoatR = kCoatRDefault, backCoatR = kCoatRDefault;

    // Grating
    double linesPerMm = 600;
    bool gratingReflective = false;
    int32_t maxOrder = 3;
    std::array<double, 4> eff{0.15, 0.25, 0.08, 0.03};

    // Beam splitter
    double splitR = 0.5;
    double splitLoss = 0;
    bool cube = false;
    bool polarizing = false;

    // Dichroic
    std::vector<Band> bands{Band{}};
    double bandR = 0.98;
    double passT = 0.95;

    // Detector
    int32_t pixels = 256;
    bool showWindow = true;
    double responsivity = 0.45;

    // Aperture
    double opening = 1;
    ApertureShape apShape = ApertureShape::Round;

    // Polarizer, wave plate
    double axisDeg = 0;
    double polT = 0.9;
    double extinction = 1e-4;
    double retardWaves = 0.25;
    double designWl = 632.8;

    // Laser: mm from the exit to the beam's waist along the beam (negative
    // behind the exit).
    double waistPos = 0;
    // Laser: its rays reach 1.5 times the beam's 1/e² radius, weighted as the
    // Gaussian, so that the trace itself clips the beam's tails.
    bool tailRays = false;
    // Mount; the rectangle (mm) is used by a Custom mount: width across the
    // axis, depth along it, and its centre's offset along the axis.
    MountKind mount = MountKind::Default;
    double mountWidth = 38.1, mountDepth = 12.7, mountOffset = 0;

    // The bench check's findings about this element that are part of the
    // design, as words such as "mount_collision" or "overlap:5" (the other
    // element's id) separated by spaces. A view setting: the trace ignores it.
    std::string expected;
    // The stock part the element's optics are (stock_parts.h), by name; empty
    // for a custom optic. Cleared by sanitize once the optics leave the part's.
    std::string stock;
};

// The ids and the numbered names ("<kind> <n>") a list of elements holds, kept
// up to date while elements are added one by one, so that loading a large
// file stays linear.
class SceneIndex {
public:
    explicit SceneIndex(const std::vector<Element>& elements);

    bool hasId(int32_t id) const { return ids_.count(id) != 0; }
    void addId(int32_t id) { ids_.insert(id); }
    void removeId(int32_t id);
    void addName(const std::string& name);
    // The lowest positive id no element holds.
    int32_t lowestFreeId();
    // The first of "<kind> 1", "<kind> 2", ... that no element is named.
    std::string freeName(ElemType type);

private:
    struct Numbers {
        std::unordered_set<uint32_t> taken;
        uint32_t lowestFree = 1;
    };
    std::unordered_set<int32_t> ids_;
    int32_t lowestFreeId_ = 1;
    std::unordered_map<std::string, Numbers> names_;  // by "<kind> "
};

// The hole grid and the hardware standard of a board, and its bench-wide
// hardware settings. A metric board counts its sides in 25 mm steps.
struct BoardHardware {
    bool metric = false;
    double pitch_mm = 0;       // 0: the standard's own pitch
    double beamHeight_mm = 0;  // 0: the standard's own height
    bool mountsBlockLight = false;
};

struct Scene {
    int32_t boardWidth = 24;  // inches, X (25 mm steps on a metric board)
    int32_t boardDepth = 18;  // inches, Y (25 mm steps on a metric board)
    std::vector<Element> elements;
    int32_t nextId = 1;
    BoardHardware hardware;

    Element* add(Element e);
    // The same, with the index of `elements` kept by the caller.
    Element* add(Element e, SceneIndex& index);
    Element* find(int id);
    const Element* find(int id) const;
    void remove(int id);
};

const char* typeName(ElemType type);

// Forces every field of e into its legal range.
void sanitize(Element& e);

}  // namespace lf
