/*
 * Bakes the plain, enabled mesh renderers under a root into a few merged meshes. Merge filters the
 * renderers and appends each one's geometry to the Part for its key, with the material's tint and
 * gradient multiplied into the vertex colours. It then makes one object per Part and finally tells
 * GraphicsSystem which renderers were taken in. Positions are stored in the root's local space,
 * because the new objects are created under the root.
 */
#include "engine/graphics/StaticBatch.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/graphics/GraphicsSystem.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Renderer.h"

namespace engine {

namespace {

const std::string kColor = "_Color", kTop = "_TopColor", kBottom = "_BottomColor", kFlash = "_Flash",
                  kHit = "_HitIntensity", kGray = "_GrayScale", kBaseMap = "_BaseMap";

// Drawn as a plain colour with no effect on top: what a merged mesh can carry in its vertices.
bool Plain(const Material& m) {
    if (m.transparent) return false;
    // A 1x1 texture is a single colour, which Merge can multiply into the tint; a larger one would
    // need texture coordinates, and a Part keeps none.
    if (auto tex = m.EffectiveTexture(kBaseMap, nullptr); tex && (tex->width() != 1 || tex->height() != 1))
        return false;
    return m.EffectiveFloat(kFlash, nullptr) == 1.0f && m.EffectiveFloat(kHit, nullptr) == 0.0f &&
           m.EffectiveFloat(kGray, nullptr) == 0.0f;
}

}  // namespace

int StaticBatch::Merge(GameObject& root, float cellSize) {
    World& world = *root.world();
    auto* graphics = world.FindSystem<GraphicsSystem>();
    if (!graphics || !graphics->batchMesh) return 0;
    const float cell = cellSize > 0 ? cellSize : 24;
    const Matrix4x4 toLocal = glm::inverse(root.transform()->localToWorldMatrix());

    struct Part {
        std::vector<Vector3> v, n;
        std::vector<Color> c;
        std::vector<uint32_t> t;
    };
    // cell x, cell z, lit, two-sided, layer
    std::map<std::tuple<int, int, bool, bool, int>, Part> parts;
    std::vector<MeshRenderer*> taken;
    for (MeshRenderer* r : root.GetComponentsInChildren<MeshRenderer>()) {
        // A property block overrides the material for one renderer, while a merged mesh has one
        // material for all its sources, so these stay separate.
        if (!r->isActiveAndEnabled() || r->HasPropertyBlock()) continue;
        const std::shared_ptr<Mesh>& source = r->drawnMesh();
        if (!source || source->triangles().empty()) continue;
        const Material& mat = r->drawnMaterial();
        if (!Plain(mat)) continue;
        const Matrix4x4& placed = r->transform()->localToWorldMatrix();
        const glm::mat3 w3(placed);
        // The columns of w3 are the object's scaled axes, so the longest gives the largest scale:
        // 3 for scales of 1, 3 and 2. Multiplied by the length of the extents, it gives batchMesh
        // the mesh's radius in world units.
        const float scale = std::sqrt(std::max({glm::dot(w3[0], w3[0]), glm::dot(w3[1], w3[1]), glm::dot(w3[2], w3[2])}));
        const std::shared_ptr<Mesh> mesh = graphics->batchMesh(source, glm::length(source->bounds().extents) * scale);
        const Matrix4x4 m = toLocal * placed;
        // Normals need the inverse transpose: under a non-uniform scale the plain matrix would
        // tilt them off the surface.
        const glm::mat3 m3(m), normalMat = glm::transpose(glm::inverse(m3));
        const Vector3 centre = Vector3(placed * Vector4(source->bounds().center, 1));
        // The centre decides the cell, so a mesh goes whole into one cell even when it crosses a
        // border. With a cell of 24, x = -5 gives -1 and x = 5 gives 0; without floor the cast
        // would round both to 0 and make the cells around the origin double width.
        auto key = std::tuple(static_cast<int>(std::floor(centre.x / cell)), static_cast<int>(std::floor(centre.z / cell)),
                              mat.shader == MaterialShader::Lit, mat.doubleSided, r->gameObject()->layer());
        Part& p = parts[key];

        Color tint = mat.EffectiveColor(kColor, nullptr);
        if (auto tex = mat.EffectiveTexture(kBaseMap, nullptr)) {
            const auto& px = tex->rgba();
            tint = Color(tint.r * px[0] / 255.0f, tint.g * px[1] / 255.0f, tint.b * px[2] / 255.0f, tint.a * px[3] / 255.0f);
        }
        const bool gradient = mat.shader == MaterialShader::Gradient;
        const Color top = mat.EffectiveColor(kTop, nullptr), bottom = mat.EffectiveColor(kBottom, nullptr);
        // The lower limit on span keeps the gradient from dividing by zero on a flat mesh.
        const float lo = mesh->bounds().min().y, span = std::max(mesh->bounds().max().y - lo, 1e-5f);

        const auto& verts = mesh->vertices();
        std::vector<Vector3> computed;
        const std::vector<Vector3>* normals = &mesh->DrawNormals(computed);
        const auto& colors = mesh->colors();
        // Source indices count from the mesh's own first vertex, so they are shifted past those
        // already in the Part: with 100 vertices there, index 2 becomes 102.
        const uint32_t first = static_cast<uint32_t>(p.v.size());
        for (size_t i = 0; i < verts.size(); ++i) {
            p.v.push_back(Vector3(m * Vector4(verts[i], 1)));
            p.n.push_back(glm::normalize(normalMat * (*normals)[i]));
            Color c = i < colors.size() ? colors[i] : Color::White();
            c = Color(c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a);
            if (gradient) {
                // g runs from 0 at the mesh's lowest point to 1 at its highest, measured before
                // the transform, so a rotated object keeps its gradient.
                const float g = std::clamp((verts[i].y - lo) / span, 0.0f, 1.0f);
                c = Color(c.r * (bottom.r + (top.r - bottom.r) * g), c.g * (bottom.g + (top.g - bottom.g) * g),
                          c.b * (bottom.b + (top.b - bottom.b) * g), c.a * (bottom.a + (top.a - bottom.a) * g));
            }
            p.c.push_back(c);
        }
        // A mirrored transform turns the winding around; the merged mesh is drawn unmirrored.
        const bool mirrored = glm::determinant(m3) < 0;
        const auto& tri = mesh->triangles();
        for (size_t i = 0; i + 2 < tri.size(); i += 3) {
            p.t.push_back(first + tri[i]);
            p.t.push_back(first + tri[mirrored ? i + 2 : i + 1]);
            p.t.push_back(first + tri[mirrored ? i + 1 : i + 2]);
        }
        taken.push_back(r);
    }
    if (taken.empty()) return 0;

    size_t vertices = 0;
    for (auto& [key, p] : parts) {
        vertices += p.v.size();
        GameObject* go = world.CreateGameObject("StaticBatch", root.transform());
        go->setLayer(std::get<4>(key));
        auto mesh = std::make_shared<Mesh>();
        mesh->name = "StaticBatch";
        mesh->SetVertices(std::move(p.v));
        mesh->SetNormals(std::move(p.n));
        mesh->SetColors(std::move(p.c));
        mesh->SetTriangles(std::move(p.t));
        go->AddComponent<MeshFilter>()->setMesh(std::move(mesh));
        auto* r = go->AddComponent<MeshRenderer>();
        // No colour is set on this material because tint and gradient are already in the vertices.
        // That is also why a Gradient source can end up Unlit here.
        auto mat = std::make_shared<Material>(std::get<2>(key) ? MaterialShader::Lit : MaterialShader::Unlit);
        mat->name = "StaticBatch";
        mat->doubleSided = std::get<3>(key);
        r->setSharedMaterial(std::move(mat));
        // The blobs still come from the renderers merged.
        r->castShadows = false;
        r->receiveShadows = false;
    }
    for (MeshRenderer* r : taken) graphics->SetBatched(r);
    Debug::LogDebug(root.name + ": " + std::to_string(taken.size()) + " renderers merged into " +
                    std::to_string(parts.size()) + " meshes of " + std::to_string(vertices) + " vertices");
    return static_cast<int>(taken.size());
}

}  // namespace engine
