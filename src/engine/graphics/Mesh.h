#pragma once
// Triangle meshes built at run time, and the primitive shapes the game's low-poly look is
// made of. Conventions follow the component-engine world: y up, z forward, left-handed, and
// a triangle (a, b, c) faces the side that cross(b - a, c - a) points to.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/Enum.h"
#include "engine/core/Math.h"

namespace engine {

struct Bounds {
    Vector3 center{0, 0, 0};
    Vector3 extents{0, 0, 0};  // half the size

    Bounds() = default;
    Bounds(const Vector3& c, const Vector3& size) : center(c), extents(size * 0.5f) {}
    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    void SetMinMax(const Vector3& lo, const Vector3& hi) {
        center = (lo + hi) * 0.5f;
        extents = (hi - lo) * 0.5f;
    }
    void Encapsulate(const Vector3& p) { SetMinMax(glm::min(min(), p), glm::max(max(), p)); }
    bool Contains(const Vector3& p) const {
        Vector3 d = glm::abs(p - center);
        return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
    }
    // The axis-aligned box around this box after a transform.
    Bounds Transformed(const Matrix4x4& m) const;
};

class Mesh {
public:
    Mesh();
    // A copy is a new mesh (own id) with the same data.
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh&) = delete;

    std::string name;

    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<Vector3>& normals() const { return normals_; }
    const std::vector<Color>& colors() const { return colors_; }
    const std::vector<Vector2>& uv() const { return uv_; }
    const std::vector<uint32_t>& triangles() const { return triangles_; }
    int vertexCount() const { return static_cast<int>(vertices_.size()); }

    // Setting vertices recomputes the bounds. Normals, colours and uv must be empty or one
    // per vertex when drawn; triangle indices must be below the vertex count (throws if not).
    void SetVertices(std::vector<Vector3>&& v);
    // Copies into the vertices kept: a mesh rewritten every frame allocates nothing.
    void SetVertices(const std::vector<Vector3>& v);
    void SetNormals(std::vector<Vector3> n);
    void SetColors(std::vector<Color> c);
    void SetUV(std::vector<Vector2> uv);
    void SetTriangles(std::vector<uint32_t> t);
    void Clear();

    void RecalculateNormals();
    void RecalculateBounds();
    // The normals to draw with: the mesh's own when it has one per vertex, else ones computed
    // from its faces into `scratch` (the mesh is left as it is).
    const std::vector<Vector3>& DrawNormals(std::vector<Vector3>& scratch) const;
    const Bounds& bounds() const { return bounds_; }

    // Process-unique id, and a counter bumped by every change: lets a renderer keep uploaded
    // buffers until the mesh changes.
    uint64_t id() const { return id_; }
    uint64_t version() const { return version_; }

private:
    void Touch() { ++version_; }
    void ComputeNormals(std::vector<Vector3>& n) const;
    std::vector<Vector3> vertices_, normals_;
    std::vector<Color> colors_;
    std::vector<Vector2> uv_;
    std::vector<uint32_t> triangles_;
    Bounds bounds_;
    uint64_t id_;
    uint64_t version_ = 1;
};

ENGINE_ENUM(PrimitiveType, Cube = 0, Sphere, Capsule, Cylinder, Plane, Quad, Disc, Cone, Wedge)

// Unit-sized primitives shared by every renderer that names one. Never modify a shared
// primitive: copy it (std::make_shared<Mesh>(*mesh)) first.
//   Cube 1x1x1, Sphere diameter 1, Capsule 1 wide and 2 tall, Cylinder diameter 1 and 2 tall,
//   Cone diameter 1 and 1 tall, all centred on the origin; Plane 10x10 on XZ facing up;
//   Quad 1x1 on XY facing -z; Disc diameter 1 on XZ facing up; Wedge a 1x1x1 ramp rising
//   toward +z.
namespace Primitives {
std::shared_ptr<Mesh> Get(PrimitiveType type);
// By name ("Cube", "Sphere", ...); also accepts "Box" for Cube. nullopt for unknown names.
std::optional<PrimitiveType> Parse(const std::string& name);

std::shared_ptr<Mesh> CreateBox(const Vector3& size);
std::shared_ptr<Mesh> CreateSphere(float radius, int segments = 20, int rings = 12);
std::shared_ptr<Mesh> CreateCapsule(float radius, float height, int segments = 20, int capRings = 6);
std::shared_ptr<Mesh> CreateCylinder(float radius, float height, int segments = 20);
std::shared_ptr<Mesh> CreateCone(float radius, float height, int segments = 20);
std::shared_ptr<Mesh> CreatePlane(float width, float depth, int subdivisions = 10);
std::shared_ptr<Mesh> CreateQuad(float width, float height);
std::shared_ptr<Mesh> CreateDisc(float radius, int segments = 24);
std::shared_ptr<Mesh> CreateWedge(const Vector3& size);
}  // namespace Primitives

}  // namespace engine
