/*
 * Holds triangle mesh data with its bounds and normals, and builds the stock shapes from it. A
 * shape function feeds corners or a profile to a Builder, which fixes the winding of each triangle
 * and hands the arrays to a new Mesh; Get keeps one finished mesh per primitive type. Vertices
 * must be set before triangles, because the indices are checked against the vertices present at
 * that moment. Setting vertices refreshes the bounds, but normals are recomputed on request or
 * derived at draw time when their count does not fit.
 */
#include "engine/graphics/Mesh.h"

#include <atomic>
#include <map>
#include <mutex>
#include <stdexcept>

namespace engine {

namespace {
std::atomic<uint64_t> nextMeshId{1};
}

// Bounds the eight transformed corners, since after a rotation any of them may be the outermost.
// The result encloses the turned box and can be larger: a unit cube turned 45 degrees about y gets
// x and z extents of about 0.707.
Bounds Bounds::Transformed(const Matrix4x4& m) const {
    Vector3 lo(1e30f), hi(-1e30f);
    for (int i = 0; i < 8; ++i) {
        // The bits of i pick the signs: i = 5 (binary 101) is +x, -y, +z.
        Vector3 corner = center + Vector3(i & 1 ? extents.x : -extents.x, i & 2 ? extents.y : -extents.y,
                                          i & 4 ? extents.z : -extents.z);
        // w = 1 lets the translation take part. There is no divide by the resulting w, so the
        // matrix should be affine.
        Vector3 p = Vector3(m * Vector4(corner, 1.0f));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    Bounds b;
    b.SetMinMax(lo, hi);
    return b;
}

Mesh::Mesh() : id_(nextMeshId++) {}
// A copy takes a fresh id, so the two meshes can be told apart when one is later edited.
Mesh::Mesh(const Mesh& o)
    : name(o.name), vertices_(o.vertices_), normals_(o.normals_), colors_(o.colors_), uv_(o.uv_),
      triangles_(o.triangles_), bounds_(o.bounds_), id_(nextMeshId++) {}

// Takes over the caller's buffer without copying elements. Existing triangles are not checked
// again here, so a shorter vertex list has to be followed by new triangles.
void Mesh::SetVertices(std::vector<Vector3>&& v) {
    vertices_ = std::move(v);
    RecalculateBounds();
    Touch();
}
// Copies into the buffer already held, so a mesh rebuilt with no more vertices than before needs
// no new allocation.
void Mesh::SetVertices(const std::vector<Vector3>& v) {
    vertices_.assign(v.begin(), v.end());
    RecalculateBounds();
    Touch();
}
// The count is not checked; DrawNormals passes over normals that do not match the vertices one to
// one.
void Mesh::SetNormals(std::vector<Vector3> n) {
    normals_ = std::move(n);
    Touch();
}
void Mesh::SetColors(std::vector<Color> c) {
    colors_ = std::move(c);
    Touch();
}
void Mesh::SetUV(std::vector<Vector2> uv) {
    uv_ = std::move(uv);
    Touch();
}
void Mesh::SetTriangles(std::vector<uint32_t> t) {
    if (t.size() % 3 != 0)
        throw std::invalid_argument("Mesh '" + name + "': the triangle index count (" + std::to_string(t.size()) +
                                    ") must be a multiple of 3");
    // Both checks run before the store, so a throw leaves the old triangles in place. With 4
    // vertices the highest valid index is 3.
    for (uint32_t i : t)
        if (i >= vertices_.size())
            throw std::out_of_range("Mesh '" + name + "': triangle index " + std::to_string(i) +
                                    " is out of range for " + std::to_string(vertices_.size()) +
                                    " vertices; set the vertices first");
    triangles_ = std::move(t);
    Touch();
}
void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    colors_.clear();
    uv_.clear();
    triangles_.clear();
    bounds_ = {};
    Touch();
}

void Mesh::RecalculateNormals() {
    std::vector<Vector3> n;
    ComputeNormals(n);
    normals_ = std::move(n);
    Touch();
}

// Returns either the mesh's own normals or `scratch`, so the result lives no longer than both, and
// reusing `scratch` overwrites it. Stored normals are judged by count alone: after moving
// vertices, call RecalculateNormals or they stay stale.
const std::vector<Vector3>& Mesh::DrawNormals(std::vector<Vector3>& scratch) const {
    if (normals_.size() == vertices_.size()) return normals_;
    ComputeNormals(scratch);
    return scratch;
}

void Mesh::ComputeNormals(std::vector<Vector3>& n) const {
    n.assign(vertices_.size(), Vector3(0));
    for (size_t i = 0; i + 2 < triangles_.size(); i += 3) {
        uint32_t a = triangles_[i], b = triangles_[i + 1], c = triangles_[i + 2];
        // Area-weighted: big faces dominate the shared vertices' shading.
        Vector3 f = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        // The cross product is left unnormalised, its length being twice the face's area: a right
        // triangle with legs of 2 adds a vector of length 4, one with legs of 1 adds length 1.
        n[a] += f;
        n[b] += f;
        n[c] += f;
    }
    for (auto& v : n) {
        // A vertex that no triangle uses, or whose faces cancel out, sums to about zero; it gets
        // straight up in place of a division by zero.
        float len = glm::length(v);
        v = len > 1e-12f ? v / len : Vector3(0, 1, 0);
    }
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = {};
        return;
    }
    // Starts from a real vertex and not from zero, which would stretch the box to the origin for a
    // mesh lying away from it.
    Vector3 lo = vertices_[0], hi = vertices_[0];
    for (auto& v : vertices_) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    bounds_.SetMinMax(lo, hi);
}

// ============================================================================ primitives
namespace Primitives {
namespace {

// Collects vertices and orients each triangle to face the way its vertex normals point, so
// the shape code below only has to say which vertices make a face.
struct Builder {
    // The first three arrays run in parallel, one entry per vertex; `t` holds indices into them,
    // three per triangle.
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<uint32_t> t;

    // `normal` may have any length but zero, since it is normalised here. The returned index is
    // what Tri and Quad take.
    uint32_t Add(const Vector3& p, const Vector3& normal, const Vector2& texcoord) {
        v.push_back(p);
        n.push_back(glm::normalize(normal));
        uv.push_back(texcoord);
        return static_cast<uint32_t>(v.size() - 1);
    }
    void Tri(uint32_t a, uint32_t b, uint32_t c) {
        // Compares the winding with the summed vertex normals. For (0,0,0), (1,0,0), (0,0,1) with
        // normals up, the cross product is (0,-1,0) and the dot product -3, so b and c swap and
        // the face points up.
        Vector3 face = glm::cross(v[b] - v[a], v[c] - v[a]);
        // Tests the squared length, so a cross product shorter than 1e-7 is dropped. It also keeps
        // a zero-length face out of the direction test below, where it has no side.
        if (glm::dot(face, face) < 1e-14f) return;  // degenerate (a pole or apex)
        if (glm::dot(face, n[a] + n[b] + n[c]) < 0) std::swap(b, c);
        t.insert(t.end(), {a, b, c});
    }
    // Corners go round the edge. Where two of them coincide at a pole, one half is dropped by Tri
    // and the other still closes the surface.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        Tri(a, b, c);
        Tri(a, c, d);
    }
    // A flat face from a convex polygon given in order around its edge.
    void Face(std::initializer_list<Vector3> corners, std::initializer_list<Vector2> uvs, const Vector3& normal) {
        // Corners are added anew for each face, so neighbouring faces share no vertices and edges
        // stay hard. `uvs` needs one entry per corner. The fan turns four corners into (0,1,2) and
        // (0,2,3).
        std::vector<uint32_t> idx;
        auto u = uvs.begin();
        for (auto& c : corners) idx.push_back(Add(c, normal, *u++));
        for (size_t i = 1; i + 1 < idx.size(); ++i) Tri(idx[0], idx[i], idx[i + 1]);
    }
    // A lathed surface: rows of rings from top to bottom, each (radius, y, normal in the
    // x/y profile plane); the seam column is duplicated for the texture.
    void Lathe(const std::vector<Vector3>& profile, const std::vector<Vector2>& profileNormals, int segments) {
        // Indices start after whatever the builder already holds, so a lathe can be combined with
        // other parts.
        uint32_t base = static_cast<uint32_t>(v.size());
        for (size_t r = 0; r < profile.size(); ++r) {
            // Runs to `segments` inclusive: the last column repeats the first one's position but
            // has u = 1 where the first has 0. The v below divides by the row count less one, so a
            // profile needs at least two rows.
            for (int s = 0; s <= segments; ++s) {
                float a = 2.0f * Mathf::PI * s / segments;
                float ca = std::cos(a), sa = std::sin(a);
                float radius = profile[r].x, y = profile[r].y;
                Vector2 pn = profileNormals[r];
                Add({radius * ca, y, radius * sa}, {pn.x * ca, pn.y, pn.x * sa},
                    {static_cast<float>(s) / segments, 1.0f - static_cast<float>(r) / (profile.size() - 1)});
            }
        }
        uint32_t row = segments + 1;
        for (size_t r = 0; r + 1 < profile.size(); ++r)
            for (int s = 0; s < segments; ++s) {
                // With 8 segments a row has 9 vertices; for r = 1, s = 2 the quad is base + 11,
                // 12, 21, 20.
                uint32_t a = base + static_cast<uint32_t>(r) * row + s;
                Quad(a, a + 1, a + row + 1, a + row);
            }
    }
    // A flat round cap at height y facing up (dir 1) or down (dir -1).
    void Cap(float radius, float y, float dir, int segments) {
        // The cap has its own rim vertices with vertical normals, so the edge to a side wall stays
        // sharp. Tri turns the fan to match `dir`.
        uint32_t c = Add({0, y, 0}, {0, dir, 0}, {0.5f, 0.5f});
        uint32_t first = static_cast<uint32_t>(v.size());
        for (int s = 0; s <= segments; ++s) {
            float a = 2.0f * Mathf::PI * s / segments;
            Add({radius * std::cos(a), y, radius * std::sin(a)}, {0, dir, 0},
                {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
        }
        for (int s = 0; s < segments; ++s) Tri(c, first + s, first + s + 1);
    }
    std::shared_ptr<Mesh> Finish(const char* name) {
        // Vertices go in before triangles because SetTriangles checks indices against them. The
        // arrays are moved out, so a builder is finished once.
        auto m = std::make_shared<Mesh>();
        m->name = name;
        m->SetVertices(std::move(v));
        m->SetNormals(std::move(n));
        m->SetUV(std::move(uv));
        m->SetTriangles(std::move(t));
        return m;
    }
};

int AtLeast(int v, int lo) { return v < lo ? lo : v; }

}  // namespace

// Six separate faces give 24 vertices and 12 triangles.
std::shared_ptr<Mesh> CreateBox(const Vector3& size) {
    Builder b;
    Vector3 h = size * 0.5f;
    const Vector2 u00{0, 0}, u10{1, 0}, u11{1, 1}, u01{0, 1};
    b.Face({{h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {h.x, -h.y, h.z}}, {u00, u01, u11, u10}, {1, 0, 0});
    b.Face({{-h.x, -h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, h.y, -h.z}, {-h.x, -h.y, -h.z}}, {u00, u01, u11, u10}, {-1, 0, 0});
    b.Face({{-h.x, h.y, -h.z}, {-h.x, h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, -h.z}}, {u00, u01, u11, u10}, {0, 1, 0});
    b.Face({{-h.x, -h.y, h.z}, {-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}}, {u00, u01, u11, u10}, {0, -1, 0});
    b.Face({{h.x, -h.y, h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, -h.y, h.z}}, {u00, u01, u11, u10}, {0, 0, 1});
    b.Face({{-h.x, -h.y, -h.z}, {-h.x, h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, -h.y, -h.z}}, {u00, u01, u11, u10}, {0, 0, -1});
    return b.Finish("Cube");
}

std::shared_ptr<Mesh> CreateSphere(float radius, int segments, int rings) {
    segments = AtLeast(segments, 3);
    rings = AtLeast(rings, 2);
    std::vector<Vector3> profile;
    std::vector<Vector2> normals;
    for (int r = 0; r <= rings; ++r) {
        // Latitude runs from the top pole to the bottom one: with 4 rings, 90, 45, 0, -45 and -90
        // degrees.
        float lat = Mathf::PI * 0.5f - Mathf::PI * r / rings;
        profile.push_back({radius * std::cos(lat), radius * std::sin(lat), 0});
        normals.push_back({std::cos(lat), std::sin(lat)});
    }
    Builder b;
    b.Lathe(profile, normals, segments);
    return b.Finish("Sphere");
}

std::shared_ptr<Mesh> CreateCapsule(float radius, float height, int segments, int capRings) {
    segments = AtLeast(segments, 3);
    capRings = AtLeast(capRings, 1);
    // `height` includes the caps, and this is half the straight part: radius 0.5 and height 2 give
    // 0.5, with poles at y = 1 and -1. A height under twice the radius is clamped, leaving a
    // sphere.
    float half = std::max(0.0f, height * 0.5f - radius);
    std::vector<Vector3> profile;
    std::vector<Vector2> normals;
    for (int r = 0; r <= capRings; ++r) {  // top cap, pole to equator
        float lat = Mathf::PI * 0.5f * (1.0f - static_cast<float>(r) / capRings);
        profile.push_back({radius * std::cos(lat), half + radius * std::sin(lat), 0});
        normals.push_back({std::cos(lat), std::sin(lat)});
    }
    // The equator appears a second time, lower down; the band between the two copies is the
    // straight wall. When `half` is 0 the copies coincide and Tri drops that band.
    for (int r = 0; r <= capRings; ++r) {  // bottom cap, equator to pole
        float lat = -Mathf::PI * 0.5f * static_cast<float>(r) / capRings;
        profile.push_back({radius * std::cos(lat), -half + radius * std::sin(lat), 0});
        normals.push_back({std::cos(lat), std::sin(lat)});
    }
    Builder b;
    b.Lathe(profile, normals, segments);
    return b.Finish("Capsule");
}

std::shared_ptr<Mesh> CreateCylinder(float radius, float height, int segments) {
    segments = AtLeast(segments, 3);
    float h = height * 0.5f;
    Builder b;
    // Two rows with level normals make the wall; the caps add their own rims.
    b.Lathe({{radius, h, 0}, {radius, -h, 0}}, {{1, 0}, {1, 0}}, segments);
    b.Cap(radius, h, 1, segments);
    b.Cap(radius, -h, -1, segments);
    return b.Finish("Cylinder");
}

// The base is centred at y = -height / 2. Height and radius trade places in the side normal, which
// makes it perpendicular to the slope: radius 3 and height 4 give (0.8, 0.6).
std::shared_ptr<Mesh> CreateCone(float radius, float height, int segments) {
    segments = AtLeast(segments, 3);
    float h = height * 0.5f;
    Builder b;
    // Side normals lean up by the slope; the apex gets one vertex per face so each face
    // keeps its own normal there.
    Vector2 sideN = glm::normalize(Vector2(height, radius));
    for (int s = 0; s < segments; ++s) {
        float a0 = 2.0f * Mathf::PI * s / segments, a1 = 2.0f * Mathf::PI * (s + 1) / segments;
        // The apex normal points through the middle of its face: with 4 segments the first face
        // spans 0 to 90 degrees, so its apex uses 45.
        float am = (a0 + a1) * 0.5f;
        uint32_t apex = b.Add({0, h, 0}, {sideN.x * std::cos(am), sideN.y, sideN.x * std::sin(am)},
                              {(s + 0.5f) / segments, 1});
        uint32_t p0 = b.Add({radius * std::cos(a0), -h, radius * std::sin(a0)},
                            {sideN.x * std::cos(a0), sideN.y, sideN.x * std::sin(a0)}, {static_cast<float>(s) / segments, 0});
        uint32_t p1 = b.Add({radius * std::cos(a1), -h, radius * std::sin(a1)},
                            {sideN.x * std::cos(a1), sideN.y, sideN.x * std::sin(a1)},
                            {static_cast<float>(s + 1) / segments, 0});
        b.Tri(apex, p0, p1);
    }
    b.Cap(radius, -h, -1, segments);
    return b.Finish("Cone");
}

std::shared_ptr<Mesh> CreatePlane(float width, float depth, int subdivisions) {
    subdivisions = AtLeast(subdivisions, 1);
    Builder b;
    int row = subdivisions + 1;
    for (int z = 0; z <= subdivisions; ++z)
        for (int x = 0; x <= subdivisions; ++x) {
            float u = static_cast<float>(x) / subdivisions, w = static_cast<float>(z) / subdivisions;
            b.Add({(u - 0.5f) * width, 0, (w - 0.5f) * depth}, {0, 1, 0}, {u, w});
        }
    for (int z = 0; z < subdivisions; ++z)
        for (int x = 0; x < subdivisions; ++x) {
            // With 2 subdivisions a row has 3 vertices, so cell x = 1, z = 1 joins 4, 5, 8 and 7.
            uint32_t a = z * row + x;
            b.Quad(a, a + 1, a + row + 1, a + row);
        }
    return b.Finish("Plane");
}

std::shared_ptr<Mesh> CreateQuad(float width, float height) {
    Builder b;
    float w = width * 0.5f, h = height * 0.5f;
    // Faces -z. The corners are listed the other way round, and Tri flips them to match the
    // normal.
    b.Face({{-w, -h, 0}, {w, -h, 0}, {w, h, 0}, {-w, h, 0}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {0, 0, -1});
    return b.Finish("Quad");
}

std::shared_ptr<Mesh> CreateDisc(float radius, int segments) {
    Builder b;
    b.Cap(radius, 0, 1, AtLeast(segments, 3));
    return b.Finish("Disc");
}

std::shared_ptr<Mesh> CreateWedge(const Vector3& size) {
    Builder b;
    Vector3 h = size * 0.5f;
    const Vector2 u00{0, 0}, u10{1, 0}, u11{1, 1}, u01{0, 1};
    // Bottom, back wall, slope, and the two triangular sides.
    b.Face({{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {-h.x, -h.y, h.z}}, {u00, u10, u11, u01}, {0, -1, 0});
    b.Face({{-h.x, -h.y, h.z}, {h.x, -h.y, h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}}, {u00, u10, u11, u01}, {0, 0, 1});
    // Perpendicular to the ramp, which climbs size.y over a run of size.z towards +z: size (1, 3,
    // 4) gives (0, 0.8, -0.6).
    Vector3 slope = glm::normalize(Vector3(0, size.z, -size.y));
    b.Face({{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}}, {u00, u10, u11, u01}, slope);
    b.Face({{h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {h.x, h.y, h.z}}, {u00, u10, u11}, {1, 0, 0});
    b.Face({{-h.x, -h.y, -h.z}, {-h.x, -h.y, h.z}, {-h.x, h.y, h.z}}, {u00, u10, u11}, {-1, 0, 0});
    return b.Finish("Wedge");
}

std::optional<PrimitiveType> Parse(const std::string& name) {
    // "Box" is accepted as a second name for the cube.
    if (name == "Box") return PrimitiveType::Cube;
    return EnumParse<PrimitiveType>(name);
}

// Callers share one mesh per type, so editing the result changes it for everyone; copy it first.
std::shared_ptr<Mesh> Get(PrimitiveType type) {
    static std::mutex mutex;
    static std::map<PrimitiveType, std::shared_ptr<Mesh>> cache;
    // Held while building too, so two threads asking for the same type cannot both create it.
    std::lock_guard<std::mutex> lock(mutex);
    // A first request inserts a null entry, which the switch then fills through the reference.
    auto& m = cache[type];
    if (m) return m;
    switch (type) {
        case PrimitiveType::Cube: m = CreateBox({1, 1, 1}); break;
        case PrimitiveType::Sphere: m = CreateSphere(0.5f); break;
        case PrimitiveType::Capsule: m = CreateCapsule(0.5f, 2.0f); break;
        case PrimitiveType::Cylinder: m = CreateCylinder(0.5f, 2.0f); break;
        case PrimitiveType::Plane: m = CreatePlane(10, 10); break;
        case PrimitiveType::Quad: m = CreateQuad(1, 1); break;
        case PrimitiveType::Disc: m = CreateDisc(0.5f); break;
        case PrimitiveType::Cone: m = CreateCone(0.5f, 1.0f); break;
        case PrimitiveType::Wedge: m = CreateWedge({1, 1, 1}); break;
    }
    if (m) m->name = EnumName(type);
    return m;
}

}  // namespace Primitives
}  // namespace engine
