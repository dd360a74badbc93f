#pragma once
// The navmesh build pipeline (internal to the nav module): walkable triangles and obstacle
// footprints in, Detour tile data out.
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine::nav_detail {

struct BuildSettings {
    float cellSize = 0.2f;
    float cellHeight = 0.0625f;
    float agentRadius = 0.4f;
    float agentHeight = 1.2f;
    float maxSlope = 45.0f;
    float stepHeight = 0.3f;
    float minRegionArea = 1.0f;  // square metres; smaller islands are dropped
    int tileLayer = 0;
};

struct BuildInput {
    std::vector<Vector3> verts;
    std::vector<int> tris;
    // One point set per obstacle; its footprint is their convex hull seen from above.
    std::vector<std::vector<Vector3>> obstacles;
};

struct BuildResult {
    unsigned char* data = nullptr;  // Detour tile data (dtAlloc'd); the caller owns it
    int size = 0;
    int polyCount = 0;
    std::string error;
    bool badSettings = false;  // the error is in the settings, not the geometry
};

BuildResult BuildTileData(const BuildInput& input, const BuildSettings& settings);
void FreeTileData(unsigned char* data);

// Convex hull of points projected on the xz plane, counter-clockwise seen from above.
std::vector<Vector2> ConvexHullXZ(std::vector<Vector2> pts);

}  // namespace engine::nav_detail
