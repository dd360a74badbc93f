#pragma once
// What is drawn: renderers with their materials, and the mesh a MeshRenderer draws.
//
// Prefab fields:
//   "MeshFilter":   { "mesh": "Cube" }            a primitive by name (see Primitives)
//   "MeshRenderer": { "material": "@Materials/Ground", "castShadows": true }
//                   or "materials": ["@Materials/A", "@Materials/B"] (one per sub-mesh;
//                   the meshes here have one, so the first is drawn)
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/Reflection.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"

namespace engine {

// A mesh field reads a primitive's name; run-time meshes are set in code.
template <>
struct FieldCodec<std::shared_ptr<Mesh>> {
    static void Read(const Json& j, std::shared_ptr<Mesh>& m, ReadContext& ctx);
    static Json Write(const std::shared_ptr<Mesh>& m);
};

class Renderer : public Component {
public:
    // The shared materials (assets, possibly used by many renderers).
    std::shared_ptr<Material> sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }
    void setSharedMaterial(std::shared_ptr<Material> m);
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    void setSharedMaterials(std::vector<std::shared_ptr<Material>> m);
    // This renderer's own copy of its first material, made on first use, so changing it
    // leaves the shared material alone. Never null (a renderer without one gets a copy of
    // the default material).
    Material* material();
    // Own copies of all its materials.
    std::vector<Material*> materials();
    // The material drawn (own copy or shared), falling back to the default.
    const Material& drawnMaterial() const;

    // Overrides on top of the materials, per renderer (a hit flash on one unit of many
    // sharing one material).
    void SetPropertyBlock(const MaterialPropertyBlock& block) { block_ = block; }
    void GetPropertyBlock(MaterialPropertyBlock& out) const { out = block_; }
    // The block itself, changed in place: a flash every frame copies no maps.
    MaterialPropertyBlock& EditPropertyBlock() { return block_; }
    bool HasPropertyBlock() const { return !block_.isEmpty(); }
    const MaterialPropertyBlock* propertyBlock() const { return block_.isEmpty() ? nullptr : &block_; }

    // Casters get a soft blob shadow on the ground below them; receivers are the ground
    // a blob lands on (casters never are).
    bool castShadows = false;
    bool receiveShadows = true;
    // Among transparent things, higher orders draw later (on top).
    int sortingOrder = 0;

    // World-space box around what is drawn.
    virtual Bounds bounds() const = 0;

    static void Reflect(TypeBuilder<Renderer>& t);

protected:
    std::vector<std::shared_ptr<Material>> materials_;
    std::vector<bool> instanced_;
    MaterialPropertyBlock block_;
};

class MeshFilter : public Component {
    ENGINE_COMPONENT(MeshFilter)
public:
    const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
    void setSharedMesh(std::shared_ptr<Mesh> m) { mesh_ = std::move(m); }
    // This filter's own copy of its mesh, made on first use, for run-time editing.
    Mesh* mesh();
    void setMesh(std::shared_ptr<Mesh> m) {
        mesh_ = std::move(m);
        ownsMesh_ = true;
    }

    static void Reflect(TypeBuilder<MeshFilter>& t);

private:
    std::shared_ptr<Mesh> mesh_;
    bool ownsMesh_ = false;
};

class MeshRenderer : public Renderer {
    ENGINE_COMPONENT(MeshRenderer)
public:
    void OnEnable() override;
    void OnDisable() override;
    Bounds bounds() const override;
    // The mesh of the MeshFilter beside it (null when there is none).
    const std::shared_ptr<Mesh>& drawnMesh() const;

    static void Reflect(TypeBuilder<MeshRenderer>& t);

private:
    friend class GraphicsSystem;
    uint32_t group_ = UINT32_MAX, slot_ = 0;  // where it is in GraphicsSystem's groups
    bool registered_ = false;
    bool batched_ = false;  // drawn inside a merged mesh, so in no group
};

}  // namespace engine
