/*
 * Holds the constant geometry of the cell styles and works out how many cells fit a page and how
 * long they are. A style has one or more lattices; each has an outline in units of one cell, and
 * the style's link table tells what lies across each side. kStyles ties outlines, links and fit
 * formula together, and FindStyle and AllStyles hand out its entries. The side numbers of an
 * outline and its link table must stay in step.
 */
#include "model/style_tables.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarnwick {
namespace {

constexpr double kThird = 1.0 / 3.0;
constexpr double kTwoThirds = 2.0 / 3.0;

// A row holds x, y, the heading of the side that starts there and that side's number. Headings
// turn from +x towards +y, and y grows with the row: side 2 runs from (1, 0) to (1, 1) at 90. The
// last row repeats the first point with side 0 to close the outline.
constexpr ShapeVertex kBox0[] = {
    {0, 0, 0, 1}, {1, 0, 90, 2}, {1, 1, 180, 3}, {0, 1, 270, 4}, {0, 0, 0, 0}};

// Lattices 1, 2 and 3 are this hexagon moved by (0.5, 0.25), (0, 0.5) and (0.5, 0.75). Lattices 1
// and 3 therefore reach x = 1.1875, past their own unit.
constexpr ShapeVertex kHex0[] = {{0.1875, 0, 0, 1},     {0.5, 0, 66, 2},      {0.6875, 0.25, 114, 3},
                                 {0.5, 0.5, 180, 4},    {0.1875, 0.5, 246, 5}, {0, 0.25, 294, 6},
                                 {0.1875, 0, 0, 0}};
constexpr ShapeVertex kHex1[] = {{0.6875, 0.25, 0, 1}, {1, 0.25, 66, 2},      {1.1875, 0.5, 114, 3},
                                 {1, 0.75, 180, 4},    {0.6875, 0.75, 246, 5}, {0.5, 0.5, 294, 6},
                                 {0.6875, 0.25, 0, 0}};
constexpr ShapeVertex kHex2[] = {{0.1875, 0.5, 0, 1}, {0.5, 0.5, 66, 2},   {0.6875, 0.75, 114, 3},
                                 {0.5, 1, 180, 4},    {0.1875, 1, 246, 5}, {0, 0.75, 294, 6},
                                 {0.1875, 0.5, 0, 0}};
constexpr ShapeVertex kHex3[] = {{0.6875, 0.75, 0, 1}, {1, 0.75, 66, 2},      {1.1875, 1, 114, 3},
                                 {1, 1.25, 180, 4},    {0.6875, 1.25, 246, 5}, {0.5, 1, 294, 6},
                                 {0.6875, 0.75, 0, 0}};

// 0.20711 is (sqrt(2) - 1) / 2 and 0.70711 is sqrt(2) / 2, which makes all eight sides about
// 0.29289 long. The squares of lattices 1 and 2 have the same side and fill the gaps between the
// octagons.
constexpr ShapeVertex kOct0[] = {
    {0.20711, 0, 0, 1},         {0.5, 0, 45, 2},          {0.70711, 0.20711, 90, 3},
    {0.70711, 0.5, 135, 4},     {0.5, 0.70711, 180, 5},   {0.20711, 0.70711, 225, 6},
    {0, 0.5, 270, 7},           {0, 0.20711, 315, 8},     {0.20711, 0, 0, 0}};
constexpr ShapeVertex kOct1[] = {{0.70711, 0.20711, 0, 1}, {1, 0.20711, 90, 2}, {1, 0.5, 180, 3},
                                 {0.70711, 0.5, 270, 4},   {0.70711, 0.20711, 0, 0}};
constexpr ShapeVertex kOct2[] = {{0.20711, 0.70711, 0, 1}, {0.5, 0.70711, 90, 2}, {0.5, 1, 180, 3},
                                 {0.20711, 1, 270, 4},     {0.20711, 0.70711, 0, 0}};
constexpr ShapeVertex kOct3[] = {
    {0.70711, 0.5, 0, 1},       {1, 0.5, 45, 2},          {1.20711, 0.70711, 90, 3},
    {1.20711, 1, 135, 4},       {1, 1.20711, 180, 5},     {0.70711, 1.20711, 225, 6},
    {0.5, 1, 270, 7},           {0.5, 0.70711, 315, 8},   {0.70711, 0.5, 0, 0}};

// The base is split at (0.5, 1) into sides 2 and 3 because two different cells of the next row
// meet it, so this triangle has four sides.
constexpr ShapeVertex kTri0[] = {
    {0.5, 0, 63.4, 1}, {1, 1, 180, 2}, {0.5, 1, 180, 3}, {0, 1, 296.6, 4}, {0.5, 0, 63.4, 0}};
constexpr ShapeVertex kTri1[] = {
    {0.5, 0, 0, 1}, {1, 0, 0, 2}, {1.5, 0, 116.6, 3}, {1, 1, 243.4, 4}, {0.5, 0, 0, 0}};

// Five pieces make one unit square: lattice 2 is the middle square and the others are trapezoids
// around it. A shared edge is walked in opposite directions: side 2 here heads 135, its partner,
// side 1 of lattice 1, heads 315.
constexpr ShapeVertex kTrap0[] = {{0, 0, 0, 1},
                                  {1, 0, 135, 2},
                                  {kTwoThirds, kThird, 180, 3},
                                  {kThird, kThird, 315, 4},
                                  {0, 0, 0, 0}};
constexpr ShapeVertex kTrap1[] = {{kTwoThirds, kThird, 315, 1},
                                  {1, 0, 90, 2},
                                  {1, 1, 225, 3},
                                  {kTwoThirds, kTwoThirds, 270, 4},
                                  {kTwoThirds, kThird, 315, 0}};
constexpr ShapeVertex kTrap2[] = {{kThird, kThird, 0, 1},
                                  {kTwoThirds, kThird, 90, 2},
                                  {kTwoThirds, kTwoThirds, 180, 3},
                                  {kThird, kTwoThirds, 270, 4},
                                  {kThird, kThird, 0, 0}};
constexpr ShapeVertex kTrap3[] = {{0, 0, 45, 1},
                                  {kThird, kThird, 90, 2},
                                  {kThird, kTwoThirds, 135, 3},
                                  {0, 1, 270, 4},
                                  {0, 0, 0, 0}};
constexpr ShapeVertex kTrap4[] = {{kThird, kTwoThirds, 0, 1},
                                  {kTwoThirds, kTwoThirds, 45, 2},
                                  {1, 1, 180, 3},
                                  {0, 1, 315, 4},
                                  {kThird, kTwoThirds, 0, 0}};

// The unit square cut along both diagonals into four triangles that meet at (0.5, 0.5).
constexpr ShapeVertex kQuad0[] = {{0, 0, 0, 1}, {1, 0, 135, 2}, {0.5, 0.5, 315, 3}, {0, 0, 0, 0}};
constexpr ShapeVertex kQuad1[] = {
    {0.5, 0.5, 315, 1}, {1, 0, 90, 2}, {1, 1, 225, 3}, {0.5, 0.5, 315, 0}};
constexpr ShapeVertex kQuad2[] = {{0, 0, 45, 1}, {0.5, 0.5, 135, 2}, {0, 1, 270, 3}, {0, 0, 0, 0}};
constexpr ShapeVertex kQuad3[] = {
    {0.5, 0.5, 45, 1}, {1, 1, 180, 2}, {0, 1, 315, 3}, {0.5, 0.5, 45, 0}};

// The ring shape only numbers the sides; sectors are drawn from the ring geometry.
constexpr ShapeVertex kRing0[] = {{0, 0, 180, 1}, {1, 0, 90, 2}, {1, 1, 270, 3},
                                  {0, 1, 0, 4},   {0, 1, 0, 5},  {0, 0, 0, 0}};

// A row reads lattice, side, alternative, then the lattice and side met there and the column and
// row steps to that cell: the first says side 1 leads to side 3 of the cell one row back. In all
// these tables each link has a mirror with the steps negated, here side 3 to side 1 with a row
// step of 1, so change both together. Lattice -1 ends the list.
constexpr SideLink kBoxLinks[] = {
    {0, 1, 0, 0, 3, 0, -1}, {0, 2, 0, 0, 4, 1, 0}, {0, 3, 0, 0, 1, 0, 1}, {0, 4, 0, 0, 2, -1, 0},
    {-1, 0, 0, 0, 0, 0, 0}};

constexpr SideLink kHexLinks[] = {
    {0, 1, 0, 2, 4, 0, -1}, {0, 2, 0, 3, 5, 0, -1}, {0, 3, 0, 1, 6, 0, 0},
    {0, 4, 0, 2, 1, 0, 0},  {0, 5, 0, 1, 2, -1, 0}, {0, 6, 0, 3, 3, -1, -1},
    {1, 1, 0, 3, 4, 0, -1}, {1, 2, 0, 0, 5, 1, 0},  {1, 3, 0, 2, 6, 1, 0},
    {1, 4, 0, 3, 1, 0, 0},  {1, 5, 0, 2, 2, 0, 0},  {1, 6, 0, 0, 3, 0, 0},
    {2, 1, 0, 0, 4, 0, 0},  {2, 2, 0, 1, 5, 0, 0},  {2, 3, 0, 3, 6, 0, 0},
    {2, 4, 0, 0, 1, 0, 1},  {2, 5, 0, 3, 2, -1, 0}, {2, 6, 0, 1, 3, -1, 0},
    {3, 1, 0, 1, 4, 0, 0},  {3, 2, 0, 2, 5, 1, 0},  {3, 3, 0, 0, 6, 1, 1},
    {3, 4, 0, 1, 1, 0, 1},  {3, 5, 0, 0, 2, 0, 1},  {3, 6, 0, 2, 3, 0, 0},
    {-1, 0, 0, 0, 0, 0, 0}};

constexpr SideLink kOctLinks[] = {
    {0, 1, 0, 2, 3, 0, -1}, {0, 2, 0, 3, 6, 0, -1}, {0, 3, 0, 1, 4, 0, 0},
    {0, 4, 0, 3, 8, 0, 0},  {0, 5, 0, 2, 1, 0, 0},  {0, 6, 0, 3, 2, -1, 0},
    {0, 7, 0, 1, 2, -1, 0}, {0, 8, 0, 3, 4, -1, -1}, {1, 1, 0, 3, 5, 0, -1},
    {1, 2, 0, 0, 7, 1, 0},  {1, 3, 0, 3, 1, 0, 0},  {1, 4, 0, 0, 3, 0, 0},
    {2, 1, 0, 0, 5, 0, 0},  {2, 2, 0, 3, 7, 0, 0},  {2, 3, 0, 0, 1, 0, 1},
    {2, 4, 0, 3, 3, -1, 0}, {3, 1, 0, 1, 3, 0, 0},  {3, 2, 0, 0, 6, 1, 0},
    {3, 3, 0, 2, 4, 1, 0},  {3, 4, 0, 0, 8, 1, 1},  {3, 5, 0, 1, 1, 0, 1},
    {3, 6, 0, 0, 2, 0, 1},  {3, 7, 0, 2, 2, 0, 0},  {3, 8, 0, 0, 4, 0, 0},
    {-1, 0, 0, 0, 0, 0, 0}};

constexpr SideLink kTriLinks[] = {
    {0, 1, 0, 1, 4, 0, 0},  {0, 2, 0, 1, 1, 0, 1}, {0, 3, 0, 1, 2, -1, 1}, {0, 4, 0, 1, 3, -1, 0},
    {1, 1, 0, 0, 2, 0, -1}, {1, 2, 0, 0, 3, 1, -1}, {1, 3, 0, 0, 4, 1, 0},  {1, 4, 0, 0, 1, 0, 0},
    {-1, 0, 0, 0, 0, 0, 0}};

constexpr SideLink kTrapLinks[] = {
    {0, 1, 0, 4, 3, 0, -1}, {0, 2, 0, 1, 1, 0, 0}, {0, 3, 0, 2, 1, 0, 0}, {0, 4, 0, 3, 1, 0, 0},
    {1, 1, 0, 0, 2, 0, 0},  {1, 2, 0, 3, 4, 1, 0}, {1, 3, 0, 4, 2, 0, 0}, {1, 4, 0, 2, 2, 0, 0},
    {2, 1, 0, 0, 3, 0, 0},  {2, 2, 0, 1, 4, 0, 0}, {2, 3, 0, 4, 1, 0, 0}, {2, 4, 0, 3, 2, 0, 0},
    {3, 1, 0, 0, 4, 0, 0},  {3, 2, 0, 2, 4, 0, 0}, {3, 3, 0, 4, 4, 0, 0}, {3, 4, 0, 1, 2, -1, 0},
    {4, 1, 0, 2, 3, 0, 0},  {4, 2, 0, 1, 3, 0, 0}, {4, 3, 0, 0, 1, 0, 1}, {4, 4, 0, 3, 3, 0, 0},
    {-1, 0, 0, 0, 0, 0, 0}};

constexpr SideLink kQuadLinks[] = {
    {0, 1, 0, 3, 2, 0, -1}, {0, 2, 0, 1, 1, 0, 0}, {0, 3, 0, 2, 1, 0, 0},
    {1, 1, 0, 0, 2, 0, 0},  {1, 2, 0, 2, 3, 1, 0}, {1, 3, 0, 3, 1, 0, 0},
    {2, 1, 0, 0, 3, 0, 0},  {2, 2, 0, 3, 3, 0, 0}, {2, 3, 0, 1, 2, -1, 0},
    {3, 1, 0, 1, 3, 0, 0},  {3, 2, 0, 0, 1, 0, 1}, {3, 3, 0, 2, 2, 0, 0},
    {-1, 0, 0, 0, 0, 0, 0}};

// Side 2 has two rows, told apart by the third number: 0 leads to side 4 and 1 to side 5. Both of
// those lead back to side 2.
constexpr SideLink kRingLinks[] = {
    {0, 1, 0, 0, 3, -1, 0}, {0, 2, 0, 0, 4, 0, -1}, {0, 2, 1, 0, 5, 0, -1},
    {0, 3, 0, 0, 1, 1, 0},  {0, 4, 0, 0, 2, 0, 1},  {0, 5, 0, 0, 2, 0, 1},
    {-1, 0, 0, 0, 0, 0, 0}};

constexpr LinkTable kBoxTable{kBoxLinks};
constexpr LinkTable kHexTable{kHexLinks};
constexpr LinkTable kOctTable{kOctLinks};
constexpr LinkTable kTriTable{kTriLinks};
constexpr LinkTable kTrapTable{kTrapLinks};
constexpr LinkTable kQuadTable{kQuadLinks};
constexpr LinkTable kRingTable{kRingLinks};

// The numbers after the name are the lattice count and the extra columns and rows, in hundredths
// of a cell, that FitCellLength adds to the counts.
constexpr StyleInfo kStyles[] = {
    {CellStyle::Box, "Box", 1, 5, 5, ShapeKind::Polygon, FitFormula::F1, {kBox0}, &kBoxTable},
    {CellStyle::Hex, "Hex", 4, 55, 55, ShapeKind::Polygon, FitFormula::F3,
     {kHex0, kHex1, kHex2, kHex3}, &kHexTable},
    {CellStyle::OctagonBox, "Octagon-Box", 4, 55, 55, ShapeKind::Polygon, FitFormula::F3,
     {kOct0, kOct1, kOct2, kOct3}, &kOctTable},
    {CellStyle::Triangular, "Triangular", 2, 55, 55, ShapeKind::Polygon, FitFormula::F2,
     {kTri0, kTri1}, &kTriTable},
    {CellStyle::TrapezoidBox, "Trapezoid-Box", 5, 5, 5, ShapeKind::Polygon, FitFormula::F3,
     {kTrap0, kTrap1, kTrap2, kTrap3, kTrap4}, &kTrapTable},
    {CellStyle::QuadTriangle, "Quad-Triangle", 4, 5, 5, ShapeKind::Polygon, FitFormula::F3,
     {kQuad0, kQuad1, kQuad2, kQuad3}, &kQuadTable},
    {CellStyle::Circular, "CIRCULAR", 1, 0, 0, ShapeKind::Ring, FitFormula::None, {kRing0},
     &kRingTable},
};

}  // namespace

// Searches by number instead of indexing, so the table's order does not matter. An unknown number
// gives null, which IsAllowed takes as a refused style.
const StyleInfo* FindStyle(int style) {
    for (const StyleInfo& s : kStyles)
        if (s.style == style) return &s;
    return nullptr;
}

std::span<const StyleInfo> AllStyles() { return kStyles; }

// The row quotients expect a negative h, as CellsAfterLayout passes it. Neither w nor h may be 0,
// since these are integer divisions; that caller returns early when the scale is not above 0.
CellsOnPage FitCellsOnPage(FitFormula formula, int64_t w, int64_t h, int64_t x, int64_t y,
                           int64_t r) {
    CellsOnPage fit;
    switch (formula) {
        case FitFormula::F1:
            fit = {x / w, (r - y) / h};
            break;
        case FitFormula::F2:
            fit = {(x - w / 2) / w, (r - y) / h};
            break;
        case FitFormula::F3:
            // Keeps half a cell back on both axes. With h -400, y 10499 and r 0 the rows are
            // -10299 / -400, which is 25 where F1 gives 26.
            fit = {(x - w / 2) / w, (r - y - h / 2) / h};
            break;
        case FitFormula::None:
            break;
    }
    // A reserve larger than the page makes the row quotient negative: (1000 - 500) / -400 is -1,
    // which counts as 0.
    fit.columns = std::max<int64_t>(fit.columns, 0);
    fit.rows = std::max<int64_t>(fit.rows, 0);
    return fit;
}

int32_t FitCellLength(double length, int64_t count, int32_t extraHundredths) {
    // 10 cells with 5 extra hundredths divide by 10.05, so a length of 7999 gives 795; with 55
    // extra it gives 758.
    const double divisor = count + extraHundredths / 100.0;
    if (!(divisor > 0)) return 0;
    const double q = std::trunc(length / divisor);
    // Casting a double outside the int32 range is undefined behaviour, and the negated test
    // catches NaN as well. The callers read 0 as a cell that does not fit.
    if (!(q >= std::numeric_limits<int32_t>::min() && q <= std::numeric_limits<int32_t>::max()))
        return 0;
    return static_cast<int32_t>(q);
}

}  // namespace tarnwick
