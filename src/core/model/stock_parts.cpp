/*
 * Holds a table of standard stock optics and ties layout elements to it. The table is built once,
 * on first use, from the compact rows below, and a part's generated name is its identity: an
 * element keeps only that name and looks the part up again when needed. Applying a part writes its
 * optical values into an element and then its name. Matching compares an element's current values
 * with the part's, so that a name whose optics have since changed can be dropped. The nearest-part
 * search instead ranks the parts of the element's own kind by how far they are from it.
 */
#include "core/model/stock_parts.h"

#include <cmath>
#include <limits>

#include "core/model/catalog.h"
#include "core/model/geometry.h"

namespace lf {

namespace {

// These numbers are written to Element::material and index the glass catalogue, so they must
// change with the order of its rows.
constexpr int32_t kBk7 = 0, kSilica = 1;  // glassCatalog() rows
constexpr double kHalfInch = 0.5, kOneInch = 1, kTwoInch = 2;

// A row's radius goes on the curved face of a plano-convex lens and on both faces of a bi-convex
// one. It follows from the focal length and the glass: for a 100 mm plano-convex lens with index
// 1.5168, 100 * 0.5168 = 51.68, listed as 51.7. The rows are filled by position, so the order of
// the fields matters.
struct SingletRow {
    StockKind kind;
    int32_t material;
    double diameterIn, focal, radius, thickness;  // mm but the diameter
};

using S = StockKind;
// Standard stock values of singlets: focal length at 587.6 nm, radius and
// centre thickness rounded to 0.1 mm, edges at least 1.5, 2 and 3 mm thick
// for 1/2, 1 and 2 in lenses.
// clang-format off
constexpr SingletRow kSinglets[] = {
{S::PlanoConvex, kBk7, kHalfInch, 25, 12.9, 3.2},
    {S::PlanoConvex, kBk7, kHalfInch, 30, 15.5, 2.9},
    {S::PlanoConvex, kBk7, kHalfInch, 35, 18.1, 2.7},
    {S::PlanoConvex, kBk7, kHalfInch, 40, 20.7, 2.5},
    {S::PlanoConvex, kBk7, kHalfInch, 50, 25.8, 2.3},
    {S::PlanoConvex, kBk7, kHalfInch, 60, 31, 2.2},
    {S::PlanoConvex, kBk7, kHalfInch, 75, 38.8, 2.1},
    {S::PlanoConvex, kBk7, kHalfInch, 100, 51.7, 2},
    {S::PlanoConvex, kBk7, kHalfInch, 125, 64.6, 2},
    {S::PlanoConvex, kBk7, kHalfInch, 150, 77.5, 2},
    {S::PlanoConvex, kBk7, kHalfInch, 200, 103.4, 2},
    {S::PlanoConvex, kBk7, kHalfInch, 250, 129.2, 2},
    {S::PlanoConvex, kBk7, kHalfInch, 300, 155, 2},
    {S::PlanoConvex, kBk7, kHalfInch, 400, 206.7, 2},
    {S::PlanoConvex, kBk7, kHalfInch, 500, 258.4, 2},
    {S::PlanoConvex, kBk7, kHalfInch, 750, 387.6, 2},
    {S::PlanoConvex, kBk7, kHalfInch, 1000, 516.8, 2},
    {S::PlanoConvex, kBk7, kOneInch, 35, 18.1, 7.3},
    {S::PlanoConvex, kBk7, kOneInch, 40, 20.7, 6.4},
    {S::PlanoConvex, kBk7, kOneInch, 50, 25.8, 5.4},
    {S::PlanoConvex, kBk7, kOneInch, 60, 31, 4.8},
    {S::PlanoConvex, kBk7, kOneInch, 75, 38.8, 4.2},
    {S::PlanoConvex, kBk7, kOneInch, 100, 51.7, 3.6},
    {S::PlanoConvex, kBk7, kOneInch, 125, 64.6, 3.3},
    {S::PlanoConvex, kBk7, kOneInch, 150, 77.5, 3.1},
    {S::PlanoConvex, kBk7, kOneInch, 200, 103.4, 3},
    {S::PlanoConvex, kBk7, kOneInch, 250, 129.2, 3},
    {S::PlanoConvex, kBk7, kOneInch, 300, 155, 3},
    {S::PlanoConvex, kBk7, kOneInch, 400, 206.7, 3},
    {S::PlanoConvex, kBk7, kOneInch, 500, 258.4, 3},
    {S::PlanoConvex, kBk7, kOneInch, 750, 387.6, 3},
    {S::PlanoConvex, kBk7, kOneInch, 1000, 516.8, 3},
    {S::PlanoConvex, kBk7, kTwoInch, 75, 38.8, 12.5},
    {S::PlanoConvex, kBk7, kTwoInch, 100, 51.7, 9.7},
    {S::PlanoConvex, kBk7, kTwoInch, 125, 64.6, 8.3},
    {S::PlanoConvex, kBk7, kTwoInch, 150, 77.5, 7.3},
    {S::PlanoConvex, kBk7, kTwoInch, 200, 103.4, 6.2},
    {S::PlanoConvex, kBk7, kTwoInch, 250, 129.2, 5.6},
    {S::PlanoConvex, kBk7, kTwoInch, 300, 155, 5.1},
    {S::PlanoConvex, kBk7, kTwoInch, 400, 206.7, 5},
    {S::PlanoConvex, kBk7, kTwoInch, 500, 258.4, 5},
    {S::PlanoConvex, kBk7, kTwoInch, 750, 387.6, 5},
    {S::PlanoConvex, kBk7, kTwoInch, 1000, 516.8, 5},
    {S::PlanoConvex, kSilica, kHalfInch, 25, 11.5, 3.5},
    {S::PlanoConvex, kSilica, kHalfInch, 30, 13.8, 3.1},
    {S::PlanoConvex, kSilica, kHalfInch, 35, 16, 2.9},
    {S::PlanoConvex, kSilica, kHalfInch, 40, 18.3, 2.7},
    {S::PlanoConvex, kSilica, kHalfInch, 50, 22.9, 2.4},
    {S::PlanoConvex, kSilica, kHalfInch, 60, 27.5, 2.3},
    {S::PlanoConvex, kSilica, kHalfInch, 75, 34.4, 2.1},
    {S::PlanoConvex, kSilica, kHalfInch, 100, 45.8, 2},
    {S::PlanoConvex, kSilica, kHalfInch, 125, 57.3, 2},
    {S::PlanoConvex, kSilica, kHalfInch, 150, 68.8, 2},
    {S::PlanoConvex, kSilica, kHalfInch, 200, 91.7, 2},
    {S::PlanoConvex, kSilica, kHalfInch, 250, 114.6, 2},
    {S::PlanoConvex, kSilica, kHalfInch, 300, 137.5, 2},
    {S::PlanoConvex, kSilica, kHalfInch, 400, 183.4, 2},
    {S::PlanoConvex, kSilica, kHalfInch, 500, 229.2, 2},
    {S::PlanoConvex, kSilica, kHalfInch, 750, 343.9, 2},
    {S::PlanoConvex, kSilica, kHalfInch, 1000, 458.5, 2},
    {S::PlanoConvex, kSilica, kOneInch, 35, 16, 8.3},
    {S::PlanoConvex, kSilica, kOneInch, 40, 18.3, 7.2},
    {S::PlanoConvex, kSilica, kOneInch, 50, 22.9, 5.9},
    {S::PlanoConvex, kSilica, kOneInch, 60, 27.5, 5.2},
    {S::PlanoConvex, kSilica, kOneInch, 75, 34.4, 4.5},
    {S::PlanoConvex, kSilica, kOneInch, 100, 45.8, 3.8},
    {S::PlanoConvex, kSilica, kOneInch, 125, 57.3, 3.5},
    {S::PlanoConvex, kSilica, kOneInch, 150, 68.8, 3.2},
    {S::PlanoConvex, kSilica, kOneInch, 200, 91.7, 3},
    {S::PlanoConvex, kSilica, kOneInch, 250, 114.6, 3},
    {S::PlanoConvex, kSilica, kOneInch, 300, 137.5, 3},
    {S::PlanoConvex, kSilica, kOneInch, 400, 183.4, 3},
    {S::PlanoConvex, kSilica, kOneInch, 500, 229.2, 3},
    {S::PlanoConvex, kSilica, kOneInch, 750, 343.9, 3},
    {S::PlanoConvex, kSilica, kOneInch, 1000, 458.5, 3},
    {S::PlanoConvex, kSilica, kTwoInch, 75, 34.4, 14.3},
    {S::PlanoConvex, kSilica, kTwoInch, 100, 45.8, 10.7},
    {S::PlanoConvex, kSilica, kTwoInch, 125, 57.3, 9},
    {S::PlanoConvex, kSilica, kTwoInch, 150, 68.8, 7.9},
    {S::PlanoConvex, kSilica, kTwoInch, 200, 91.7, 6.6},
    {S::PlanoConvex, kSilica, kTwoInch, 250, 114.6, 5.9},
    {S::PlanoConvex, kSilica, kTwoInch, 300, 137.5, 5.4},
    {S::PlanoConvex, kSilica, kTwoInch, 400, 183.4, 5},
    {S::PlanoConvex, kSilica, kTwoInch, 500, 229.2, 5},
    {S::PlanoConvex, kSilica, kTwoInch, 750, 343.9, 5},
    {S::PlanoConvex, kSilica, kTwoInch, 1000, 458.5, 5},
    {S::BiConvex, kBk7, kHalfInch, 25, 25.3, 3.2},
    {S::BiConvex, kBk7, kHalfInch, 30, 30.5, 2.9},
    {S::BiConvex, kBk7, kHalfInch, 35, 35.7, 2.7},
    {S::BiConvex, kBk7, kHalfInch, 40, 40.9, 2.5},
    {S::BiConvex, kBk7, kHalfInch, 50, 51.3, 2.3},
    {S::BiConvex, kBk7, kHalfInch, 60, 61.6, 2.2},
    {S::BiConvex, kBk7, kHalfInch, 75, 77.2, 2.1},
    {S::BiConvex, kBk7, kHalfInch, 100, 103, 2},
    {S::BiConvex, kBk7, kHalfInch, 125, 128.9, 2},
    {S::BiConvex, kBk7, kHalfInch, 150, 154.7, 2},
    {S::BiConvex, kBk7, kHalfInch, 200, 206.4, 2},
    {S::BiConvex, kBk7, kHalfInch, 250, 258.1, 2},
    {S::BiConvex, kBk7, kHalfInch, 300, 309.7, 2},
    {S::BiConvex, kBk7, kHalfInch, 400, 413.1, 2},
    {S::BiConvex, kBk7, kHalfInch, 500, 516.5, 2},
    {S::BiConvex, kBk7, kHalfInch, 750, 774.9, 2},
    {S::BiConvex, kBk7, kHalfInch, 1000, 1033.3, 2},
    {S::BiConvex, kBk7, kOneInch, 35, 35, 6.8},
    {S::BiConvex, kBk7, kOneInch, 40, 40.3, 6.2},
    {S::BiConvex, kBk7, kOneInch, 50, 50.8, 5.3},
    {S::BiConvex, kBk7, kOneInch, 60, 61.2, 4.7},
    {S::BiConvex, kBk7, kOneInch, 75, 76.8, 4.2},
    {S::BiConvex, kBk7, kOneInch, 100, 102.7, 3.6},
    {S::BiConvex, kBk7, kOneInch, 125, 128.6, 3.3},
    {S::BiConvex, kBk7, kOneInch, 150, 154.5, 3.1},
    {S::BiConvex, kBk7, kOneInch, 200, 206.2, 3},
    {S::BiConvex, kBk7, kOneInch, 250, 257.9, 3},
    {S::BiConvex, kBk7, kOneInch, 300, 309.6, 3},
    {S::BiConvex, kBk7, kOneInch, 400, 412.9, 3},
    {S::BiConvex, kBk7, kOneInch, 500, 516.3, 3},
    {S::BiConvex, kBk7, kOneInch, 750, 774.7, 3},
    {S::BiConvex, kBk7, kOneInch, 1000, 1033.1, 3},
    {S::BiConvex, kBk7, kTwoInch, 75, 75.4, 11.9},
    {S::BiConvex, kBk7, kTwoInch, 100, 101.7, 9.5},
    {S::BiConvex, kBk7, kTwoInch, 125, 127.8, 8.1},
    {S::BiConvex, kBk7, kTwoInch, 150, 153.8, 7.3},
    {S::BiConvex, kBk7, kTwoInch, 200, 205.7, 6.2},
    {S::BiConvex, kBk7, kTwoInch, 250, 257.4, 5.6},
    {S::BiConvex, kBk7, kTwoInch, 300, 309.2, 5.1},
    {S::BiConvex, kBk7, kTwoInch, 400, 412.6, 5},
    {S::BiConvex, kBk7, kTwoInch, 500, 515.9, 5},
    {S::BiConvex, kBk7, kTwoInch, 750, 774.3, 5},
    {S::BiConvex, kBk7, kTwoInch, 1000, 1032.7, 5},
    {S::BiConvex, kSilica, kHalfInch, 25, 22.4, 3.4},
    {S::BiConvex, kSilica, kHalfInch, 30, 27, 3.1},
    {S::BiConvex, kSilica, kHalfInch, 35, 31.6, 2.8},
    {S::BiConvex, kSilica, kHalfInch, 40, 36.3, 2.7},
    {S::BiConvex, kSilica, kHalfInch, 50, 45.5, 2.4},
    {S::BiConvex, kSilica, kHalfInch, 60, 54.7, 2.3},
    {S::BiConvex, kSilica, kHalfInch, 75, 68.4, 2.1},
    {S::BiConvex, kSilica, kHalfInch, 100, 91.4, 2},
    {S::BiConvex, kSilica, kHalfInch, 125, 114.3, 2},
    {S::BiConvex, kSilica, kHalfInch, 150, 137.2, 2},
    {S::BiConvex, kSilica, kHalfInch, 200, 183.1, 2},
    {S::BiConvex, kSilica, kHalfInch, 250, 228.9, 2},
    {S::BiConvex, kSilica, kHalfInch, 300, 274.8, 2},
    {S::BiConvex, kSilica, kHalfInch, 400, 366.5, 2},
    {S::BiConvex, kSilica, kHalfInch, 500, 458.2, 2},
    {S::BiConvex, kSilica, kHalfInch, 750, 687.4, 2},
    {S::BiConvex, kSilica, kHalfInch, 1000, 916.7, 2},
    {S::BiConvex, kSilica, kOneInch, 35, 30.9, 7.5},
    {S::BiConvex, kSilica, kOneInch, 40, 35.6, 6.7},
    {S::BiConvex, kSilica, kOneInch, 50, 44.9, 5.7},
    {S::BiConvex, kSilica, kOneInch, 60, 54.2, 5.1},
    {S::BiConvex, kSilica, kOneInch, 75, 68.1, 4.4},
    {S::BiConvex, kSilica, kOneInch, 100, 91.1, 3.8},
    {S::BiConvex, kSilica, kOneInch, 125, 114.1, 3.5},
    {S::BiConvex, kSilica, kOneInch, 150, 137, 3.2},
    {S::BiConvex, kSilica, kOneInch, 200, 182.9, 3},
    {S::BiConvex, kSilica, kOneInch, 250, 228.8, 3},
    {S::BiConvex, kSilica, kOneInch, 300, 274.6, 3},
    {S::BiConvex, kSilica, kOneInch, 400, 366.3, 3},
    {S::BiConvex, kSilica, kOneInch, 500, 458, 3},
    {S::BiConvex, kSilica, kOneInch, 750, 687.3, 3},
    {S::BiConvex, kSilica, kOneInch, 1000, 916.5, 3},
    {S::BiConvex, kSilica, kTwoInch, 75, 66.7, 13.1},
    {S::BiConvex, kSilica, kTwoInch, 100, 90, 10.4},
    {S::BiConvex, kSilica, kTwoInch, 125, 113.2, 8.8},
    {S::BiConvex, kSilica, kTwoInch, 150, 136.3, 7.8},
    {S::BiConvex, kSilica, kTwoInch, 200, 182.4, 6.6},
    {S::BiConvex, kSilica, kTwoInch, 250, 228.3, 5.9},
    {S::BiConvex, kSilica, kTwoInch, 300, 274.2, 5.4},
    {S::BiConvex, kSilica, kTwoInch, 400, 366, 5},
    {S::BiConvex, kSilica, kTwoInch, 500, 457.7, 5},
    {S::BiConvex, kSilica, kTwoInch, 750, 687, 5},
    {S::BiConvex, kSilica, kTwoInch, 1000, 916.2, 5},
};
// clang-format on

struct FocalRow {
    // One diameter with the focal lengths it is stocked in; buildParts makes one part of each
    // pair.
    double diameterIn;
    std::vector<double> focals;
};

// Standard stock focal lengths of achromatic doublets and concave mirrors, mm.
const FocalRow kDoublets[] = {
    {kHalfInch, {25, 30, 40, 50, 60, 75, 100, 150, 200}},
    {kOneInch, {30, 35, 40, 50, 60, 75, 100, 125, 150, 200, 250, 300, 400, 500, 750, 1000}},
    {kTwoInch, {75, 100, 150, 200, 250, 300, 400, 500, 750, 1000}},
};
// Only focal lengths are listed, as buildParts derives the radius of curvature from them.
const FocalRow kConcaveMirrors[] = {
    {kHalfInch, {25, 50, 75, 100, 150, 200, 250}},
    {kOneInch, {25, 50, 75, 100, 150, 200, 250, 300, 500, 750, 1000}},
    {kTwoInch, {50, 75, 100, 150, 200, 250, 300, 500, 750, 1000}},
};
// A doublet is drawn this thick, mm, by diameter class.
constexpr double kDoubletThickness[] = {4, 8, 12};
// Flats and splitters, by diameter in inches.
constexpr double kFlatMirrorsIn[] = {0.5, 1, 2};
constexpr double kPlateSplittersIn[] = {1, 2};
// Serves both the 50:50 cubes and the polarizing cubes, so a size added here adds two parts.
constexpr double kCubeSplittersIn[] = {0.5, 1};

// Comparing with 0.5 is exact, since the tables hold that very value and binary floating point
// represents it exactly. Any other diameter has to be in whole inches, because the conversion to
// int drops a fraction.
std::string diameterText(double inches) {
    return (inches == 0.5 ? std::string("1/2") : std::to_string(int(inches))) + " in";
}

// Drops a fraction of a millimetre, so two parts that differ only there would get the same name,
// and findStockPart would return the first of them. The tables use whole millimetres.
std::string focalText(double f) { return "f = " + std::to_string(int(f)) + " mm"; }

// The result is the key an element stores in its stock field, for example "Achromatic doublet, f =
// 100 mm, 1 in". Rewording it, or renaming a glass in the catalogue, leaves elements that hold the
// old text without a part, and dropStaleStock then clears their name. Each name must be unique in
// the table.
std::string partName(const StockPart& p, double inches) {
    const std::string d = diameterText(inches);
    switch (p.kind) {
        case S::PlanoConvex:
            return "Plano-convex lens, " + glassCatalog()[size_t(p.material)].name + ", " + focalText(p.focal) + ", " +
                   d;
        case S::BiConvex:
            return "Bi-convex lens, " + glassCatalog()[size_t(p.material)].name + ", " + focalText(p.focal) + ", " + d;
        case S::Doublet: return "Achromatic doublet, " + focalText(p.focal) + ", " + d;
        case S::FlatMirror: return "Flat mirror, " + d;
        case S::ConcaveMirror: return "Concave mirror, " + focalText(p.focal) + ", " + d;
        case S::PlateSplitter: return "Plate beam splitter, 50:50, " + d;
        case S::CubeSplitter: return "Cube beam splitter, 50:50, " + d;
        case S::PolarizingCube: return "Polarizing cube beam splitter, " + d;
    }
    return d;
}

// Index into kDoubletThickness: 1/2 in gives 0, 1 in gives 1, and 2 in or more gives 2.
int diameterClass(double inches) { return inches < 1 ? 0 : inches < 2 ? 1 : 2; }

// Takes the diameter in inches and stores it in millimetres. Parts without a focal length, radius
// or thickness keep 0 in those fields, and parts with no glass of their own count as kBk7, which
// nearestStockPart compares with the element's material.
void addPart(std::vector<StockPart>& parts, StockKind kind, double inches, double focal = 0, double radius = 0,
             double thickness = 0, int32_t material = kBk7) {
    StockPart p;
    p.kind = kind;
    p.material = material;
    p.diameter = inches * kMmPerInch;
    p.focal = focal;
    p.radius = radius;
    p.thickness = thickness;
    // Comes after the other fields because partName reads the kind, the material and the focal
    // length from p; the diameter is passed in inches, since p already holds millimetres.
    p.name = partName(p, inches);
    parts.push_back(p);
}

// The order of the parts matters beyond display: findStockPart returns the first part of a name,
// and nearestStockPart keeps the earlier of two equally good parts.
std::vector<StockPart> buildParts() {
    std::vector<StockPart> parts;
    for (const SingletRow& r : kSinglets)
        addPart(parts, r.kind, r.diameterIn, r.focal, r.radius, r.thickness, r.material);
    // Doublets get radius 0, as applyStockPart works out their surfaces from the focal length;
    // their thickness comes from the diameter class.
    for (const FocalRow& r : kDoublets)
        for (double f : r.focals)
            addPart(parts, S::Doublet, r.diameterIn, f, 0, kDoubletThickness[diameterClass(r.diameterIn)]);
    for (double in : kFlatMirrorsIn) addPart(parts, S::FlatMirror, in);
    // A spherical mirror focuses at half its radius of curvature, so a 100 mm mirror gets a radius
    // of 200 mm. focalOf applies the inverse.
    for (const FocalRow& r : kConcaveMirrors)
        for (double f : r.focals) addPart(parts, S::ConcaveMirror, r.diameterIn, f, 2 * f);
    for (double in : kPlateSplittersIn) addPart(parts, S::PlateSplitter, in);
    for (double in : kCubeSplittersIn) addPart(parts, S::CubeSplitter, in);
    for (double in : kCubeSplittersIn) addPart(parts, S::PolarizingCube, in);
    return parts;
}

// Equal up to what a saved file's ten significant digits keep.
bool near(double a, double b) { return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(b)); }

bool isLens(StockKind kind) { return kind == S::PlanoConvex || kind == S::BiConvex || kind == S::Doublet; }
bool isSplitter(StockKind kind) {
    return kind == S::PlateSplitter || kind == S::CubeSplitter || kind == S::PolarizingCube;
}

// The part kind an element could be, by its own kind and shape; false when none.
bool stockKindOf(const Element& e, StockKind& kind) {
    // The result in kind means something only when true is returned: the lens case sets it before
    // the shape is checked, and other cases may leave it untouched.
    switch (e.type) {
        case ElemType::Lens:
            // Doublets are ideal lenses drawn bi-convex; singlets are traced through their surfaces.
            if (e.lModel == LensModel::Ideal) kind = S::Doublet;
            else if (e.lShape == LensShape::PlanoConvex) kind = S::PlanoConvex;
            else kind = S::BiConvex;
            // A bi-convex shape fits a singlet or, with the ideal model, a doublet. A plano-convex
            // one fits only as a real lens, because an ideal one was taken for a doublet above.
            // Biconcave, plano-concave and meniscus lenses have no stock part.
            return e.lShape == LensShape::Biconvex || (e.lShape == LensShape::PlanoConvex && kind == S::PlanoConvex);
        case ElemType::Mirror:
            // Convex spherical mirrors and the conic shapes have no stock counterpart.
            if (e.mShape == MirrorShape::Flat) kind = S::FlatMirror;
            else if (e.mShape == MirrorShape::Spherical && e.concave) kind = S::ConcaveMirror;
            else return false;
            return true;
        case ElemType::BeamSplitter:
            // The polarizing flag is consulted only for a cube; without the cube flag the element
            // is a plate splitter whatever that flag says.
            kind = !e.cube ? S::PlateSplitter : e.polarizing ? S::PolarizingCube : S::CubeSplitter;
            return true;
        case ElemType::Source:
        case ElemType::Grating:
        case ElemType::Dichroic:
        case ElemType::Detector:
        case ElemType::Aperture:
        case ElemType::BeamBlock:
        case ElemType::Polarizer:
        case ElemType::WavePlate: return false;
    }
    return false;
}

// The inverse of stockKindOf at the level of element types; whatever is neither a lens nor a
// splitter is a mirror.
ElemType elemTypeOf(StockKind kind) {
    if (isLens(kind)) return ElemType::Lens;
    if (isSplitter(kind)) return ElemType::BeamSplitter;
    return ElemType::Mirror;
}

// The focal length an element of a focusing kind has, mm.
double focalOf(const Element& e) {
    // Lenses are evaluated at the d line, the wavelength the catalogue's focal lengths are stated
    // for, and not at the wavelength of any source in the scene.
    if (e.type == ElemType::Mirror) return e.roc / 2;
    return lensInfo(e, kDLineNm).efl;
}

}  // namespace

// The table is built on the first call and never changed afterwards, so references and pointers
// into it, as findStockPart and nearestStockPart return them, stay valid until the program ends.
// Initialising a local static is thread-safe in C++.
const std::vector<StockPart>& stockParts() {
    static const std::vector<StockPart> parts = buildParts();
    return parts;
}

// Needs the exact name, as partName wrote it. Returns null for an unknown one, so the result has
// to be checked before use.
const StockPart* findStockPart(const std::string& name) {
    for (const StockPart& p : stockParts())
        if (p.name == name) return &p;
    return nullptr;
}

// Overwrites the type, the size and the optical fields the part defines. Others, such as position,
// angle, name and coatings, are not assigned here, so an element already on the bench can be given
// a part in place.
void applyStockPart(Element& e, const StockPart& part) {
    e.type = elemTypeOf(part.kind);
    e.size = part.diameter;
    switch (part.kind) {
        case S::PlanoConvex:
        case S::BiConvex:
            e.lModel = LensModel::Real;
            e.lShape = part.kind == S::PlanoConvex ? LensShape::PlanoConvex : LensShape::Biconvex;
            e.material = part.material;
            e.r1 = part.radius;
            // The second face of a plano-convex lens is flat, so r2 keeps whatever it held;
            // matchesStockPart leaves it out for the same reason.
            if (part.kind == S::BiConvex) e.r2 = part.radius;
            e.thickness = part.thickness;
            break;
        case S::Doublet:
            // An ideal lens of the doublet's focal length, drawn as an N-BK7 bi-convex.
            e.lModel = LensModel::Ideal;
            e.lShape = LensShape::Biconvex;
            e.material = kBk7;
            e.thickness = part.thickness;
            // Thin-lens starting value for a symmetric lens, from 1/f = (n - 1) * 2 / R: a focal
            // length of 100 mm and an index of 1.5168 give R = 2 * 100 * 0.5168 = 103.36 mm.
            e.r1 = e.r2 = 2 * part.focal * (glassCatalog()[kBk7].nd - 1);
            // The element may still carry an earlier part's name, which does not describe the
            // half-changed lens; the new name is set after the switch.
            e.stock.clear();
            // The thickness shifts the focal length away from the thin-lens value above, and
            // matchesStockPart compares a doublet's focal length to about one part in a million,
            // so the starting radii alone would not do.
            solveLensForFocal(e, part.focal);
            break;
        case S::FlatMirror: e.mShape = MirrorShape::Flat; break;
        case S::ConcaveMirror:
            e.mShape = MirrorShape::Spherical;
            e.concave = true;
            e.roc = part.radius;
            break;
        case S::PlateSplitter:
        case S::CubeSplitter:
        case S::PolarizingCube:
            // The three splitter kinds differ only in these two flags; each gets an even, lossless
            // split, though matchesStockPart checks that only for the two that do not polarize.
            e.cube = part.kind != S::PlateSplitter;
            e.polarizing = part.kind == S::PolarizingCube;
            e.splitR = 0.5;
            e.splitLoss = 0;
            break;
    }
    // Set only now that the optics are the part's, and before sanitize, which by the note on the
    // stock field clears a name the optics no longer fit.
    e.stock = part.name;
    sanitize(e);
}

// Starts from a default Element, so the id, the name and the position are still the defaults; the
// caller has to place the element and add it to a scene.
Element makeStockElement(const StockPart& part) {
    Element e;
    // Splitters stand at 45 degrees to the beam, as the palette's do.
    if (isSplitter(part.kind)) e.angle = 135;
    applyStockPart(e, part);
    return e;
}

// Compares only what defines the part: its kind, its diameter and the values its case lists.
// Moving or turning an element, or changing its coatings, therefore keeps the match.
bool matchesStockPart(const Element& e, const StockPart& part) {
    StockKind kind;
    // The order of the tests matters: kind has no value until stockKindOf has returned true, and
    // the short circuit keeps it from being read before that.
    if (!stockKindOf(e, kind) || kind != part.kind || !near(e.size, part.diameter)) return false;
    switch (part.kind) {
        case S::PlanoConvex:
            // The focal length is not compared, since glass, radius and thickness already fix it.
            return e.material == part.material && near(e.r1, part.radius) && near(e.thickness, part.thickness);
        case S::BiConvex:
            return e.material == part.material && near(e.r1, part.radius) && near(e.r2, part.radius) &&
                   near(e.thickness, part.thickness);
        // A doublet is judged by its computed focal length rather than its radii or glass, because
        // those serve only to draw the ideal lens and to reach that focal length.
        case S::Doublet: return near(focalOf(e), part.focal) && near(e.thickness, part.thickness);
        // Kind and diameter, checked above, are all that tells flat mirrors apart, so a changed
        // reflectivity does not break the match.
        case S::FlatMirror: return true;
        case S::ConcaveMirror: return near(e.roc, part.radius);
        case S::PlateSplitter:
        // near's tolerance is relative but never below 1e-6, which is what makes the comparison
        // with 0 workable: a loss of 1e-7 still matches, one of 1e-5 does not.
        case S::CubeSplitter: return near(e.splitR, 0.5) && near(e.splitLoss, 0);
        case S::PolarizingCube: return true;
    }
    return false;
}

// Returns true only when it cleared a name, so a caller can tell whether the element changed. A
// custom optic, with an empty name, is left alone.
bool dropStaleStock(Element& e) {
    if (e.stock.empty()) return false;
    const StockPart* part = findStockPart(e.stock);
    // A name that is not in the table counts as stale too, just like one whose optics have been
    // edited.
    if (part && matchesStockPart(e, *part)) return false;
    e.stock.clear();
    return true;
}

// Returns null when the element's kind and shape have no stock counterpart, and also when no score
// is finite, as with a size of 0. Otherwise some part is returned however far off it is, so a
// result does not mean a close fit.
const StockPart* nearestStockPart(const Element& e) {
    StockKind kind;
    if (!stockKindOf(e, kind)) return nullptr;
    const bool focusing =
        kind == S::PlanoConvex || kind == S::BiConvex || kind == S::Doublet || kind == S::ConcaveMirror;
    // Flat mirrors and splitters have no focal length to compare, so focalOf is called for
    // focusing kinds only.
    const double f = focusing ? focalOf(e) : 0;
    const StockPart* best = nullptr;
    double bestScore = std::numeric_limits<double>::infinity();
    // Taken by reference because the address of the best part is returned and must point into the
    // lasting table, not at a loop copy.
    for (const StockPart& p : stockParts()) {
        if (p.kind != kind) continue;
        // Focal length first; the diameter and the glass break ties.
        double score = std::fabs(std::log(e.size / p.diameter)) * 0.01 + (p.material == e.material ? 0 : 1e-4);
        // The logarithm of the ratio treats half and double alike: for f = 110 mm the 100 mm part
        // scores 0.095 and the 125 mm part 0.128, so 100 wins. Twice the diameter costs only 0.01
        // * ln 2 = 0.007, and another glass 0.0001. A focal length that is infinite, NaN or not
        // positive adds nothing, which leaves the choice to diameter and glass.
        if (focusing) score += std::isfinite(f) && f > 0 ? std::fabs(std::log(f / p.focal)) : 0;
        else score *= 100;
        // The strict comparison keeps the earlier part on a tie, and a NaN score never wins.
        if (score < bestScore) {
            bestScore = score;
            best = &p;
        }
    }
    return best;
}

}  // namespace lf
