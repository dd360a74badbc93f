#pragma once
// Geometry helpers of the UI: clipping triangle lists by half-planes, ear-clipping polygons.
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct ColorVertex {
    Vector2 p{0, 0};
    Color c;
};

// The side of a line that is kept: points with dot(normal, p) >= offset.
struct HalfPlane {
    Vector2 normal{1, 0};
    float offset = 0;
};

namespace uigeom {

// Clips every triangle of `tris` (three vertices each) to the intersection of `planes` and
// appends the surviving pieces, re-triangulated, to `out`. Colours are interpolated.
void ClipTriangles(const std::vector<ColorVertex>& tris, const HalfPlane* planes, int planeCount,
                   std::vector<ColorVertex>& out);

// Triangulates a simple polygon (either winding) into index triples; false when it is
// degenerate (fewer than three points or no area).
bool Triangulate(const std::vector<Vector2>& poly, std::vector<int>& indices);

// The half-plane pieces (each convex, at most 180 degrees) of the circular sector around
// `center` from angle a0 to a1 degrees, counter-clockwise (a1 >= a0). Each piece has two
// planes; returns the number of pieces written (0 for an empty sector, -1 for a full turn).
int SectorPieces(Vector2 center, float a0Deg, float a1Deg, HalfPlane out[][2], int maxPieces);

// Total area of a triangle list (three vertices each).
float Area(const std::vector<ColorVertex>& tris);

}  // namespace uigeom
}  // namespace engine
