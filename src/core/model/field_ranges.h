#pragma once
// The legal range of each numeric element field that has one: sanitize clamps
// into it, and the property widgets offer it.
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "core/model/scene.h"

namespace lf {

// The ranged fields, in the order of Element.
enum class Field {
    Size,
    PistonUm,
    Wavelength,
    Lines,
    BbMin,
    BbMax,
    BbSamples,
    ColorTemp,
    PowerMw,
    Rays,
    SpreadDeg,
    DivergenceMrad,
    PolAngle,
    CoherenceLen,
    Roc,
    Conic,
    Reflectivity,
    R1,
    R2,
    Thickness,
    Nd,
    Vd,
    SurfT,
    FrontCoatR,
    BackCoatR,
    LinesPerMm,
    MaxOrder,
    Eff,
    SplitR,
    SplitLoss,
    Bands,
    BandR,
    PassT,
    Pixels,
    Responsivity,
    Opening,
    AxisDeg,
    PolT,
    Extinction,
    RetardWaves,
    DesignWl,
    WaistPos,
    MountWidth,
    MountDepth,
    MountOffset,
};

// How sanitize brings a value into [min, max].
enum class Repair {
    Clamp,           // NaN becomes min
    ClampTightened,  // then within a narrower limit that other fields set
    ZeroOrClamp,     // a value that is not finite becomes 0
    StandardOrClamp, // a value that is not finite becomes a new element's
};

using KindSet = uint16_t;
constexpr KindSet kindBit(ElemType type) { return KindSet(1u << int(type)); }
constexpr KindSet kEveryKind = KindSet((1u << (int(ElemType::WavePlate) + 1)) - 1);

struct FieldRange {
    Field field;
    const char* key;  // the field's name, which is also its layout-file key
    KindSet kinds;    // the kinds for which sanitize clamps it
    double min, max;
    Repair repair;
};

// A conic surface of vertex radius R reaches out to R/sqrt(1 + k); radii keep
// this margin over the semi-aperture so that the rim stays on the surface.
constexpr double kRimMargin = 1.02;
// A hyperbola needs k < -1; this keeps it clear of the parabola.
constexpr double kHyperbolicConicMax = -1.001;
// The breadboard's sides, in whole inches.
constexpr int32_t kBoardMinInches = 2, kBoardMaxInches = 120;
// A diffuse emitter's fan stops short of grazing its own surface.
constexpr double kDiffuseSpreadMax = 179;

// Lines, Eff and Bands range over each entry (each band end). Tightened limits:
// bbMax at least bbMin + 1; roc at least kRimMargin·size/2 for flat and
// spherical mirrors and its conic reach for a custom conic; conic at most
// kHyperbolicConicMax on a hyperbolic mirror; r1 and r2 at least
// kRimMargin·size/2; thickness at least enough for 0.5 mm of glass at the rim;
// eff scaled so that all orders together carry at most 1; splitLoss at most
// 1 - splitR; opening at most size.
inline constexpr FieldRange kFieldRanges[] = {
    {Field::Size, "size", kEveryKind, 0.1, 500, Repair::Clamp},
    {Field::PistonUm, "piston_um", kEveryKind, -10000, 10000, Repair::ZeroOrClamp},
    {Field::Wavelength, "wavelength", kindBit(ElemType::Source), 200, 2000, Repair::Clamp},
    {Field::Lines, "lines", kindBit(ElemType::Source), 200, 2000, Repair::Clamp},
    {Field::BbMin, "bbMin", kindBit(ElemType::Source), 180, 2000, Repair::Clamp},
    {Field::BbMax, "bbMax", kindBit(ElemType::Source), 181, 2001, Repair::ClampTightened},
    {Field::BbSamples, "bbSamples", kindBit(ElemType::Source), 2, 41, Repair::Clamp},
    {Field::ColorTemp, "colorTemp", kindBit(ElemType::Source), 1000, 12000, Repair::Clamp},
    {Field::PowerMw, "power_mW", kindBit(ElemType::Source), 0, 1e9, Repair::Clamp},
    {Field::Rays, "rays", kindBit(ElemType::Source), 1, 2001, Repair::Clamp},
    {Field::SpreadDeg, "spreadDeg", kindBit(ElemType::Source), 0, 360, Repair::Clamp},
    {Field::DivergenceMrad, "divergence_mrad", kindBit(ElemType::Source), 0, 500, Repair::Clamp},
    {Field::PolAngle, "polAngle", kindBit(ElemType::Source), -360, 360, Repair::Clamp},
    {Field::CoherenceLen, "coherenceLen", kindBit(ElemType::Source), 1e-4, 1e7, Repair::Clamp},
    {Field::Roc, "roc", kindBit(ElemType::Mirror), 1, 1e7, Repair::ClampTightened},
    {Field::Conic, "conic", kindBit(ElemType::Mirror), -50, 50, Repair::ClampTightened},
    {Field::Reflectivity, "reflectivity", kindBit(ElemType::Mirror), 0, 1, Repair::Clamp},
    // The lower radius limit is tightened for every lens; this is its least, at the smallest size.
    {Field::R1, "r1", kindBit(ElemType::Lens), kRimMargin * 0.1 / 2, 1e7, Repair::ClampTightened},
    {Field::R2, "r2", kindBit(ElemType::Lens), kRimMargin * 0.1 / 2, 1e7, Repair::ClampTightened},
    {Field::Thickness, "thickness", kindBit(ElemType::Lens), 0.1, 200, Repair::ClampTightened},
    {Field::Nd, "nd", kindBit(ElemType::Lens), 1.01, 4, Repair::Clamp},
    {Field::Vd, "vd", kindBit(ElemType::Lens), 5, 200, Repair::Clamp},
    {Field::SurfT, "surfT", kindBit(ElemType::Lens), 0, 1, Repair::Clamp},
    {Field::FrontCoatR, "frontCoatR", kindBit(ElemType::Lens), 0, 1, Repair::Clamp},
    {Field::BackCoatR, "backCoatR", kindBit(ElemType::Lens) | kindBit(ElemType::BeamSplitter), 0, 1, Repair::Clamp},
    {Field::LinesPerMm, "linesPerMm", kindBit(ElemType::Grating), 1, 5000, Repair::Clamp},
    {Field::MaxOrder, "maxOrder", kindBit(ElemType::Grating), 1, 3, Repair::Clamp},
    {Field::Eff, "eff", kindBit(ElemType::Grating), 0, 1, Repair::ClampTightened},
    {Field::SplitR, "splitR", kindBit(ElemType::BeamSplitter), 0, 1, Repair::Clamp},
    {Field::SplitLoss, "splitLoss", kindBit(ElemType::BeamSplitter), 0, 1, Repair::ClampTightened},
    {Field::Bands, "bands", kindBit(ElemType::Dichroic), 200, 2000, Repair::Clamp},
    {Field::BandR, "bandR", kindBit(ElemType::Dichroic), 0, 1, Repair::Clamp},
    {Field::PassT, "passT", kindBit(ElemType::Dichroic), 0, 1, Repair::Clamp},
    {Field::Pixels, "pixels", kindBit(ElemType::Detector), 8, 4096, Repair::Clamp},
    {Field::Responsivity, "responsivity", kindBit(ElemType::Detector), 0, 100, Repair::Clamp},
    {Field::Opening, "opening", kindBit(ElemType::Aperture), 0, 500, Repair::ClampTightened},
    {Field::AxisDeg, "axisDeg", kindBit(ElemType::Polarizer) | kindBit(ElemType::WavePlate), -360, 360, Repair::Clamp},
    {Field::PolT, "polT", kindBit(ElemType::Polarizer), 0, 1, Repair::Clamp},
    {Field::Extinction, "extinction", kindBit(ElemType::Polarizer), 0, 1, Repair::Clamp},
    {Field::RetardWaves, "retardWaves", kindBit(ElemType::WavePlate), 0, 100, Repair::Clamp},
    {Field::DesignWl, "designWl", kindBit(ElemType::WavePlate), 200, 2000, Repair::Clamp},
    {Field::WaistPos, "waistPos", kindBit(ElemType::Source), -1e5, 1e5, Repair::ZeroOrClamp},
    // A mount size that is not a number takes the standard one.
    {Field::MountWidth, "mountWidth", kEveryKind, 1, 500, Repair::StandardOrClamp},
    {Field::MountDepth, "mountDepth", kEveryKind, 1, 500, Repair::StandardOrClamp},
    {Field::MountOffset, "mountOffset", kEveryKind, -500, 500, Repair::ZeroOrClamp},
};

constexpr bool fieldRangesInOrder() {
    for (size_t i = 0; i < std::size(kFieldRanges); ++i)
        if (size_t(kFieldRanges[i].field) != i) return false;
    return true;
}
static_assert(fieldRangesInOrder(), "kFieldRanges is indexed by Field");

constexpr const FieldRange& rangeOf(Field field) { return kFieldRanges[size_t(field)]; }

}  // namespace lf
