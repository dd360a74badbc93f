#include "engine/render/GLRenderer.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/TrailRenderer.h"
#include "engine/ui/UIDrawList.h"

namespace engine {

namespace {

const char* kMeshVS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUV;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform vec2 uGradRange;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUV;
out float vGrad;
void main() {
    gl_Position = uViewProj * (uModel * vec4(aPos, 1.0));
    vNormal = uNormalMat * aNormal;
    vColor = aColor;
    vUV = aUV;
    vGrad = clamp((aPos.y - uGradRange.x) / max(uGradRange.y - uGradRange.x, 1e-5), 0.0, 1.0);
}
)";

const char* kMeshFS = R"(#version 330 core
in vec3 vNormal;
in vec4 vColor;
in vec2 vUV;
in float vGrad;
out vec4 fragColor;
uniform vec4 uColor;
uniform vec4 uTop;
uniform vec4 uBottom;
uniform int uShader;
uniform float uFlash;
uniform float uHit;
uniform float uGray;
uniform sampler2D uTex;
uniform int uHasTex;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
void main() {
    // Most meshes have no texture: a software rasteriser's sampling is a good part of the frame.
    vec4 base = vColor * uColor;
    if (uHasTex == 1) base *= texture(uTex, vUV);
    if (uShader == 2) base *= mix(uBottom, uTop, vGrad);
    vec3 rgb = base.rgb;
    if (uShader == 0) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        float d = max(dot(n, -uLightDir), 0.0);
        rgb *= min(uAmbient + uLightColor * d, vec3(1.15));
    }
    float lum = dot(rgb, vec3(0.299, 0.587, 0.114));
    rgb = mix(rgb, vec3(lum), clamp(uGray, 0.0, 1.0));
    if (uFlash < 1.0) rgb *= max(uFlash, 0.0);
    else rgb = mix(rgb, vec3(1.0), clamp(uFlash - 1.0, 0.0, 1.0));
    rgb = mix(rgb, vec3(1.0), clamp(uHit, 0.0, 1.0));
    fragColor = vec4(rgb, base.a);
}
)";

const char* kSpriteVS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUV;
uniform mat4 uViewProj;
out vec4 vColor;
out vec2 vUV;
void main() {
    gl_Position = uViewProj * vec4(aPos, 1.0);
    vColor = aColor;
    vUV = aUV;
}
)";

// Soft round sprites: full inside uSoftInner, fading to nothing at the edge; a texture,
// when given, replaces the disc.
const char* kSpriteFS = R"(#version 330 core
in vec4 vColor;
in vec2 vUV;
out vec4 fragColor;
uniform float uSoftInner;
uniform int uHasTex;
uniform sampler2D uTex;
void main() {
    float a;
    if (uHasTex == 1) {
        vec4 t = texture(uTex, vUV);
        fragColor = vec4(vColor.rgb * t.rgb, vColor.a * t.a);
        return;
    }
    float d = length(vUV * 2.0 - 1.0);
    a = 1.0 - smoothstep(uSoftInner, 1.0, d);
    fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

const char* kUiVS = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUV;
uniform vec2 uScreen;
out vec4 vColor;
out vec2 vUV;
void main() {
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
    vColor = aColor;
    vUV = aUV;
}
)";

const char* kUiFS = R"(#version 330 core
in vec4 vColor;
in vec2 vUV;
out vec4 fragColor;
uniform int uText;
uniform sampler2D uTex;
void main() {
    if (uText == 1) fragColor = vec4(vColor.rgb, vColor.a * texture(uTex, vUV).a);
    else fragColor = vColor;
}
)";

GLuint Compile(GLenum type, const char* src, std::string& error) {
    GLuint s = gl::CreateShader(type);
    gl::ShaderSource(s, 1, &src, nullptr);
    gl::CompileShader(s);
    GLint ok = 0;
    gl::GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {0};
        gl::GetShaderInfoLog(s, sizeof(log), nullptr, log);
        error = std::string("shader compile failed: ") + log;
        gl::DeleteShader(s);
        return 0;
    }
    return s;
}

GLuint Link(const char* vs, const char* fs, std::string& error) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return 0;
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
    if (!f) {
        gl::DeleteShader(v);
        return 0;
    }
    GLuint p = gl::CreateProgram();
    gl::AttachShader(p, v);
    gl::AttachShader(p, f);
    gl::LinkProgram(p);
    gl::DeleteShader(v);
    gl::DeleteShader(f);
    GLint ok = 0;
    gl::GetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {0};
        gl::GetProgramInfoLog(p, sizeof(log), nullptr, log);
        error = std::string("shader link failed: ") + log;
        gl::DeleteProgram(p);
        return 0;
    }
    return p;
}

void SetColor(GLint loc, const Color& c) { gl::Uniform4f(loc, c.r, c.g, c.b, c.a); }

bool InMask(uint32_t mask, const Component* c) { return (mask >> c->gameObject()->layer()) & 1u; }

}  // namespace

GLint GLRenderer::Program::U(const char* name) const { return gl::GetUniformLocation(id, name); }

GLRenderer::~GLRenderer() = default;

bool GLRenderer::Init(std::string& error) {
    mesh_.id = Link(kMeshVS, kMeshFS, error);
    if (!mesh_.id) return false;
    mu_ = {mesh_.U("uModel"),  mesh_.U("uViewProj"), mesh_.U("uNormalMat"),  mesh_.U("uGradRange"),
           mesh_.U("uColor"),  mesh_.U("uTop"),      mesh_.U("uBottom"),     mesh_.U("uShader"),
           mesh_.U("uFlash"),  mesh_.U("uHit"),      mesh_.U("uGray"),       mesh_.U("uTex"),
           mesh_.U("uHasTex"), mesh_.U("uLightDir"), mesh_.U("uLightColor"), mesh_.U("uAmbient")};
    sprite_.id = Link(kSpriteVS, kSpriteFS, error);
    if (!sprite_.id) return false;
    su_ = {sprite_.U("uViewProj"), sprite_.U("uSoftInner"), sprite_.U("uHasTex"), sprite_.U("uTex")};
    ui_.id = Link(kUiVS, kUiFS, error);
    if (!ui_.id) return false;
    uu_ = {ui_.U("uScreen"), ui_.U("uTex"), ui_.U("uText")};

    gl::GenVertexArrays(1, &spriteVao_);
    gl::GenBuffers(1, &spriteVbo_);
    gl::BindVertexArray(spriteVao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
    const GLsizei ss = sizeof(BillboardVertex);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, ss, reinterpret_cast<void*>(offsetof(BillboardVertex, position)));
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, ss, reinterpret_cast<void*>(offsetof(BillboardVertex, color)));
    gl::EnableVertexAttribArray(2);
    gl::VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, ss, reinterpret_cast<void*>(offsetof(BillboardVertex, uv)));

    gl::GenVertexArrays(1, &uiVao_);
    gl::GenBuffers(1, &uiVbo_);
    gl::BindVertexArray(uiVao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    const GLsizei us = 8 * sizeof(float);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, us, reinterpret_cast<void*>(0));
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, us, reinterpret_cast<void*>(2 * sizeof(float)));
    gl::EnableVertexAttribArray(2);
    gl::VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, us, reinterpret_cast<void*>(6 * sizeof(float)));
    gl::BindVertexArray(0);

    const uint8_t white[4] = {255, 255, 255, 255};
    gl::GenTextures(1, &whiteTex_);
    gl::BindTexture(GL_TEXTURE_2D, whiteTex_);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    return text_.Init(error);
}

void GLRenderer::Release() {
    for (auto& [id, m] : meshes_) {
        gl::DeleteVertexArrays(1, &m.vao);
        gl::DeleteBuffers(1, &m.vbo);
        gl::DeleteBuffers(1, &m.ebo);
    }
    meshes_.clear();
    for (auto& [id, t] : textures_) gl::DeleteTextures(1, &t.tex);
    textures_.clear();
    text_.ReleaseGL();
    if (whiteTex_) gl::DeleteTextures(1, &whiteTex_);
    GLuint vaos[2] = {spriteVao_, uiVao_}, vbos[2] = {spriteVbo_, uiVbo_};
    if (spriteVao_) gl::DeleteVertexArrays(2, vaos);
    if (spriteVbo_) gl::DeleteBuffers(2, vbos);
    for (Program* p : {&mesh_, &sprite_, &ui_})
        if (p->id) gl::DeleteProgram(p->id);
    whiteTex_ = spriteVao_ = spriteVbo_ = uiVao_ = uiVbo_ = 0;
    mesh_ = sprite_ = ui_ = Program{};
}

// ============================================================================ caches
GLRenderer::GpuMesh* GLRenderer::Upload(const std::shared_ptr<Mesh>& mesh) {
    GpuMesh& g = meshes_[mesh->id()];
    if (g.vao && g.version == mesh->version()) return &g;
    if (!g.vao) {
        gl::GenVertexArrays(1, &g.vao);
        gl::GenBuffers(1, &g.vbo);
        gl::GenBuffers(1, &g.ebo);
    }
    g.version = mesh->version();
    g.source = mesh;

    // Interleaved: position, normal, colour, uv. Missing channels get neutral values; a mesh
    // without normals gets computed ones.
    const auto& v = mesh->vertices();
    std::shared_ptr<Mesh> withNormals;
    const std::vector<Vector3>* normals = &mesh->normals();
    if (normals->size() != v.size()) {
        withNormals = std::make_shared<Mesh>(*mesh);
        withNormals->RecalculateNormals();
        normals = &withNormals->normals();
    }
    const auto& c = mesh->colors();
    const auto& uv = mesh->uv();
    std::vector<float> data;
    data.reserve(v.size() * 12);
    for (size_t i = 0; i < v.size(); ++i) {
        const Vector3& n = (*normals)[i];
        Color col = i < c.size() ? c[i] : Color::White();
        Vector2 t = i < uv.size() ? uv[i] : Vector2(0);
        data.insert(data.end(), {v[i].x, v[i].y, v[i].z, n.x, n.y, n.z, col.r, col.g, col.b, col.a, t.x, t.y});
    }
    gl::BindVertexArray(g.vao);
    gl::BindBuffer(GL_ARRAY_BUFFER, g.vbo);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    const GLsizei stride = 12 * sizeof(float);
    const int sizes[4] = {3, 3, 4, 2};
    size_t offset = 0;
    for (GLuint a = 0; a < 4; ++a) {
        gl::EnableVertexAttribArray(a);
        gl::VertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset * sizeof(float)));
        offset += sizes[a];
    }
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    const auto& tri = mesh->triangles();
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(tri.size() * sizeof(uint32_t)), tri.data(),
                   GL_STATIC_DRAW);
    g.indexCount = static_cast<GLsizei>(tri.size());
    gl::BindVertexArray(0);
    return &g;
}

GLuint GLRenderer::Texture(const std::shared_ptr<Texture2D>& tex) {
    if (!tex) return whiteTex_;
    GpuTexture& g = textures_[tex->id()];
    if (g.tex && g.version == tex->version()) return g.tex;
    if (!g.tex) gl::GenTextures(1, &g.tex);
    g.version = tex->version();
    g.source = tex;
    gl::BindTexture(GL_TEXTURE_2D, g.tex);
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex->width(), tex->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   tex->rgba().data());
    GLint filter = tex->filterPoint ? GL_NEAREST : GL_LINEAR;
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return g.tex;
}

void GLRenderer::PruneCaches() {
    // Every few seconds, drop the buffers of meshes and textures nobody holds any more.
    if (frame_ % 240 != 0) return;
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.source.expired()) {
            gl::DeleteVertexArrays(1, &it->second.vao);
            gl::DeleteBuffers(1, &it->second.vbo);
            gl::DeleteBuffers(1, &it->second.ebo);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.source.expired()) {
            gl::DeleteTextures(1, &it->second.tex);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
    text_.Prune(frame_);
}

// ============================================================================ frame
void GLRenderer::Render(World& world, GraphicsSystem& g, const Viewport& view, int drawableW, int drawableH,
                        const std::vector<UIDrawCommand>* ui) {
    ++frame_;
    // Letterbox bars, then the game area.
    gl::Disable(GL_SCISSOR_TEST);
    gl::Viewport(0, 0, drawableW, drawableH);
    gl::ClearColor(0, 0, 0, 1);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl::Enable(GL_SCISSOR_TEST);
    gl::Scissor(view.x, view.y, view.width, view.height);
    gl::Viewport(view.x, view.y, view.width, view.height);

    auto cams = g.CamerasByDepth();
    if (cams.empty()) {
        gl::ClearColor(0.08f, 0.08f, 0.1f, 1);
        gl::Clear(GL_COLOR_BUFFER_BIT);
    }
    bool first = true;
    for (Camera* cam : cams) {
        if (cam->drawnByUI) continue;  // drawn inside the UI, in its order
        DrawCamera(world, g, *cam, first, view);
        first = false;
    }
    if (ui) DrawUI(world, g, *ui, view);
    gl::Disable(GL_SCISSOR_TEST);
    PruneCaches();
    if (GLenum e = gl::GetError(); e != GL_NO_ERROR && !reportedGlError_) {
        reportedGlError_ = true;
        Debug::LogWarning("OpenGL error " + std::to_string(e) + " while drawing a frame");
    }
}

void GLRenderer::DrawCamera(World&, GraphicsSystem& g, Camera& cam, bool first, const Viewport&) {
    if (first) {
        const Color& bg = cam.backgroundColor;
        gl::ClearColor(bg.r, bg.g, bg.b, 1);
        gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        gl::Clear(GL_DEPTH_BUFFER_BIT);
    }
    viewProj_ = cam.viewProjectionMatrix();
    const Vector3 eye = cam.transform()->position();

    if (Light* light = Light::main()) {
        lightDir_ = glm::normalize(light->direction());
        lightColor_ = Vector3(light->color.r, light->color.g, light->color.b) * light->intensity;
        ambient_ = Vector3(light->ambientColor.r, light->ambientColor.g, light->ambientColor.b);
    } else {
        lightDir_ = glm::normalize(Vector3(0.3f, -1, 0.5f));
        lightColor_ = Vector3(0.6f);
        ambient_ = Vector3(0.55f);
    }

    // Opaque meshes.
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LEQUAL);
    gl::DepthMask(GL_TRUE);
    gl::Disable(GL_BLEND);
    gl::CullFace(GL_BACK);
    gl::UseProgram(mesh_.id);
    gl::UniformMatrix4fv(mu_.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj_));
    gl::Uniform3f(mu_.lightDir, lightDir_.x, lightDir_.y, lightDir_.z);
    gl::Uniform3f(mu_.lightColor, lightColor_.x, lightColor_.y, lightColor_.z);
    gl::Uniform3f(mu_.ambient, ambient_.x, ambient_.y, ambient_.z);
    gl::Uniform1i(mu_.tex, 0);

    std::vector<Transparent>& transparent = transparent_;
    transparent.clear();
    for (MeshRenderer* r : g.meshRenderers) {
        if (!InMask(cam.cullingMask, r)) continue;
        auto mesh = r->drawnMesh();
        if (!mesh || mesh->triangles().empty()) continue;
        const Material& mat = r->drawnMaterial();
        if (mat.transparent) {
            transparent.push_back({r, glm::distance(r->bounds().center, eye)});
            continue;
        }
        DrawMesh(r->transform()->localToWorldMatrix(), mesh, mat, r->propertyBlock());
    }

    // Blob shadows on the ground, under everything see-through.
    gl::Enable(GL_BLEND);
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl::DepthMask(GL_FALSE);
    std::vector<BlobShadow>& blobs = blobs_;
    blobs.clear();
    g.CollectBlobShadows(blobs);
    scratch_.clear();
    GraphicsSystem::BuildBlobShadowQuads(blobs, scratch_);
    gl::Enable(GL_POLYGON_OFFSET_FILL);
    gl::PolygonOffset(-1, -1);
    DrawSprites(scratch_, 0.2f, nullptr);
    gl::Disable(GL_POLYGON_OFFSET_FILL);

    // Transparent meshes far to near (higher sorting orders later).
    std::stable_sort(transparent.begin(), transparent.end(), [](const Transparent& a, const Transparent& b) {
        if (a.r->sortingOrder != b.r->sortingOrder) return a.r->sortingOrder < b.r->sortingOrder;
        return a.depth > b.depth;
    });
    if (!transparent.empty()) {
        gl::UseProgram(mesh_.id);
        for (auto& t : transparent)
            DrawMesh(t.r->transform()->localToWorldMatrix(), t.r->drawnMesh(), t.r->drawnMaterial(),
                     t.r->propertyBlock());
    }

    // Trails, then particle systems far to near.
    for (TrailRenderer* t : g.trails) {
        if (!InMask(cam.cullingMask, t)) continue;
        scratch_.clear();
        GraphicsSystem::BuildTrailRibbon(*t, cam, scratch_);
        const Material& m = t->drawnMaterial();
        DrawSprites(scratch_, 0.6f, m.EffectiveTexture("_BaseMap", t->propertyBlock()));
    }
    auto& systems = systems_;
    systems.clear();
    for (ParticleSystem* ps : g.particleSystems)
        if (ps->particleCount() > 0 && InMask(cam.cullingMask, ps))
            systems.push_back({glm::distance(ps->transform()->position(), eye), ps});
    std::stable_sort(systems.begin(), systems.end(), [](auto& a, auto& b) { return a.first > b.first; });
    for (auto& [d, ps] : systems) {
        scratch_.clear();
        GraphicsSystem::BuildParticleQuads(*ps, cam, scratch_);
        DrawSprites(scratch_, 0.35f, ps->material ? ps->material->mainTexture() : nullptr);
    }
    gl::DepthMask(GL_TRUE);
}

namespace {
// The shader's property names, made once rather than per draw.
const std::string kColorName = "_Color", kTopName = "_TopColor", kBottomName = "_BottomColor",
                  kFlashName = "_Flash", kHitName = "_HitIntensity", kGrayName = "_GrayScale",
                  kBaseMapName = "_BaseMap";
}  // namespace

void GLRenderer::DrawMesh(const Matrix4x4& model, const std::shared_ptr<Mesh>& mesh, const Material& mat,
                          const MaterialPropertyBlock* block) {
    GpuMesh* gm = Upload(mesh);
    if (!gm->indexCount) return;
    glm::mat3 m3(model);
    // A mirrored transform turns the winding around.
    gl::FrontFace(glm::determinant(m3) < 0 ? GL_CCW : GL_CW);
    if (mat.doubleSided) gl::Disable(GL_CULL_FACE);
    else gl::Enable(GL_CULL_FACE);
    if (mat.transparent) {
        gl::Enable(GL_BLEND);
        gl::DepthMask(GL_FALSE);
    } else {
        gl::Disable(GL_BLEND);
        gl::DepthMask(GL_TRUE);
    }
    glm::mat3 normalMat = glm::transpose(glm::inverse(m3));
    gl::UniformMatrix4fv(mu_.model, 1, GL_FALSE, glm::value_ptr(model));
    gl::UniformMatrix3fv(mu_.normalMat, 1, GL_FALSE, glm::value_ptr(normalMat));
    const Bounds& b = mesh->bounds();
    gl::Uniform2f(mu_.gradRange, b.min().y, b.max().y);
    SetColor(mu_.color, mat.EffectiveColor(kColorName, block));
    SetColor(mu_.top, mat.EffectiveColor(kTopName, block));
    SetColor(mu_.bottom, mat.EffectiveColor(kBottomName, block));
    gl::Uniform1i(mu_.shader, static_cast<int>(mat.shader));
    gl::Uniform1f(mu_.flash, mat.EffectiveFloat(kFlashName, block));
    gl::Uniform1f(mu_.hit, mat.EffectiveFloat(kHitName, block));
    gl::Uniform1f(mu_.gray, mat.EffectiveFloat(kGrayName, block));
    const auto texture = mat.EffectiveTexture(kBaseMapName, block);
    gl::Uniform1i(mu_.hasTex, texture ? 1 : 0);
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindTexture(GL_TEXTURE_2D, Texture(texture));
    gl::BindVertexArray(gm->vao);
    gl::DrawElements(GL_TRIANGLES, gm->indexCount, GL_UNSIGNED_INT, nullptr);
    gl::BindVertexArray(0);
}

void GLRenderer::DrawSprites(const std::vector<BillboardVertex>& v, float softInner, const std::shared_ptr<Texture2D>& tex) {
    if (v.empty()) return;
    gl::Disable(GL_CULL_FACE);
    gl::Enable(GL_BLEND);
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl::DepthMask(GL_FALSE);
    gl::UseProgram(sprite_.id);
    gl::UniformMatrix4fv(su_.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj_));
    gl::Uniform1f(su_.softInner, softInner);
    gl::Uniform1i(su_.hasTex, tex ? 1 : 0);
    gl::Uniform1i(su_.tex, 0);
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindTexture(GL_TEXTURE_2D, Texture(tex));
    gl::BindVertexArray(spriteVao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(BillboardVertex)), v.data(), GL_STREAM_DRAW);
    gl::DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(v.size()));
    gl::BindVertexArray(0);
    gl::UseProgram(mesh_.id);
}

// ============================================================================ UI
void GLRenderer::DrawUI(World& world, GraphicsSystem& g, const std::vector<UIDrawCommand>& cmds, const Viewport& view) {
    if (cmds.empty()) return;
    auto beginUI = [&] {
        gl::Disable(GL_DEPTH_TEST);
        gl::Disable(GL_CULL_FACE);
        gl::Enable(GL_BLEND);
        gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        gl::UseProgram(ui_.id);
        gl::Uniform2f(uu_.screen, static_cast<float>(view.width), static_cast<float>(view.height));
        gl::Uniform1i(uu_.tex, 0);
        gl::ActiveTexture(GL_TEXTURE0);
        gl::BindVertexArray(uiVao_);
        gl::BindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    };
    beginUI();

    auto flush = [&](int textMode) {
        if (uiScratch_.empty()) return;
        gl::Uniform1i(uu_.text, textMode);
        gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiScratch_.size() * sizeof(float)), uiScratch_.data(),
                       GL_STREAM_DRAW);
        gl::DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(uiScratch_.size() / 8));
        uiScratch_.clear();
    };
    auto vertex = [&](float x, float y, const Color& c, float u, float v) {
        uiScratch_.insert(uiScratch_.end(), {x, y, c.r, c.g, c.b, c.a, u, v});
    };

    uiScratch_.clear();
    for (const UIDrawCommand& cmd : cmds) {
        if (cmd.kind == UIDrawCommand::Kind::Triangles) {
            for (const UIVertex& v : cmd.vertices) vertex(v.position.x, v.position.y, v.color, 0, 0);
            continue;
        }
        flush(0);
        if (cmd.kind == UIDrawCommand::Kind::Camera) {
            // The camera's view in the UI rect (clipped to the game view), then the UI goes on.
            const int x0 = std::max(view.x, view.x + static_cast<int>(std::floor(cmd.rect.x)));
            const int y0 = std::max(view.y, view.y + static_cast<int>(std::floor(cmd.rect.y)));
            const int x1 = std::min(view.x + view.width, view.x + static_cast<int>(std::ceil(cmd.rect.xMax())));
            const int y1 = std::min(view.y + view.height, view.y + static_cast<int>(std::ceil(cmd.rect.yMax())));
            if (cmd.camera && x1 > x0 && y1 > y0) {
                const Viewport inner{x0, y0, x1 - x0, y1 - y0};
                gl::Scissor(inner.x, inner.y, inner.width, inner.height);
                gl::Viewport(inner.x, inner.y, inner.width, inner.height);
                cmd.camera->viewAspect = static_cast<float>(inner.width) / static_cast<float>(inner.height);
                DrawCamera(world, g, *cmd.camera, true, inner);
                gl::Scissor(view.x, view.y, view.width, view.height);
                gl::Viewport(view.x, view.y, view.width, view.height);
                beginUI();
            }
            continue;
        }
        const TextRenderer::Run* run = text_.Get(cmd.text, cmd.pixelSize, cmd.bold, frame_);
        if (!run) continue;
        // Scaled from the size it was rendered at, and to the width the layout measured.
        float scale = cmd.pixelSize / static_cast<float>(run->size);
        float width = MeasureText(cmd.text, cmd.pixelSize, cmd.bold);
        if (width <= 0) width = run->width * scale;
        float x0 = cmd.position.x, x1 = x0 + width;
        float top = cmd.position.y + run->ascent * scale, bottom = top - run->height * scale;
        vertex(x0, bottom, cmd.color, 0, 1);
        vertex(x1, bottom, cmd.color, 1, 1);
        vertex(x1, top, cmd.color, 1, 0);
        vertex(x0, bottom, cmd.color, 0, 1);
        vertex(x1, top, cmd.color, 1, 0);
        vertex(x0, top, cmd.color, 0, 0);
        gl::BindTexture(GL_TEXTURE_2D, run->texture);
        flush(1);
    }
    flush(0);
    gl::BindVertexArray(0);
    gl::Enable(GL_DEPTH_TEST);
}

}  // namespace engine
