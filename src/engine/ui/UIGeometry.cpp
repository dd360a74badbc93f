/*
 * Stateless helpers that cut triangle lists with half-planes, triangulate polygons and describe
 * circular sectors. The half-plane pairs written by SectorPieces have the form ClipTriangles
 * takes: clip once per pair and the pieces add up in the same output. ClipTriangles and
 * Triangulate append to their output and do not clear it first.
 */
#include "engine/ui/UIGeometry.h"

#include <cmath>

namespace engine::uigeom {

namespace {
ColorVertex Mix(const ColorVertex& a, const ColorVertex& b, float t) {
    ColorVertex v;
    v.p = a.p + (b.p - a.p) * t;
    v.c = Color(a.c.r + (b.c.r - a.c.r) * t, a.c.g + (b.c.g - a.c.g) * t, a.c.b + (b.c.b - a.c.b) * t,
                a.c.a + (b.c.a - a.c.a) * t);
    return v;
}

// Sutherland-Hodgman against one plane; a triangle clipped by a few planes stays small.
int ClipPoly(const ColorVertex* in, int n, const HalfPlane& hp, ColorVertex* out) {
    // Needs separate in and out buffers. Points exactly on the line count as inside.
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const ColorVertex& a = in[i];
        const ColorVertex& b = in[(i + 1) % n];
        float da = glm::dot(hp.normal, a.p) - hp.offset;
        float db = glm::dot(hp.normal, b.p) - hp.offset;
        if (da >= 0) out[m++] = a;
        // The two distances lie on different sides, so the divisor is never zero. With da = 3 and
        // db = -1 the cut is at t = 0.75 of the way from a to b.
        if ((da >= 0) != (db >= 0)) out[m++] = Mix(a, b, da / (da - db));
    }
    return m;
}

float Cross(Vector2 a, Vector2 b) {
    return a.x * b.y - a.y * b.x;
}
}  // namespace

void ClipTriangles(const std::vector<ColorVertex>& tris, const HalfPlane* planes, int planeCount,
                   std::vector<ColorVertex>& out) {
    // A triangle cut by k planes has at most 3 + k corners.
    constexpr int kMax = 32;
    ColorVertex bufA[kMax], bufB[kMax];
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
        int n = 3;
        bufA[0] = tris[t];
        bufA[1] = tris[t + 1];
        bufA[2] = tris[t + 2];
        ColorVertex* cur = bufA;
        ColorVertex* nxt = bufB;
        // One cut adds at most one corner to a convex polygon, so testing n + 1 keeps the writes
        // inside the buffer. The loop also ends once nothing is left.
        for (int p = 0; p < planeCount && n > 0 && n + 1 < kMax; ++p) {
            n = ClipPoly(cur, n, planes[p], nxt);
            std::swap(cur, nxt);
        }
        // A fan from corner 0 is enough because the clipped polygon stays convex. Slivers,
        // including those from repeated corners on a clip line, are dropped.
        for (int i = 1; i + 1 < n; ++i) {
            float area = Cross(cur[i].p - cur[0].p, cur[i + 1].p - cur[0].p);
            if (std::fabs(area) < 1e-12f) continue;
            out.push_back(cur[0]);
            out.push_back(cur[i]);
            out.push_back(cur[i + 1]);
        }
    }
}

bool Triangulate(const std::vector<Vector2>& poly, std::vector<int>& indices) {
    const int n = static_cast<int>(poly.size());
    if (n < 3) return false;
    float area = 0;
    // Sums to twice the signed area, positive for counter-clockwise input.
    for (int i = 0; i < n; ++i) area += Cross(poly[i], poly[(i + 1) % n]);
    if (std::fabs(area) < 1e-9f) return false;
    std::vector<int> v(n);
    // Only the visiting order is reversed; the values still index the caller's poly. A clockwise
    // square is visited as 3, 2, 1, 0.
    for (int i = 0; i < n; ++i) v[i] = area > 0 ? i : n - 1 - i;  // counter-clockwise order

    auto inside = [](Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
        return Cross(b - a, p - a) >= 0 && Cross(c - b, p - b) >= 0 && Cross(a - c, p - c) >= 0;
    };
    int guard = 0;
    // Each pass removes one vertex or returns, so the guard is only an upper bound.
    while (v.size() > 3 && guard++ < n * n) {
        const int m = static_cast<int>(v.size());
        bool clipped = false;
        for (int i = 0; i < m; ++i) {
            int ia = v[(i + m - 1) % m], ib = v[i], ic = v[(i + 1) % m];
            Vector2 a = poly[ia], b = poly[ib], c = poly[ic];
            float cr = Cross(b - a, c - b);
            if (cr <= 1e-12f) continue;  // reflex or flat corner
            bool ear = true;
            for (int j = 0; j < m && ear; ++j) {
                int k = v[j];
                if (k == ia || k == ib || k == ic) continue;
                // The inside test includes the edges, so another vertex at the same position as a
                // corner would otherwise block the ear.
                if (poly[k] == a || poly[k] == b || poly[k] == c) continue;
                if (inside(poly[k], a, b, c)) ear = false;
            }
            if (!ear) continue;
            indices.insert(indices.end(), {ia, ib, ic});
            v.erase(v.begin() + i);
            clipped = true;
            // The scan restarts because the erase has made m and the neighbour indices stale.
            break;
        }
        if (!clipped) {
            // Only flat corners left (collinear points): drop one and go on.
            bool dropped = false;
            for (int i = 0; i < m; ++i) {
                Vector2 a = poly[v[(i + m - 1) % m]], b = poly[v[i]], c = poly[v[(i + 1) % m]];
                if (std::fabs(Cross(b - a, c - b)) <= 1e-12f) {
                    v.erase(v.begin() + i);
                    dropped = true;
                    break;
                }
            }
            // Triangles found before this point stay in indices.
            if (!dropped) return false;  // self-intersecting
        }
    }
    if (v.size() == 3 && Cross(poly[v[1]] - poly[v[0]], poly[v[2]] - poly[v[1]]) > 1e-12f)
        indices.insert(indices.end(), {v[0], v[1], v[2]});
    return true;
}

int SectorPieces(Vector2 center, float a0, float a1, HalfPlane out[][2], int maxPieces) {
    float sweep = a1 - a0;
    if (sweep <= 1e-4f) return 0;
    if (sweep >= 360.0f - 1e-4f) return -1;
    int count = 0;
    float start = a0;
    while (sweep > 1e-4f && count < maxPieces) {
        // Two half-planes can bound at most a half turn, so wider sweeps are split. From 0 to 270
        // degrees the pieces are 0 to 180 and 180 to 270, and two rows of out are enough for any
        // sweep.
        float step = std::min(sweep, 180.0f);
        float s = start * Mathf::Deg2Rad, e = (start + step) * Mathf::Deg2Rad;
        Vector2 ds(std::cos(s), std::sin(s)), de(std::cos(e), std::sin(e));
        // Left of the start ray, right of the end ray.
        Vector2 ns(-ds.y, ds.x), ne(de.y, -de.x);
        out[count][0] = {ns, glm::dot(ns, center)};
        out[count][1] = {ne, glm::dot(ne, center)};
        ++count;
        start += step;
        sweep -= step;
    }
    return count;
}

float Area(const std::vector<ColorVertex>& tris) {
    // Absolute values keep triangles of opposite winding from cancelling; overlapping ones count
    // twice.
    float a = 0;
    for (size_t i = 0; i + 2 < tris.size(); i += 3)
        a += std::fabs(Cross(tris[i + 1].p - tris[i].p, tris[i + 2].p - tris[i].p)) * 0.5f;
    return a;
}

}  // namespace engine::uigeom
