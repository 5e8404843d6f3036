#include "core/model/scene.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/model/catalog.h"
#include "core/model/field_ranges.h"
#include "core/model/geometry.h"
#include "core/model/stock_parts.h"

namespace lf {

const char* typeName(ElemType type) {
    switch (type) {
        case ElemType::Source: return "Source";
        case ElemType::Mirror: return "Mirror";
        case ElemType::Lens: return "Lens";
        case ElemType::Grating: return "Grating";
        case ElemType::BeamSplitter: return "Beam splitter";
        case ElemType::Dichroic: return "Dichroic";
        case ElemType::Detector: return "Detector";
        case ElemType::Aperture: return "Aperture";
        case ElemType::BeamBlock: return "Beam block";
        case ElemType::Polarizer: return "Polarizer";
        case ElemType::WavePlate: return "Wave plate";
    }
    return "Element";  // a value no file should hold
}

SceneIndex::SceneIndex(const std::vector<Element>& elements) {
    for (const Element& e : elements) {
        addId(e.id);
        addName(e.name);
    }
}

void SceneIndex::removeId(int32_t id) {
    ids_.erase(id);
    if (id > 0 && id < lowestFreeId_) lowestFreeId_ = id;
}

void SceneIndex::addName(const std::string& name) {
    // "<kind> <n>" with n of one to nine digits and no leading zero.
    const size_t space = name.rfind(' ');
    if (space == std::string::npos) return;
    const size_t digits = name.size() - space - 1;
    if (digits < 1 || digits > 9 || name[space + 1] == '0') return;
    uint32_t n = 0;
    for (size_t i = space + 1; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return;
        n = n * 10 + uint32_t(name[i] - '0');
    }
    names_[name.substr(0, space + 1)].taken.insert(n);
}

int32_t SceneIndex::lowestFreeId() {
    while (ids_.count(lowestFreeId_)) ++lowestFreeId_;
    return lowestFreeId_;
}

std::string SceneIndex::freeName(ElemType type) {
    const std::string base = std::string(typeName(type)) + " ";
    Numbers& numbers = names_[base];
    while (numbers.taken.count(numbers.lowestFree)) ++numbers.lowestFree;
    return base + std::to_string(numbers.lowestFree);
}

Element* Scene::add(Element e) {
    SceneIndex index(elements);
    return add(std::move(e), index);
}

Element* Scene::add(Element e, SceneIndex& index) {
    // Ids only grow; a scene that has used them all up (only a hostile file can
    // do that) reuses free ones rather than overflow or repeat one.
    if (nextId < std::numeric_limits<int32_t>::max()) e.id = nextId++;
    else e.id = index.lowestFreeId();
    if (e.name.empty()) e.name = index.freeName(e.type);
    sanitize(e);
    index.addId(e.id);
    index.addName(e.name);
    elements.push_back(std::move(e));
    return &elements.back();
}

Element* Scene::find(int id) {
    for (Element& e : elements)
        if (e.id == id) return &e;
    return nullptr;
}

const Element* Scene::find(int id) const {
    for (const Element& e : elements)
        if (e.id == id) return &e;
    return nullptr;
}

void Scene::remove(int id) {
    elements.erase(std::remove_if(elements.begin(), elements.end(), [id](const Element& e) { return e.id == id; }),
                   elements.end());
}

namespace {

// Clamping that also pulls NaN to the lower limit, so no field stays non-finite.
double clampD(double v, double lo, double hi) {
    if (!(v >= lo)) return lo;
    return v > hi ? hi : v;
}

// A limit computed from other fields moves with their ten-digit rounding in a
// saved file. A value sitting on such a limit must not be pushed again when the
// file is read back, or undo and the change check would see a new scene.
constexpr double kRoundingSlack = 1e-9;

double clampAboveDerived(double v, double lo, double hi) {
    return v >= lo * (1 - kRoundingSlack) && v <= hi ? v : clampD(v, lo, hi);
}

// For shares, whose limits lie within 0..1, the slack is absolute.
double clampBelowDerived(double v, double lo, double hi) {
    return v >= lo && v <= hi + kRoundingSlack ? v : clampD(v, lo, hi);
}

int32_t clampI(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

double clampTo(double v, Field field) { return clampD(v, rangeOf(field).min, rangeOf(field).max); }
int32_t clampTo(int32_t v, Field field) { return clampI(v, int32_t(rangeOf(field).min), int32_t(rangeOf(field).max)); }

double finiteOr0(double v) { return std::isfinite(v) ? v : 0.0; }

void sanitizeMount(Element& e) {
    if (int32_t(e.mount) < 0 || e.mount > MountKind::Custom) e.mount = MountKind::Default;
    const Element standard;
    auto finiteOr = [](double v, double otherwise) { return std::isfinite(v) ? v : otherwise; };
    e.mountWidth = clampTo(finiteOr(e.mountWidth, standard.mountWidth), Field::MountWidth);
    e.mountDepth = clampTo(finiteOr(e.mountDepth, standard.mountDepth), Field::MountDepth);
    e.mountOffset = clampTo(finiteOr0(e.mountOffset), Field::MountOffset);
}

// An enumerated field outside its values takes the one its readers already
// treat it as, so a bench traces as before; whatever the kind, since every kind
// keeps every field.
void sanitizeKinds(Element& e) {
    auto within = [](auto& v, auto last, auto otherwise) {
        if (int32_t(v) < 0 || v > last) v = otherwise;
    };
    within(e.srcKind, SourceKind::Collimated, SourceKind::Collimated);
    within(e.specKind, SpectrumKind::Cfl, SpectrumKind::Single);
    within(e.polKind, PolKind::LeftCircular, PolKind::Unpolarized);
    within(e.mShape, MirrorShape::CustomConic, MirrorShape::Spherical);
    within(e.lShape, LensShape::Meniscus, LensShape::Meniscus);
    within(e.lModel, LensModel::Ideal, LensModel::Real);
    within(e.anchor, LensAnchor::RearNodal, LensAnchor::Centre);
    within(e.apShape, ApertureShape::Slit, ApertureShape::Round);
    within(e.frontCoat, Coating::FixedR, Coating::IdealAR);
    within(e.backCoat, Coating::FixedR, Coating::IdealAR);
}

void sanitizeSource(Element& e) {
    e.wavelength = clampTo(e.wavelength, Field::Wavelength);
    e.bbMin = clampTo(e.bbMin, Field::BbMin);
    e.bbMax = clampD(e.bbMax, e.bbMin + 1, rangeOf(Field::BbMax).max);
    e.colorTemp = clampTo(e.colorTemp, Field::ColorTemp);
    e.bbSamples = clampTo(e.bbSamples, Field::BbSamples);
    e.power_mW = clampTo(e.power_mW, Field::PowerMw);
    e.rays = clampTo(e.rays, Field::Rays);
    e.spreadDeg = clampTo(e.spreadDeg, Field::SpreadDeg);
    e.divergence_mrad = clampTo(e.divergence_mrad, Field::DivergenceMrad);
    e.coherenceLen = clampTo(e.coherenceLen, Field::CoherenceLen);
    e.polAngle = clampTo(e.polAngle, Field::PolAngle);
    for (double& l : e.lines) l = clampTo(l, Field::Lines);
    e.waistPos = clampTo(finiteOr0(e.waistPos), Field::WaistPos);
}

void sanitizeMirror(Element& e, double h) {
    e.reflectivity = clampTo(e.reflectivity, Field::Reflectivity);
    e.conic = clampTo(e.conic, Field::Conic);
    if (e.mShape == MirrorShape::Hyperbolic && e.conic > kHyperbolicConicMax) e.conic = kHyperbolicConicMax;
    const FieldRange& roc = rangeOf(Field::Roc);
    double lower = std::max(roc.min, kRimMargin * h);  // flat and spherical
    switch (e.mShape) {
        case MirrorShape::Parabolic:
        case MirrorShape::Hyperbolic: lower = roc.min; break;
        case MirrorShape::CustomConic:
            lower = 1 + e.conic > 0 ? std::max(roc.min, std::sqrt(1 + e.conic) * kRimMargin * h) : roc.min;
            break;
        case MirrorShape::Flat:
        case MirrorShape::Spherical: break;
    }
    e.roc = clampAboveDerived(e.roc, lower, roc.max);
}

void sanitizeLens(Element& e, double h) {
    e.r1 = clampAboveDerived(e.r1, kRimMargin * h, rangeOf(Field::R1).max);
    e.r2 = clampAboveDerived(e.r2, kRimMargin * h, rangeOf(Field::R2).max);
    e.thickness = clampTo(e.thickness, Field::Thickness);
    e.nd = clampTo(e.nd, Field::Nd);
    e.vd = clampTo(e.vd, Field::Vd);
    e.surfT = clampTo(e.surfT, Field::SurfT);
    e.frontCoatR = clampTo(e.frontCoatR, Field::FrontCoatR);
    e.backCoatR = clampTo(e.backCoatR, Field::BackCoatR);
    // Hand-entered nodal points can anchor the lens; a non-finite one would place it nowhere.
    e.nodal1 = finiteOr0(e.nodal1);
    e.nodal2 = finiteOr0(e.nodal2);
    const auto& glasses = glassCatalog();
    e.material = clampI(e.material, 0, int32_t(glasses.size()) - 1);
    if (e.material != int32_t(glasses.size()) - 1) {
        e.nd = glasses[size_t(e.material)].nd;
        e.vd = glasses[size_t(e.material)].vd;
    }
    // Keep at least half a millimetre of glass at the rim (checked once, not iterated).
    const LensInfo info = lensInfo(e, kDLineNm);
    // The 10 nm allowance absorbs how far a saved file's rounding moves the edge.
    if (info.edgeThickness < 0.5 - 1e-5)
        e.thickness = std::min(rangeOf(Field::Thickness).max, e.thickness + (0.5 - info.edgeThickness));
}

void sanitizeGrating(Element& e) {
    e.linesPerMm = clampTo(e.linesPerMm, Field::LinesPerMm);
    e.maxOrder = clampTo(e.maxOrder, Field::MaxOrder);
    for (double& f : e.eff) f = clampTo(f, Field::Eff);
    // Every order but zero exists on both sides.
    // The margin covers the ten-digit rounding of a saved file, which must not
    // trigger a second rescale on reload.
    const double sum = e.eff[0] + 2 * (e.eff[1] + e.eff[2] + e.eff[3]);
    if (sum > 1 + 1e-9)
        for (double& f : e.eff) f /= sum;
}

}  // namespace

void sanitize(Element& e) {
    e.x = finiteOr0(e.x);
    e.y = finiteOr0(e.y);
    if (!std::isfinite(e.angle)) e.angle = 0;
    e.angle = std::fmod(e.angle, 360.0);
    if (e.angle > 180) e.angle -= 360;
    if (e.angle <= -180) e.angle += 360;
    e.size = clampTo(e.size, Field::Size);
    const double h = e.size / 2;
    e.piston_um = clampTo(finiteOr0(e.piston_um), Field::PistonUm);
    sanitizeKinds(e);
    sanitizeMount(e);

    switch (e.type) {
        case ElemType::Source: sanitizeSource(e); break;
        case ElemType::Mirror: sanitizeMirror(e, h); break;
        case ElemType::Lens: sanitizeLens(e, h); break;
        case ElemType::Grating: sanitizeGrating(e); break;
        case ElemType::BeamSplitter:
            e.splitR = clampTo(e.splitR, Field::SplitR);
            e.splitLoss = clampBelowDerived(e.splitLoss, rangeOf(Field::SplitLoss).min, 1 - e.splitR);
            e.backCoatR = clampTo(e.backCoatR, Field::BackCoatR);
            break;
        case ElemType::Dichroic:
            e.bandR = clampTo(e.bandR, Field::BandR);
            e.passT = clampTo(e.passT, Field::PassT);
            for (Band& b : e.bands) {
                b.lo = clampTo(b.lo, Field::Bands);
                b.hi = clampTo(b.hi, Field::Bands);
                if (b.lo > b.hi) std::swap(b.lo, b.hi);
            }
            break;
        case ElemType::Detector:
            e.pixels = clampTo(e.pixels, Field::Pixels);
            e.responsivity = clampTo(e.responsivity, Field::Responsivity);
            break;
        case ElemType::Aperture: e.opening = clampD(e.opening, rangeOf(Field::Opening).min, e.size); break;
        case ElemType::Polarizer:
            e.polT = clampTo(e.polT, Field::PolT);
            e.extinction = clampTo(e.extinction, Field::Extinction);
            e.axisDeg = clampTo(e.axisDeg, Field::AxisDeg);
            break;
        case ElemType::WavePlate:
            e.retardWaves = clampTo(e.retardWaves, Field::RetardWaves);
            e.designWl = clampTo(e.designWl, Field::DesignWl);
            e.axisDeg = clampTo(e.axisDeg, Field::AxisDeg);
            break;
        case ElemType::BeamBlock: break;
    }
    dropStaleStock(e);
}

}  // namespace lf
