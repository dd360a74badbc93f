#pragma once
// Draws one world with OpenGL 3.3 core: for each enabled camera by depth, the opaque meshes
// (lambert + ambient, vertex colours, gradient, flash, hit and grey properties), blob
// shadows, transparent meshes, trails and particles; then the UI draw list on top.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/graphics/Frustum.h"
#include "engine/graphics/GraphicsSystem.h"
#include "engine/render/GL.h"
#include "engine/render/TextRenderer.h"
#include "engine/ui/UITypes.h"

namespace engine {

class Material;
class MaterialPropertyBlock;
class Mesh;
class Texture2D;
struct UIDrawCommand;

struct Viewport {
    int x = 0, y = 0, width = 1, height = 1;  // pixels, y from the bottom
};

class GLRenderer {
public:
    GLRenderer() = default;
    ~GLRenderer();
    GLRenderer(const GLRenderer&) = delete;
    GLRenderer& operator=(const GLRenderer&) = delete;

    // Needs the context current; false with the reason in `error`. `software`: the context
    // draws on the CPU, where every triangle costs (small round primitives get fewer).
    bool Init(std::string& error, bool software = false);
    // Frees every GL object (before the context goes).
    void Release();

    // Draws the world into `view` of a drawable of the given size; `ui` may be null.
    void Render(World& world, GraphicsSystem& graphics, const Viewport& view, int drawableW, int drawableH,
                const std::vector<UIDrawCommand>* ui);

    TextRenderer& text() { return text_; }
    // What a merged static mesh takes in place of `mesh` whose bounding sphere has `radius`
    // world units: on a software rasteriser a round primitive as coarse as it would be drawn
    // from near the game's cameras.
    std::shared_ptr<Mesh> BatchMesh(const std::shared_ptr<Mesh>& mesh, float radius) const {
        return Lod(mesh, radius * kBatchPixelsPerUnit);
    }

private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ebo = 0;
        GLsizei indexCount = 0;
        uint64_t version = 0;
        std::weak_ptr<Mesh> source;
    };
    struct GpuTexture {
        GLuint tex = 0;
        uint64_t version = 0;
        std::weak_ptr<Texture2D> source;
    };
    // A linked program and its uniform locations (-1 for those its variant lacks).
    struct Program {
        GLuint id = 0;
        GLint model = -1, viewProj = -1, normalMat = -1, gradRange = -1, color = -1, top = -1, bottom = -1,
              shader = -1, flash = -1, hit = -1, gray = -1, tex = -1, lightDir = -1, lightColor = -1,
              ambient = -1, softInner = -1, screen = -1;
        uint64_t camera = 0;  // the camera pass its view and light were last set for
        bool Link(const char* vs, const char* fs, const char* defines, std::string& error);
    };
    enum MeshVariant { kTextured = 1, kTwoSided = 2 };
    struct Transparent {
        MeshRenderer* r;
        float depth;
    };
    // One renderer's per-instance attributes, in attribute order.
    struct MeshInstance {
        float model[16], normal[9], color[4], top[4], bottom[4], fx[4];  // fx: flash, hit, grey, shader
    };
    // What one renderer draws; draws of the same mesh, variant, winding and texture share a call.
    struct MeshDraw {
        GpuMesh* mesh;
        GLuint texture;
        int variant;
        bool mirrored;
        uint32_t instance;  // in drawInstances_, in the order the renderers came
    };

    // Sets a group's sphere round its root from its renderers now; with `moved`, gathers those
    // whose root is no longer the group's instead.
    void MeasureGroup(GraphicsSystem::RenderGroup& group, std::vector<MeshRenderer*>* moved);
    static constexpr uint64_t kGroupRemeasure = 16;
    uint64_t groupsMeasuredAt_ = 0;
    std::vector<MeshRenderer*> movedRoots_;
    void DrawCamera(World& world, GraphicsSystem& g, Camera& cam, bool first, const Viewport& view);
    // Adds what a renderer draws to `out` (nothing for an empty mesh or one out of view).
    void AddMeshDraw(const Matrix4x4& model, const std::shared_ptr<Mesh>& mesh, const Material& mat,
                     const MaterialPropertyBlock* block, std::vector<MeshDraw>& out);
    // Draws the list in one instanced call per run of alike draws; `regroup` first sorts alike
    // draws together (opaque only: the order of see-through ones is what they look like).
    void DrawMeshes(std::vector<MeshDraw>& draws, bool regroup);
    void SetInstancePointers(size_t firstInstance);
    // The mesh to draw for `mesh` at `px` pixels of radius on screen: a coarser round
    // primitive where the finer one's facets would be under a pixel.
    const std::shared_ptr<Mesh>& Lod(const std::shared_ptr<Mesh>& mesh, float px) const;
    void DrawSprites(const std::vector<BillboardVertex>& v, float softInner, const std::shared_ptr<Texture2D>& tex);
    void DrawUI(World& world, GraphicsSystem& g, const std::vector<UIDrawCommand>& cmds, const Viewport& view);
    GpuMesh* Upload(const std::shared_ptr<Mesh>& mesh);
    GLuint Texture(const std::shared_ptr<Texture2D>& tex);
    void PruneCaches();

    // Links the mesh programs once (false, logged, if the driver refuses them).
    bool LinkMeshPrograms();
    bool meshProgramsLinked_ = false;
    Program& UseMesh(int variant);
    Program mesh_[4], sprite_[2], ui_[2];  // by MeshVariant bits; [textured]
    uint64_t cameraPass_ = 0;
    struct LodSet {
        uint64_t fullId;
        std::shared_ptr<Mesh> medium, small, tiny;
    };
    std::vector<LodSet> lods_;  // empty on a GPU
    // Screen pixels a world unit takes at 540x960 nearest the game's cameras (19 at the hole
    // round's centre, 32 at the battle's, more at the bottom edge), so a merged round shape
    // is not coarser than it would be drawn alone.
    static constexpr float kBatchPixelsPerUnit = 48;
    float lodScale_ = 0;        // screen pixels per world unit at view distance 1
    bool reportedGlError_ = false;
    GLuint spriteVao_ = 0, spriteVbo_ = 0, uiVao_ = 0, uiVbo_ = 0, instanceVbo_ = 0;
    GLuint whiteTex_ = 0;
    std::unordered_map<uint64_t, GpuMesh> meshes_;
    std::unordered_map<uint64_t, GpuTexture> textures_;
    TextRenderer text_;
    uint64_t frame_ = 0;
    Matrix4x4 viewProj_{1.0f};
    Frustum frustum_;
    Vector3 lightDir_{0, -1, 0}, lightColor_{1, 1, 1}, ambient_{0.4f, 0.4f, 0.4f};
    std::vector<BillboardVertex> scratch_;
    // Kept from frame to frame so drawing one allocates nothing.
    std::vector<Transparent> transparent_;
    std::vector<MeshDraw> draws_;
    std::vector<MeshInstance> drawInstances_, instances_;
    std::vector<BlobShadow> blobs_;
    std::vector<std::pair<float, ParticleSystem*>> systems_;
    std::vector<float> uiScratch_, uiText_;  // shapes and text waiting to be drawn
    std::vector<GLuint> uiTextTex_;         // per waiting text quad
    std::vector<Rect> uiTextBoxes_;
    std::vector<const TextRenderer::Run*> uiRuns_;
};

}  // namespace engine
