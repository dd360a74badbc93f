#pragma once
// Draws one world with OpenGL 3.3 core: for each enabled camera by depth, the opaque meshes
// (lambert + ambient, vertex colours, gradient, flash, hit and grey properties), blob
// shadows, transparent meshes, trails and particles; then the UI draw list on top.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/graphics/GraphicsSystem.h"
#include "engine/render/GL.h"
#include "engine/render/TextRenderer.h"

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

    // Needs the context current; false with the reason in `error`.
    bool Init(std::string& error);
    // Frees every GL object (before the context goes).
    void Release();

    // Draws the world into `view` of a drawable of the given size; `ui` may be null.
    void Render(World& world, GraphicsSystem& graphics, const Viewport& view, int drawableW, int drawableH,
                const std::vector<UIDrawCommand>* ui);

    TextRenderer& text() { return text_; }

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
    struct Program {
        GLuint id = 0;
        GLint U(const char* name) const;
    };
    // Uniform locations of the mesh program, looked up once.
    struct MeshUniforms {
        GLint model, viewProj, normalMat, gradRange, color, top, bottom, shader, flash, hit, gray, tex,
            hasTex, lightDir, lightColor, ambient;
    };

    struct SpriteUniforms {
        GLint viewProj, softInner, hasTex, tex;
    };
    struct UiUniforms {
        GLint screen, tex, text;
    };
    struct Transparent {
        MeshRenderer* r;
        float depth;
    };

    void DrawCamera(World& world, GraphicsSystem& g, Camera& cam, bool first, const Viewport& view);
    void DrawMesh(const Matrix4x4& model, const std::shared_ptr<Mesh>& mesh, const Material& mat,
                  const MaterialPropertyBlock* block);
    void DrawSprites(const std::vector<BillboardVertex>& v, float softInner, const std::shared_ptr<Texture2D>& tex);
    void DrawUI(World& world, GraphicsSystem& g, const std::vector<UIDrawCommand>& cmds, const Viewport& view);
    GpuMesh* Upload(const std::shared_ptr<Mesh>& mesh);
    GLuint Texture(const std::shared_ptr<Texture2D>& tex);
    void PruneCaches();

    Program mesh_, sprite_, ui_;
    MeshUniforms mu_{};
    SpriteUniforms su_{};
    UiUniforms uu_{};
    bool reportedGlError_ = false;
    GLuint spriteVao_ = 0, spriteVbo_ = 0, uiVao_ = 0, uiVbo_ = 0;
    GLuint whiteTex_ = 0;
    std::unordered_map<uint64_t, GpuMesh> meshes_;
    std::unordered_map<uint64_t, GpuTexture> textures_;
    TextRenderer text_;
    uint64_t frame_ = 0;
    Matrix4x4 viewProj_{1.0f};
    Vector3 lightDir_{0, -1, 0}, lightColor_{1, 1, 1}, ambient_{0.4f, 0.4f, 0.4f};
    std::vector<BillboardVertex> scratch_;
    // Kept from frame to frame so drawing one allocates nothing.
    std::vector<Transparent> transparent_;
    std::vector<BlobShadow> blobs_;
    std::vector<std::pair<float, ParticleSystem*>> systems_;
    std::vector<float> uiScratch_;
};

}  // namespace engine
