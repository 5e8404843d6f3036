#pragma once
// Elements and benches for tests: a kind, a place and the few fields that
// make a case. Nothing is sanitized unless a test asks for it.
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "core/model/catalog.h"
#include "core/model/scene.h"

namespace lf::testing {

inline Element ofType(ElemType type) {
    Element e;
    e.type = type;
    return e;
}

inline Element at(Element e, double x, double y, double angle = 0) {
    e.x = x;
    e.y = y;
    e.angle = angle;
    return e;
}

inline Element elementAt(ElemType type, double x, double y, double angle = 0) { return at(ofType(type), x, y, angle); }

inline Element sanitized(Element e) {
    sanitize(e);
    return e;
}

inline Element source(SourceKind kind, int32_t rays) {
    Element e = ofType(ElemType::Source);
    e.srcKind = kind;
    e.rays = rays;
    return e;
}

// A source of a spectrum, sampled over [bbMin, bbMax] when it is continuous.
inline Element source(SpectrumKind kind, double bbMin = 420, double bbMax = 680, int32_t samples = 7) {
    Element e = ofType(ElemType::Source);
    e.specKind = kind;
    e.bbMin = bbMin;
    e.bbMax = bbMax;
    e.bbSamples = samples;
    return e;
}

inline Element mirror(MirrorShape shape, bool concave, double roc, double conic = -2) {
    Element e = ofType(ElemType::Mirror);
    e.mShape = shape;
    e.concave = concave;
    e.roc = roc;
    e.conic = conic;
    return e;
}

inline Element lens(LensShape shape, double r1, double r2, double thickness) {
    Element e = ofType(ElemType::Lens);
    e.lShape = shape;
    e.r1 = r1;
    e.r2 = r2;
    e.thickness = thickness;
    return e;
}

// A lens of the glass with these constants.
inline Element lensOfGlass(double nd, double vd) {
    Element e = ofType(ElemType::Lens);
    e.nd = nd;
    e.vd = vd;
    return e;
}

inline Element dichroic(std::vector<Band> bands) {
    Element e = ofType(ElemType::Dichroic);
    e.bands = std::move(bands);
    return e;
}

// A scene of the elements, added (so numbered, named and sanitized) in order.
inline Scene bench(std::initializer_list<Element> elements) {
    Scene s;
    for (const Element& e : elements) s.add(e);
    return s;
}

// Twenty thousand small flat mirrors in ten rows of 2 000 across a 900 mm
// collimated beam of 2 001 rays: a bench of thousands of elements.
inline Scene mirrorField() {
    Scene s;
    s.boardWidth = 400;
    s.boardDepth = 40;
    Element beam = at(makePreset(PresetId::Collimated), 5, 500);
    beam.rays = 2001;
    beam.size = 900;
    s.add(beam);
    SceneIndex index(s.elements);
    for (int i = 0; i < 20000; ++i) {
        Element m = at(makePreset(PresetId::FlatMirror), 50 + (i % 2000) * 5, 50 + (i / 2000) * 90, 45 + 90 * (i % 2));
        m.size = 3;
        s.add(m, index);
    }
    return s;
}

}  // namespace lf::testing
