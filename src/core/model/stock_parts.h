#pragma once
// The stock optics labs buy, by generic description: singlet lenses with
// their radii and centre thickness, achromatic doublets as ideal lenses,
// flat and concave mirrors, plate and cube splitters. An element placed from
// the catalogue keeps the part's name in `Element::stock` while its optics
// stay the part's.
#include <string>
#include <vector>

#include "core/model/scene.h"

namespace lf {

enum class StockKind {
    PlanoConvex,
    BiConvex,
    Doublet,
    FlatMirror,
    ConcaveMirror,
    PlateSplitter,
    CubeSplitter,
    PolarizingCube
};

struct StockPart {
    std::string name;
    StockKind kind = StockKind::PlanoConvex;
    int32_t material = 0;  // index into glassCatalog(), singlets only
    double diameter = 0;   // mm; a cube's side
    double focal = 0;      // nominal, mm; 0 for flats and splitters
    double radius = 0;     // mm: both surfaces of a bi-convex, the curved one of a plano-convex, a mirror's ROC
    double thickness = 0;  // centre thickness, mm (a doublet's drawn thickness)
};

// Every part, lenses first, in the order the palette lists them.
const std::vector<StockPart>& stockParts();
// The part of that name, or null.
const StockPart* findStockPart(const std::string& name);
// Gives e the part's optics, kind and name in `stock`, keeping its place, id and name.
void applyStockPart(Element& e, const StockPart& part);
// A fresh element of the part, before placing.
Element makeStockElement(const StockPart& part);
// Whether e's optics are the part's (its place, mount and coatings aside).
bool matchesStockPart(const Element& e, const StockPart& part);
// Clears e.stock when it names no part or e no longer matches it; true when it did.
bool dropStaleStock(Element& e);
// The part of e's kind nearest to it (focal length, then diameter); null when none is of its kind.
const StockPart* nearestStockPart(const Element& e);

}  // namespace lf
