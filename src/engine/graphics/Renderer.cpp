/*
 * Lets a renderer draw shared materials and still edit private copies, and does the same for a
 * MeshFilter's mesh. Access for editing, through material(), materials() or mesh(), clones what is
 * shared and hands back the clone; drawing reads through drawnMaterial() and drawnMesh(), which
 * copy nothing. instanced_ runs parallel to materials_ and tells which slots already hold a
 * private copy. A MeshRenderer takes its mesh from the MeshFilter on its object, and joins
 * GraphicsSystem when enabled and leaves it when disabled.
 */
#include "engine/graphics/Renderer.h"

#include "engine/core/GameObject.h"
#include "engine/graphics/GraphicsSystem.h"

namespace engine {

// ============================================================================ mesh field
void FieldCodec<std::shared_ptr<Mesh>>::Read(const Json& j, std::shared_ptr<Mesh>& m, ReadContext& ctx) {
    if (j.is_null()) {
        m.reset();
        return;
    }
    std::string names;
    for (auto& [n, v] : EnumEntries<PrimitiveType>()) names += (names.empty() ? "" : ", ") + n;
    // The lines after each Fail use the value it rejected (get<std::string>, then *type), so they
    // count on Fail not returning.
    if (!j.is_string()) ctx.Fail("expected a primitive mesh name (" + names + "), got " + j.dump());
    auto type = Primitives::Parse(j.get<std::string>());
    if (!type) ctx.Fail("unknown mesh " + j.dump() + "; expected one of: " + names);
    m = Primitives::Get(*type);
}
Json FieldCodec<std::shared_ptr<Mesh>>::Write(const std::shared_ptr<Mesh>& m) {
    return m ? Json(m->name) : Json(nullptr);
}

// ============================================================================ Renderer
void Renderer::setSharedMaterial(std::shared_ptr<Material> m) {
    if (materials_.empty()) materials_.resize(1);
    materials_[0] = std::move(m);
    // Keeps one flag per slot. Clearing flag 0 makes the next material() clone this asset instead
    // of editing it in place; later slots stay as they were.
    instanced_.resize(materials_.size());
    instanced_[0] = false;
}

void Renderer::setSharedMaterials(std::vector<std::shared_ptr<Material>> m) {
    materials_ = std::move(m);
    instanced_.assign(materials_.size(), false);
}

Material* Renderer::material() {
    if (materials_.empty()) setSharedMaterial(nullptr);
    instanced_.resize(materials_.size());
    if (!instanced_[0] || !materials_[0]) {
        materials_[0] = Material::Instantiate(materials_[0] ? *materials_[0] : *Material::Default());
        instanced_[0] = true;
    }
    return materials_[0].get();
}

// The pointers do not own the materials: replacing a slot through a setter drops this renderer's
// hold on its copy.
std::vector<Material*> Renderer::materials() {
    if (materials_.empty()) return {material()};
    instanced_.resize(materials_.size());
    std::vector<Material*> out;
    for (size_t i = 0; i < materials_.size(); ++i) {
        if (!instanced_[i] || !materials_[i]) {
            materials_[i] = Material::Instantiate(materials_[i] ? *materials_[i] : *Material::Default());
            instanced_[i] = true;
        }
        out.push_back(materials_[i].get());
    }
    return out;
}

const Material& Renderer::drawnMaterial() const {
    if (!materials_.empty() && materials_[0]) return *materials_[0];
    return *Material::Default();
}

void Renderer::Reflect(TypeBuilder<Renderer>& t) {
    // Goes through the shared getters and setters, so writing a renderer out makes no private
    // copies and reading one in clears the flags.
    t.Property<std::shared_ptr<Material>>(
         "material", [](const Renderer& r) { return r.sharedMaterial(); },
         [](Renderer& r, std::shared_ptr<Material> m) { r.setSharedMaterial(std::move(m)); })
        .Property<std::vector<std::shared_ptr<Material>>>(
            "materials", [](const Renderer& r) { return r.sharedMaterials(); },
            [](Renderer& r, std::vector<std::shared_ptr<Material>> m) { r.setSharedMaterials(std::move(m)); })
        .Field("castShadows", &Renderer::castShadows)
        .Field("receiveShadows", &Renderer::receiveShadows)
        .Field("sortingOrder", &Renderer::sortingOrder);
}

// ============================================================================ MeshFilter
Mesh* MeshFilter::mesh() {
    if (!ownsMesh_) {
        // A filter with no mesh starts from an empty one. After setMesh the flag is already set,
        // so that mesh is handed out without a copy.
        mesh_ = mesh_ ? std::make_shared<Mesh>(*mesh_) : std::make_shared<Mesh>();
        ownsMesh_ = true;
    }
    return mesh_.get();
}

void MeshFilter::Reflect(TypeBuilder<MeshFilter>& t) {
    t.Property<std::shared_ptr<Mesh>>(
        "mesh", [](const MeshFilter& f) { return f.sharedMesh(); },
        [](MeshFilter& f, std::shared_ptr<Mesh> m) { f.setSharedMesh(std::move(m)); });
}

// ============================================================================ MeshRenderer
void MeshRenderer::OnEnable() { world()->System<GraphicsSystem>().AddMeshRenderer(this); }
void MeshRenderer::OnDisable() { world()->System<GraphicsSystem>().RemoveMeshRenderer(this); }

const std::shared_ptr<Mesh>& MeshRenderer::drawnMesh() const {
    // The function returns a reference, so the null case needs an object that outlives the call.
    static const std::shared_ptr<Mesh> none;
    auto* f = GetComponent<MeshFilter>();
    return f ? f->sharedMesh() : none;
}

Bounds MeshRenderer::bounds() const {
    const auto& mesh = drawnMesh();
    // Without a mesh the box has no size and sits at the object's position.
    if (!mesh) return Bounds(transform()->position(), Vector3(0));
    return mesh->bounds().Transformed(transform()->localToWorldMatrix());
}

void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>& t) { t.Inherit<Renderer>(); }

}  // namespace engine

ENGINE_REGISTER_TYPE(engine::MeshFilter)
ENGINE_REGISTER_TYPE(engine::MeshRenderer)
