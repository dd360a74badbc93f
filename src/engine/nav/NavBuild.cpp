/*
 * Builds Detour tile data from triangles and obstacle point sets. BuildTileData checks settings
 * and indices, voxelises the triangles with Recast, filters and erodes the walkable surface,
 * carves the obstacles out, then goes through regions, contours and polygons to the final data.
 * The stages build on each other, so their order is fixed, and a failure returns early with error
 * set. On success the caller owns the buffer and hands it to FreeTileData.
 */
#include "engine/nav/NavBuild.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace engine::nav_detail {

namespace {

// These deleters pair each Recast object with its own free function, so the early returns in
// BuildTileData release whatever was built so far.
struct HfDel {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct ChfDel {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct CsetDel {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PmeshDel {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DmeshDel {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// The largest heightfield we agree to allocate (cells); beyond it the cell size is wrong.
constexpr long kMaxCells = 4096L * 4096L;
// Detour's default query filter skips polygons whose flags are 0, so walkable ones need at least
// one bit.
constexpr unsigned short kWalkableFlag = 1;

std::string Fmt(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// Returns an empty string when the settings pass. The tests are written as !(x > 0) rather than x
// <= 0 so that NaN, which fails both comparisons, is rejected too.
std::string CheckSettings(const BuildSettings& s) {
    if (!(s.cellSize > 0.0f)) return "cellSize must be above 0 (got " + Fmt(s.cellSize) + ")";
    if (!(s.cellHeight > 0.0f)) return "cell height must be above 0";
    if (!(s.agentHeight > 0.0f)) return "agentHeight must be above 0 (got " + Fmt(s.agentHeight) + ")";
    if (!(s.agentRadius >= 0.0f)) return "agentRadius must not be negative (got " + Fmt(s.agentRadius) + ")";
    if (!(s.stepHeight >= 0.0f)) return "stepHeight must not be negative (got " + Fmt(s.stepHeight) + ")";
    if (!(s.maxSlope >= 0.0f && s.maxSlope < 90.0f))
        return "maxSlope must be in [0, 90) degrees (got " + Fmt(s.maxSlope) + ")";
    return {};
}

}  // namespace

// Monotone chain: sort by x then z (held in Vector2's y), build one side of the hull left to
// right, then the other right to left. Fewer than three distinct points come back merely sorted,
// and points on one line reduce to their two ends, so callers must check the size.
std::vector<Vector2> ConvexHullXZ(std::vector<Vector2> pts) {
    std::sort(pts.begin(), pts.end(),
              [](const Vector2& a, const Vector2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
    if (pts.size() < 3) return pts;
    auto cross = [](const Vector2& o, const Vector2& a, const Vector2& b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    std::vector<Vector2> hull(2 * pts.size());
    size_t k = 0;
    // A cross product of 0 or less means no left turn, so the middle point is dropped, collinear
    // ones included.
    for (size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    for (size_t i = pts.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    // The second pass ends on the starting point again, so the last entry is a duplicate.
    hull.resize(k - 1);
    return hull;
}

// Must be dtFree, the counterpart of the allocator Detour used for the block.
void FreeTileData(unsigned char* data) {
    if (data) dtFree(data);
}

BuildResult BuildTileData(const BuildInput& in, const BuildSettings& s) {
    BuildResult r;
    if (std::string bad = CheckSettings(s); !bad.empty()) {
        r.error = bad;
        r.badSettings = true;
        return r;
    }
    const int nt = static_cast<int>(in.tris.size() / 3);
    const int nv = static_cast<int>(in.verts.size());
    if (nt == 0) {
        r.error = "no walkable geometry (add a NavGeometrySource, e.g. NavBoxSource, under the surface)";
        return r;
    }
    // With at least one triangle present, this also proves that verts is not empty, as taking
    // &in.verts[0] below requires.
    for (int i : in.tris)
        if (i < 0 || i >= nv) {
            r.error = "a geometry source gave a triangle index outside its vertices";
            return r;
        }

    const float cs = s.cellSize, ch = s.cellHeight;
    const float* verts = &in.verts[0].x;
    float bmin[3], bmax[3];
    rcCalcBounds(verts, nv, bmin, bmax);
    bmax[1] += s.agentHeight;
    int w = 0, h = 0;
    rcCalcGridSize(bmin, bmax, cs, &w, &h);
    if (static_cast<long>(w) * h > kMaxCells) {
        r.error =
            "the walkable area is " + std::to_string(w) + "x" + std::to_string(h) + " cells; raise cellSize";
        r.badSettings = true;
        return r;
    }
    // Geometry narrower than half a cell rounds to 0 cells; the grid needs at least one each way.
    w = std::max(w, 1);
    h = std::max(h, 1);

    // Rounded to the cautious side in voxels: height and radius up, climb down. With the defaults,
    // 1.2 / 0.0625 = 19.2 gives 20, 0.3 / 0.0625 = 4.8 gives 4, and 0.4 / 0.2 gives 2.
    const int walkableHeight = static_cast<int>(std::ceil(s.agentHeight / ch));
    const int walkableClimb = static_cast<int>(std::floor(s.stepHeight / ch));
    const int walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cs));

    rcContext ctx(false);
    std::unique_ptr<rcHeightfield, HfDel> hf(rcAllocHeightfield());
    if (!hf || !rcCreateHeightfield(&ctx, *hf, w, h, bmin, bmax, cs, ch)) {
        r.error = "out of memory for the heightfield";
        return r;
    }
    // Triangles start as unwalkable; only those facing up within maxSlope get marked, so the
    // winding of the input matters.
    std::vector<unsigned char> areas(nt, RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, s.maxSlope, verts, nv, in.tris.data(), nt, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts, nv, in.tris.data(), areas.data(), nt, *hf, walkableClimb)) {
        r.error = "rasterising the geometry failed";
        return r;
    }
    rcFilterLowHangingWalkableObstacles(&ctx, walkableClimb, *hf);
    rcFilterLedgeSpans(&ctx, walkableHeight, walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, walkableHeight, *hf);

    std::unique_ptr<rcCompactHeightfield, ChfDel> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, walkableHeight, walkableClimb, *hf, *chf)) {
        r.error = "building the compact heightfield failed";
        return r;
    }
    hf.reset();
    // Runs before the obstacles are carved, because their footprints already include the radius
    // and would be widened twice.
    if (!rcErodeWalkableArea(&ctx, walkableRadius, *chf)) {
        r.error = "eroding the walkable area failed";
        return r;
    }

    // Obstacles are carved rather than rasterised: a hollow box would otherwise leave
    // walkable floor inside it. The footprint grows by the agent radius (a circumscribed
    // octagon around each hull corner), and an agent standing below the obstacle's top but
    // tall enough to reach its bottom is blocked too.
    const float grow = s.agentRadius / std::cos(Mathf::PI / 8);
    for (const auto& ob : in.obstacles) {
        if (ob.empty()) continue;
        float ymin = ob[0].y, ymax = ob[0].y;
        std::vector<Vector2> pts;
        for (const auto& p : ob) {
            ymin = std::min(ymin, p.y);
            ymax = std::max(ymax, p.y);
            for (int k = 0; k < 8; ++k) {
                // The half step turns the octagon's flat sides towards the axes. Its corners lie
                // at radius / cos(22.5 degrees), which puts the sides one radius away: 0.4 gives
                // corners at about 0.433.
                float a = (k + 0.5f) * Mathf::PI / 4;
                pts.push_back(Vector2(p.x + grow * std::cos(a), p.z + grow * std::sin(a)));
            }
        }
        std::vector<Vector2> hull = ConvexHullXZ(std::move(pts));
        // With radius 0 the eight points coincide, so a flat obstacle's hull can collapse to a
        // line with no area to carve.
        if (hull.size() < 3) continue;
        std::vector<float> poly;
        for (const auto& q : hull) poly.insert(poly.end(), {q.x, 0.0f, q.y});
        // The lower bound catches floors the obstacle hangs over: a bottom at 2.0 and agentHeight
        // 1.2 block floors from 0.8 up to the top.
        rcMarkConvexPolyArea(&ctx, poly.data(), static_cast<int>(hull.size()), ymin - s.agentHeight, ymax,
                             RC_NULL_AREA, *chf);
    }

    if (!rcBuildDistanceField(&ctx, *chf)) {
        r.error = "building the distance field failed";
        return r;
    }
    const int minRegion = static_cast<int>(s.minRegionArea / (cs * cs));
    const int mergeRegion = 400;
    if (!rcBuildRegions(&ctx, *chf, 0, minRegion, mergeRegion)) {
        r.error = "building regions failed";
        return r;
    }
    std::unique_ptr<rcContourSet, CsetDel> cset(rcAllocContourSet());
    // Edges stray at most a cell from the voxel outline (Recast's usual 1.3 lets them cut
    // noticeably into the clearance around obstacles).
    if (!cset ||
        !rcBuildContours(&ctx, *chf, 1.0f, static_cast<int>(12.0f / cs), *cset, RC_CONTOUR_TESS_WALL_EDGES)) {
        r.error = "building contours failed";
        return r;
    }
    std::unique_ptr<rcPolyMesh, PmeshDel> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, DT_VERTS_PER_POLYGON, *pmesh)) {
        r.error = "building the polygon mesh failed";
        return r;
    }
    std::unique_ptr<rcPolyMeshDetail, DmeshDel> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cs * 6.0f, ch, *dmesh)) {
        r.error = "building the detail mesh failed";
        return r;
    }
    if (pmesh->npolys == 0) {
        r.error =
            "nothing is walkable: the geometry is too steep, too low, too small or covered by obstacles";
        return r;
    }
    // Detour indexes vertices with 16 bits and rejects 0xffff or more; checking here gives a
    // clearer message.
    if (pmesh->nverts >= 0xffff) {
        r.error = "the navmesh has too many vertices; raise cellSize";
        return r;
    }
    for (int i = 0; i < pmesh->npolys; ++i)
        pmesh->flags[i] = pmesh->areas[i] != RC_NULL_AREA ? kWalkableFlag : 0;
    // Voxels round a floor's height up by one step; take it back so round heights are exact.
    pmesh->bmin[1] -= ch;
    // Polygon vertices are stored as grid steps from bmin, so shifting the bounds shifts them all;
    // the detail vertices below are absolute and are moved one by one.
    pmesh->bmax[1] -= ch;
    for (int i = 0; i < dmesh->nverts; ++i) dmesh->verts[i * 3 + 1] -= ch;

    dtNavMeshCreateParams p{};
    p.verts = pmesh->verts;
    p.vertCount = pmesh->nverts;
    p.polys = pmesh->polys;
    p.polyAreas = pmesh->areas;
    p.polyFlags = pmesh->flags;
    p.polyCount = pmesh->npolys;
    p.nvp = pmesh->nvp;
    p.detailMeshes = dmesh->meshes;
    p.detailVerts = dmesh->verts;
    p.detailVertsCount = dmesh->nverts;
    p.detailTris = dmesh->tris;
    p.detailTriCount = dmesh->ntris;
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.stepHeight;
    p.tileX = 0;
    p.tileY = 0;
    p.tileLayer = s.tileLayer;
    rcVcopy(p.bmin, pmesh->bmin);
    rcVcopy(p.bmax, pmesh->bmax);
    p.cs = cs;
    p.ch = ch;
    p.buildBvTree = true;
    // Copies everything into one dtAlloc'd block, so the Recast meshes can be freed on return.
    if (!dtCreateNavMeshData(&p, &r.data, &r.size)) {
        r.error = "creating the Detour data failed";
        return r;
    }
    r.polyCount = pmesh->npolys;
    return r;
}

}  // namespace engine::nav_detail
