/*
 * Draws a frame in layers: black bars, each camera's view of the world, then the UI in command
 * order, which may hold camera views of its own. DrawCamera sets the matrices, frustum and light
 * that the helpers after it read, gathers meshes through AddMeshDraw, and lets DrawMeshes send
 * them as instanced batches; shadows, trails and particles go out as sprites. Meshes and textures
 * are uploaded on first use, renewed when their version changes and freed after their owners let
 * go. Init must come before Render, and Release needs the GL context still current.
 */
#include "engine/render/GLRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>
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

// Meshes are drawn instanced: every renderer of one mesh and one kind of material is an
// instance in one draw, its transform, colours and effects in per-instance attributes. The
// programs come in variants (TEXTURED, TWO_SIDED) rather than branching per pixel, because a
// software rasteriser runs both sides of every branch for every pixel. The colour, light,
// gradient and effects are worked out per vertex: the meshes are low-poly with flat faces,
// so that looks the same, and without a texture the pixel only writes what it is given.
const char* kMeshVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUV;
layout(location = 4) in mat4 iModel;      // 4..7
layout(location = 8) in mat3 iNormalMat;  // 8..10
layout(location = 11) in vec4 iColor;
layout(location = 12) in vec4 iTop;
layout(location = 13) in vec4 iBottom;
layout(location = 14) in vec4 iFx;        // flash, hit, grey, shader
uniform mat4 uViewProj;
uniform vec2 uGradRange;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 vColor;
#ifdef TWO_SIDED
out vec4 vBackColor;
#endif
#ifdef TEXTURED
out vec2 vUV;
flat out vec3 vFx;
#endif
vec3 Effects(vec3 rgb) {
    float lum = dot(rgb, vec3(0.299, 0.587, 0.114));
    rgb = mix(rgb, vec3(lum), clamp(iFx.z, 0.0, 1.0));
    if (iFx.x < 1.0) rgb *= max(iFx.x, 0.0);
    else rgb = mix(rgb, vec3(1.0), clamp(iFx.x - 1.0, 0.0, 1.0));
    return mix(rgb, vec3(1.0), clamp(iFx.y, 0.0, 1.0));
}
vec4 Shade(vec4 base, vec3 n, bool lit) {
    if (lit) base.rgb *= min(uAmbient + uLightColor * max(dot(n, -uLightDir), 0.0), vec3(1.15));
#ifndef TEXTURED
    base.rgb = Effects(base.rgb);
#endif
    return base;
}
void main() {
    gl_Position = uViewProj * (iModel * vec4(aPos, 1.0));
    int shader = int(iFx.w + 0.5);
    vec4 base = aColor * iColor;
    if (shader == 2) {
        float g = clamp((aPos.y - uGradRange.x) / max(uGradRange.y - uGradRange.x, 1e-5), 0.0, 1.0);
        base *= mix(iBottom, iTop, g);
    }
    vec3 n = normalize(iNormalMat * aNormal);
    vColor = Shade(base, n, shader == 0);
#ifdef TWO_SIDED
    vBackColor = Shade(base, -n, shader == 0);
#endif
#ifdef TEXTURED
    vUV = aUV;
    vFx = iFx.xyz;
#endif
}
)";

// With a texture the effects run here, because the texel has to be multiplied in first; without
// one the vertex shader has already applied them. The formulas repeat Effects() there, so change
// both together. A flash of 0.5 halves the colour, 1 leaves it, 1.5 goes halfway to white and 2
// all the way.
const char* kMeshFS = R"(
in vec4 vColor;
#ifdef TWO_SIDED
in vec4 vBackColor;
#endif
#ifdef TEXTURED
in vec2 vUV;
flat in vec3 vFx;
uniform sampler2D uTex;
#endif
out vec4 fragColor;
void main() {
#ifdef TWO_SIDED
    vec4 c = gl_FrontFacing ? vColor : vBackColor;
#else
    vec4 c = vColor;
#endif
#ifdef TEXTURED
    c *= texture(uTex, vUV);
    float lum = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    c.rgb = mix(c.rgb, vec3(lum), clamp(vFx.z, 0.0, 1.0));
    if (vFx.x < 1.0) c.rgb *= max(vFx.x, 0.0);
    else c.rgb = mix(c.rgb, vec3(1.0), clamp(vFx.x - 1.0, 0.0, 1.0));
    c.rgb = mix(c.rgb, vec3(1.0), clamp(vFx.y, 0.0, 1.0));
#endif
    fragColor = c;
}
)";

// Vertices arrive in world space with their corners already placed on the CPU, so only the
// view-projection is applied.
const char* kSpriteVS = R"(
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
// when given (the TEXTURED variant), replaces the disc.
const char* kSpriteFS = R"(
in vec4 vColor;
in vec2 vUV;
out vec4 fragColor;
#ifdef TEXTURED
uniform sampler2D uTex;
void main() {
    vec4 t = texture(uTex, vUV);
    fragColor = vec4(vColor.rgb * t.rgb, vColor.a * t.a);
}
#else
uniform float uSoftInner;
void main() {
    float d = length(vUV * 2.0 - 1.0);
    fragColor = vec4(vColor.rgb, vColor.a * (1.0 - smoothstep(uSoftInner, 1.0, d)));
}
#endif
)";

// Maps view pixels to clip space with y pointing up: on a view 800 wide, x = 0 gives -1, 400 gives
// 0 and 800 gives 1.
const char* kUiVS = R"(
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

// Shapes take their vertex colour; text (the TEXTURED variant) its run's coverage. Shapes
// stay untextured: on a software rasteriser a texel fetch for every UI pixel costs more
// than the draws it would merge.
const char* kUiFS = R"(
in vec4 vColor;
in vec2 vUV;
out vec4 fragColor;
#ifdef TEXTURED
uniform sampler2D uTex;
void main() { fragColor = vec4(vColor.rgb, vColor.a * texture(uTex, vUV).r); }
#else
void main() { fragColor = vColor; }
#endif
)";

// Returns 0 on failure with the driver's log in error, and the shader object is already deleted
// then.
GLuint Compile(GLenum type, const char* src, const char* defines, std::string& error) {
    GLuint s = gl::CreateShader(type);
    // GLSL wants #version ahead of everything but comments and blanks, so the variant's defines go
    // in as a second string after it.
    const char* parts[3] = {"#version 330 core\n", defines, src};
    gl::ShaderSource(s, 3, parts, nullptr);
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

// `defines` ("#define X\n" lines) pick a variant.
GLuint Link(const char* vs, const char* fs, const char* defines, std::string& error) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, defines, error);
    if (!v) return 0;
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, defines, error);
    if (!f) {
        // The vertex shader compiled, but without a partner it would leak.
        gl::DeleteShader(v);
        return 0;
    }
    GLuint p = gl::CreateProgram();
    gl::AttachShader(p, v);
    gl::AttachShader(p, f);
    gl::LinkProgram(p);
    // GL only marks an attached shader for deletion and frees it with the program, so nothing more
    // has to be kept.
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

// Bit n of the mask shows layer n: layer 3 is drawn when the mask contains 8. The layer must lie
// in 0 to 31 for the shift to be defined.
bool InMask(uint32_t mask, const Component* c) { return (mask >> c->gameObject()->layer()) & 1u; }

}  // namespace

bool GLRenderer::Program::Link(const char* vs, const char* fs, const char* defines, std::string& error) {
    // Qualified because this member function hides the free function of the same name.
    id = engine::Link(vs, fs, defines, error);
    if (!id) return false;
    auto u = [&](const char* name) { return gl::GetUniformLocation(id, name); };
    // A uniform the variant does not use gets location -1, and GL ignores writes to -1. One struct
    // therefore serves the mesh, sprite and UI programs, and callers can set a value without
    // asking which variant is bound.
    model = u("uModel"), viewProj = u("uViewProj"), normalMat = u("uNormalMat"), gradRange = u("uGradRange");
    color = u("uColor"), top = u("uTop"), bottom = u("uBottom"), shader = u("uShader");
    flash = u("uFlash"), hit = u("uHit"), gray = u("uGray"), tex = u("uTex");
    lightDir = u("uLightDir"), lightColor = u("uLightColor"), ambient = u("uAmbient");
    softInner = u("uSoftInner"), screen = u("uScreen");
    // Marks the per-camera uniforms as not sent yet; UseMesh compares this with cameraPass_.
    camera = 0;
    return true;
}

// Makes no GL calls for the ids held here; Release has to be called before the context goes away.
GLRenderer::~GLRenderer() = default;

bool GLRenderer::Init(std::string& error, bool software) {
    lods_.clear();
    // Without the software flag lods_ stays empty and Lod returns the full mesh every time.
    if (software) {
        // An outline of n sides strays r (1 - cos(pi / n)) from the circle: with 14, 10 and 6
        // sides that is under 0.8 px up to a radius of 32, 16 and 6 px.
        using namespace Primitives;
        // Matched by the id of the shared built-in mesh, so other meshes keep full detail at every
        // size.
        lods_.push_back({Get(PrimitiveType::Sphere)->id(), CreateSphere(0.5f, 14, 8), CreateSphere(0.5f, 10, 6),
                         CreateSphere(0.5f, 6, 4)});
        lods_.push_back({Get(PrimitiveType::Capsule)->id(), CreateCapsule(0.5f, 2.0f, 14, 4),
                         CreateCapsule(0.5f, 2.0f, 10, 3), CreateCapsule(0.5f, 2.0f, 6, 2)});
        lods_.push_back({Get(PrimitiveType::Cylinder)->id(), CreateCylinder(0.5f, 2.0f, 14), CreateCylinder(0.5f, 2.0f, 10),
                         CreateCylinder(0.5f, 2.0f, 6)});
    }
    // The first frame is the splash's UI: the mesh programs are linked after it.
    meshProgramsLinked_ = false;
    for (int t = 0; t < 2; ++t) {
        const char* defines = t ? "#define TEXTURED\n" : "";
        if (!sprite_[t].Link(kSpriteVS, kSpriteFS, defines, error)) return false;
        if (!ui_[t].Link(kUiVS, kUiFS, defines, error)) return false;
    }
    // Only the textured variants have a sampler. Its unit is program state, so setting it once is
    // enough.
    for (Program* p : {&sprite_[1], &ui_[1]}) {
        gl::UseProgram(p->id);
        gl::Uniform1i(p->tex, 0);
    }
    gl::UseProgram(0);

    gl::GenBuffers(1, &instanceVbo_);
    gl::GenVertexArrays(1, &spriteVao_);
    gl::GenBuffers(1, &spriteVbo_);
    gl::BindVertexArray(spriteVao_);
    // VertexAttribPointer records the array buffer bound at that moment, so the buffer has to be
    // bound before the pointers are set. The locations match those in kSpriteVS.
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
    // Eight floats per vertex: x, y, r, g, b, a, u, v. The vertex lambda in DrawUI writes this
    // same order.
    const GLsizei us = 8 * sizeof(float);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, us, reinterpret_cast<void*>(0));
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, us, reinterpret_cast<void*>(2 * sizeof(float)));
    gl::EnableVertexAttribArray(2);
    gl::VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, us, reinterpret_cast<void*>(6 * sizeof(float)));
    gl::BindVertexArray(0);

    // Texture() returns this for a null texture; multiplying by white changes nothing.
    const uint8_t white[4] = {255, 255, 255, 255};
    gl::GenTextures(1, &whiteTex_);
    gl::BindTexture(GL_TEXTURE_2D, whiteTex_);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    return text_.Init(error);
}

// Frees all GL objects held here and sets the ids back to zero. The caches are emptied too, so a
// later Init starts from nothing and meshes upload again on their next draw.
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
    // One id stands for the pair, since Init creates the sprite and UI objects together with no
    // way out in between.
    if (spriteVao_) gl::DeleteVertexArrays(2, vaos);
    if (spriteVbo_) gl::DeleteBuffers(2, vbos);
    if (instanceVbo_) gl::DeleteBuffers(1, &instanceVbo_);
    for (Program* p : {&mesh_[0], &mesh_[1], &mesh_[2], &mesh_[3], &sprite_[0], &sprite_[1], &ui_[0], &ui_[1]}) {
        if (p->id) gl::DeleteProgram(p->id);
        *p = Program{};
    }
    whiteTex_ = spriteVao_ = spriteVbo_ = uiVao_ = uiVbo_ = instanceVbo_ = 0;
}

// ============================================================================ caches
GLRenderer::GpuMesh* GLRenderer::Upload(const std::shared_ptr<Mesh>& mesh) {
    // The first lookup creates an empty entry whose vao is 0, which is how a new mesh is told from
    // a changed one.
    GpuMesh& g = meshes_[mesh->id()];
    if (g.vao && g.version == mesh->version()) return &g;
    if (!g.vao) {
        gl::GenVertexArrays(1, &g.vao);
        gl::GenBuffers(1, &g.vbo);
        gl::GenBuffers(1, &g.ebo);
    }
    g.version = mesh->version();
    // A weak reference, so the cache does not keep the mesh alive; PruneCaches looks for it to
    // expire.
    g.source = mesh;

    // Interleaved: position, normal, colour, uv. Missing channels get neutral values; a mesh
    // without normals gets computed ones.
    const auto& v = mesh->vertices();
    // normals may refer to this vector, so it has to outlive the loop below.
    std::vector<Vector3> computed;
    const std::vector<Vector3>* normals = &mesh->DrawNormals(computed);
    const auto& c = mesh->colors();
    const auto& uv = mesh->uv();
    std::vector<float> data;
    // Twelve floats a vertex: 3 position, 3 normal, 4 colour, 2 uv.
    data.reserve(v.size() * 12);
    for (size_t i = 0; i < v.size(); ++i) {
        const Vector3& n = (*normals)[i];
        // Decided per vertex, so a short channel is filled up: with 10 vertices and 4 colours the
        // last 6 are white.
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
    // Locations 4 to 14 read from the shared instance buffer instead: four matrix columns, three
    // normal-matrix columns and four vectors.
    gl::BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    for (GLuint a = 4; a <= 14; ++a) {
        gl::EnableVertexAttribArray(a);
        // A divisor of 1 moves the attribute on once per instance rather than once per vertex.
        gl::VertexAttribDivisor(a, 1);
    }
    SetInstancePointers(0);
    // The element buffer binding belongs to the vertex array, so it must be made while g.vao is
    // bound.
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    const auto& tri = mesh->triangles();
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(tri.size() * sizeof(uint32_t)), tri.data(),
                   GL_STATIC_DRAW);
    g.indexCount = static_cast<GLsizei>(tri.size());
    // Unbound so that a later element buffer binding cannot land in this mesh's vertex array.
    gl::BindVertexArray(0);
    return &g;
}

GLuint GLRenderer::Texture(const std::shared_ptr<Texture2D>& tex) {
    if (!tex) return whiteTex_;
    GpuTexture& g = textures_[tex->id()];
    // A cache hit returns without binding anything, so callers bind the returned id themselves.
    if (g.tex && g.version == tex->version()) return g.tex;
    if (!g.tex) gl::GenTextures(1, &g.tex);
    g.version = tex->version();
    g.source = tex;
    gl::BindTexture(GL_TEXTURE_2D, g.tex);
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex->width(), tex->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   tex->rgba().data());
    // No mipmaps are uploaded, and GL's default minifying filter needs them; without this setting
    // the texture would be incomplete and sample as black.
    GLint filter = tex->filterPoint ? GL_NEAREST : GL_LINEAR;
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return g.tex;
}

// Runs at the end of a frame, after all draws. The MeshDraw entries hold pointers into meshes_,
// and those lists are emptied before the next camera uses them, so erasing here leaves no pointer
// in use.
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
    // Linked now even if nothing is there to draw. Should the first frame already contain meshes,
    // DrawMeshes links them earlier and this call returns at once.
    if (frame_ == 2) LinkMeshPrograms();
    // Letterbox bars, then the game area.
    gl::Disable(GL_SCISSOR_TEST);
    gl::Viewport(0, 0, drawableW, drawableH);
    gl::ClearColor(0, 0, 0, 1);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl::Enable(GL_SCISSOR_TEST);
    gl::Scissor(view.x, view.y, view.width, view.height);
    gl::Viewport(view.x, view.y, view.width, view.height);

    auto cams = g.CamerasByDepth();
    // With no camera at all the game area is dark grey; with only cameras drawn by the UI it keeps
    // the black of the first clear.
    if (cams.empty()) {
        gl::ClearColor(0.08f, 0.08f, 0.1f, 1);
        gl::Clear(GL_COLOR_BUFFER_BIT);
    }
    // The first camera clears colour and depth; later ones clear depth only and so lie over what
    // is already there.
    bool first = true;
    for (Camera* cam : cams) {
        if (cam->drawnByUI) continue;  // drawn inside the UI, in its order
        DrawCamera(world, g, *cam, first, view);
        first = false;
    }
    if (ui) DrawUI(world, g, *ui, view);
    gl::Disable(GL_SCISSOR_TEST);
    PruneCaches();
    // Only the first error is logged, so one that recurs each frame does not flood the log.
    if (GLenum e = gl::GetError(); e != GL_NO_ERROR && !reportedGlError_) {
        reportedGlError_ = true;
        Debug::LogWarning("OpenGL error " + std::to_string(e) + " while drawing a frame");
    }
}

// Draws one camera's world into the current viewport and scissor box, which the caller has set.
// Opaque meshes go first with depth writes on; everything see-through follows with depth tested
// but not written. It replaces viewProj_, frustum_ and the light, and leaves blending on and
// culling as the last draw set it, so the caller must set its own state afterwards.
void GLRenderer::DrawCamera(World&, GraphicsSystem& g, Camera& cam, bool first, const Viewport& view) {
    if (first) {
        const Color& bg = cam.backgroundColor;
        gl::ClearColor(bg.r, bg.g, bg.b, 1);
        gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        gl::Clear(GL_DEPTH_BUFFER_BIT);
    }
    viewProj_ = cam.viewProjectionMatrix();
    frustum_ = Frustum::FromViewProjection(viewProj_);
    // Turns radius / w into pixels on screen. For a 60 degree vertical view, 600 pixels high, it
    // is about 1.732 x 600 x 0.5 = 520; a radius of 0.5 at w = 20 then covers 13 pixels, and Lod
    // picks the small mesh.
    lodScale_ = cam.projectionMatrix()[1][1] * static_cast<float>(view.height) * 0.5f;
    // A new number makes UseMesh send the matrices and light again to each program it uses in this
    // view.
    ++cameraPass_;
    const Vector3 eye = cam.transform()->position();

    if (Light* light = Light::main()) {
        lightDir_ = glm::normalize(light->direction());
        lightColor_ = Vector3(light->color.r, light->color.g, light->color.b) * light->intensity;
        ambient_ = Vector3(light->ambientColor.r, light->ambientColor.g, light->ambientColor.b);
    } else {
        // Without a main light a fixed one shines down at a slant, so lit meshes keep their shape.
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

    std::vector<Transparent>& transparent = transparent_;
    // The lists are members that are cleared, not freed, so their memory is reused from view to
    // view.
    transparent.clear();
    draws_.clear();
    drawInstances_.clear();
    // Roots out of view are passed over whole: a big battle has thousands of renderers in a
    // few hundred units, most of them off screen, and each renderer is a cache miss or three.
    // A root's sphere is measured anew every few frames, staggered, with room for what moves
    // in between; a renderer whose root changed meanwhile moves to its new group.
    auto& groups = g.renderGroups();
    // Once per frame however many cameras draw. With a period of N, group gi is measured when
    // frame_ + gi divides by N, which spreads the work over the frames.
    if (groupsMeasuredAt_ != frame_) {
        groupsMeasuredAt_ = frame_;
        movedRoots_.clear();
        for (size_t gi = 0; gi < groups.size(); ++gi)
            if (groups[gi].root && (groups[gi].radius < 0 || (frame_ + gi) % kGroupRemeasure == 0))
                MeasureGroup(groups[gi], &movedRoots_);
        // Done after the loop, because moving a renderer changes the groups the loop was walking
        // through.
        for (MeshRenderer* r : movedRoots_) g.Regroup(r);
    }
    for (auto& group : groups) {
        if (!group.root) continue;
        // A negative radius means not measured yet. The null argument asks for the size only: this
        // loop is about to walk the group's list, so nothing is reported for regrouping.
        if (group.radius < 0) MeasureGroup(group, nullptr);
        if (!frustum_.MayContain(group.root->position(), group.radius)) continue;
        // Fetching the next renderers' objects while this one is worked on keeps the loop
        // from waiting on each in turn.
        MeshRenderer* const* renderers = group.renderers.data();
        const size_t count = group.renderers.size();
        for (size_t k = 0; k < count; ++k) {
            // The three distances form a chain: the renderer must have arrived before its object
            // can be read from it 8 places later, and the object before its transform 4 places
            // after that.
            if (k + 16 < count) __builtin_prefetch(renderers[k + 16]);
            if (k + 8 < count) __builtin_prefetch(renderers[k + 8]->gameObject());
            if (k + 4 < count) __builtin_prefetch(renderers[k + 4]->gameObject()->transform());
            MeshRenderer* r = renderers[k];
            if (!InMask(cam.cullingMask, r)) continue;
            const auto& mesh = r->drawnMesh();
            if (!mesh || mesh->triangles().empty()) continue;
            const Material& mat = r->drawnMaterial();
            if (mat.transparent) {
                // Held back for sorting, with the distance from the eye to the centre of its
                // bounds.
                transparent.push_back({r, glm::distance(r->bounds().center, eye)});
                continue;
            }
            AddMeshDraw(r->transform()->localToWorldMatrix(), mesh, mat, r->propertyBlock(), draws_);
        }
    }
    // Regrouping changes which of two exactly coplanar opaque surfaces wins the depth tie;
    // the content has none that overlap.
    DrawMeshes(draws_, true);

    // Blob shadows on the ground, under everything see-through.
    gl::Enable(GL_BLEND);
    // Colour blends by source alpha. Alpha uses ONE instead, so an opaque target stays opaque: a +
    // 1 x (1 - a) = 1.
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // See-through surfaces are hidden by opaque ones but must not hide each other.
    gl::DepthMask(GL_FALSE);
    std::vector<BlobShadow>& blobs = blobs_;
    blobs.clear();
    g.CollectBlobShadows(blobs, &frustum_);
    // Tests each shadow at one and a half times its radius, so one at the edge of the view is not
    // dropped early.
    std::erase_if(blobs, [&](const BlobShadow& b) { return !frustum_.MayContain(b.center, b.radius * 1.5f); });
    scratch_.clear();
    GraphicsSystem::BuildBlobShadowQuads(blobs, scratch_);
    gl::Enable(GL_POLYGON_OFFSET_FILL);
    // Pulls the quads slightly towards the eye in depth, so they win against the ground they lie
    // on instead of flickering with it.
    gl::PolygonOffset(-1, -1);
    DrawSprites(scratch_, 0.2f, nullptr);
    gl::Disable(GL_POLYGON_OFFSET_FILL);

    // Transparent meshes far to near (higher sorting orders later).
    std::stable_sort(transparent.begin(), transparent.end(), [](const Transparent& a, const Transparent& b) {
        // Sorting order outranks distance: order 0 at 5 units is drawn before order 1 at 50. The
        // stable sort keeps full ties in the order they were gathered.
        if (a.r->sortingOrder != b.r->sortingOrder) return a.r->sortingOrder < b.r->sortingOrder;
        return a.depth > b.depth;
    });
    // The opaque batch has been sent by now. Both lists are cleared together because each draw
    // refers to its instance by index.
    draws_.clear();
    drawInstances_.clear();
    for (auto& t : transparent)
        AddMeshDraw(t.r->transform()->localToWorldMatrix(), t.r->drawnMesh(), t.r->drawnMaterial(), t.r->propertyBlock(),
                    draws_);
    if (!draws_.empty()) {
        gl::Enable(GL_BLEND);
        gl::DepthMask(GL_FALSE);
        // No regrouping here, as it would undo the far-to-near order; only neighbours that happen
        // to be alike share a draw.
        DrawMeshes(draws_, false);
    }

    // Trails, then particle systems far to near.
    for (TrailRenderer* t : g.trails) {
        if (!InMask(cam.cullingMask, t)) continue;
        // One scratch list serves every sprite source, so each is built and drawn before the next.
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
    // Clearing depth obeys this mask too; left off, the next camera's depth clear would do
    // nothing.
    gl::DepthMask(GL_TRUE);
}

namespace {
// The shader's property names, made once rather than per draw.
const std::string kColorName = "_Color", kTopName = "_TopColor", kBottomName = "_BottomColor",
                  kFlashName = "_Flash", kHitName = "_HitIntensity", kGrayName = "_GrayScale",
                  kBaseMapName = "_BaseMap";
}  // namespace

// Sets a group's radius around its root from the farthest mesh sphere in it, with slack: a reach
// of 4 gives 4 x 1.5 + 1 = 7. With a list in moved, renderers that now hang under another root go
// into that list and do not count towards the size.
void GLRenderer::MeasureGroup(GraphicsSystem::RenderGroup& group, std::vector<MeshRenderer*>* moved) {
    const Vector3 at = group.root->position();
    float reach = 0;
    for (MeshRenderer* r : group.renderers) {
        if (moved && r->transform()->root() != group.root) {
            moved->push_back(r);
            continue;
        }
        const auto& mesh = r->drawnMesh();
        if (!mesh) continue;
        const Matrix4x4& m = r->transform()->localToWorldMatrix();
        const Bounds& b = mesh->bounds();
        const glm::mat3 m3(m);
        // The longest matrix column is the largest axis scale. Scales of 1, 2 and 3 give 3, and a
        // unit cube's half-diagonal of 0.866 then becomes 2.6, which covers the box in any
        // rotation.
        const float scale =
            std::sqrt(std::max({glm::dot(m3[0], m3[0]), glm::dot(m3[1], m3[1]), glm::dot(m3[2], m3[2])}));
        reach = std::max(reach, glm::distance(Vector3(m * Vector4(b.center, 1.0f)), at) + glm::length(b.extents) * scale);
    }
    // Room for a few frames of swinging limbs and flinches before the next measure.
    group.radius = reach * 1.5f + 1.0f;
}

// Links the four mesh variants on the first call and remembers the outcome; after a failure later
// calls return false without trying or logging again.
bool GLRenderer::LinkMeshPrograms() {
    if (meshProgramsLinked_) return mesh_[0].id != 0;
    meshProgramsLinked_ = true;
    // The index is the variant number AddMeshDraw builds from its flags, so this order holds only
    // with kTextured as 1 and kTwoSided as 2.
    const char* defines[4] = {"", "#define TEXTURED\n", "#define TWO_SIDED\n", "#define TEXTURED\n#define TWO_SIDED\n"};
    std::string error;
    for (int v = 0; v < 4; ++v)
        if (!mesh_[v].Link(kMeshVS, kMeshFS, defines[v], error)) {
            Debug::LogError("OpenGL: " + error + "; meshes are not drawn");
            // One failure drops all four, so that mesh_[0].id alone can answer for the whole set.
            for (Program& m : mesh_) {
                if (m.id) gl::DeleteProgram(m.id);
                m = Program{};
            }
            return false;
        }
    for (Program* p : {&mesh_[1], &mesh_[3]}) {
        gl::UseProgram(p->id);
        gl::Uniform1i(p->tex, 0);
    }
    return true;
}

GLRenderer::Program& GLRenderer::UseMesh(int variant) {
    Program& p = mesh_[variant];
    gl::UseProgram(p.id);
    // Uniforms belong to a program, so each one gets the camera and light once per view and skips
    // them on its later batches.
    if (p.camera != cameraPass_) {
        p.camera = cameraPass_;
        gl::UniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj_));
        gl::Uniform3f(p.lightDir, lightDir_.x, lightDir_.y, lightDir_.z);
        gl::Uniform3f(p.lightColor, lightColor_.x, lightColor_.y, lightColor_.z);
        gl::Uniform3f(p.ambient, ambient_.x, ambient_.y, ambient_.z);
    }
    return p;
}

// Picks a coarser mesh by the radius in pixels: 5 gives tiny, 10 small, 20 medium and 40 the full
// one. It returns a reference to the argument or to a member of lods_, so the argument must
// outlive the result.
const std::shared_ptr<Mesh>& GLRenderer::Lod(const std::shared_ptr<Mesh>& mesh, float px) const {
    for (const LodSet& l : lods_) {
        if (l.fullId != mesh->id()) continue;
        if (px < 6) return l.tiny;
        if (px < 16) return l.small;
        if (px < 32) return l.medium;
        return mesh;
    }
    return mesh;
}

// Adds one draw and one instance for a renderer, or nothing when its sphere is out of view or its
// mesh has no indices. The draw says how to batch, the instance holds what the shader reads, and
// DrawMeshes joins them through the index.
void GLRenderer::AddMeshDraw(const Matrix4x4& model, const std::shared_ptr<Mesh>& fullMesh, const Material& mat,
                             const MaterialPropertyBlock* block, std::vector<MeshDraw>& out) {
    // The sphere round the mesh's box, against the view: most of a big battle is off screen.
    const Bounds& b = fullMesh->bounds();
    const glm::mat3 m3(model);
    const float scale = std::sqrt(std::max({glm::dot(m3[0], m3[0]), glm::dot(m3[1], m3[1]), glm::dot(m3[2], m3[2])}));
    const Vector4 center = model * Vector4(b.center, 1.0f);
    const float radius = glm::length(b.extents) * scale;
    if (!frustum_.MayContain(Vector3(center), radius)) return;
    // The clip-space w of the centre, which for a perspective view is its distance in front of the
    // eye. Below, it is held above 1e-4, so a centre at or behind the eye yields a huge size and
    // the full mesh.
    const float w = glm::dot(glm::row(viewProj_, 3), center);
    const std::shared_ptr<Mesh>& mesh = Lod(fullMesh, radius * lodScale_ / std::max(w, 1e-4f));
    // The pointer stays in the draw list while later calls add meshes, so the cache must be a
    // container that does not move its entries.
    GpuMesh* gm = Upload(mesh);
    if (!gm->indexCount) return;
    MeshDraw& d = out.emplace_back();
    d.mesh = gm;
    // Sorting may reorder the draws but not the instances, so each draw keeps its place in that
    // list.
    d.instance = static_cast<uint32_t>(drawInstances_.size());
    // A mirrored transform turns the winding around.
    d.mirrored = glm::determinant(m3) < 0;
    Color color = mat.EffectiveColor(kColorName, block);
    auto texture = mat.EffectiveTexture(kBaseMapName, block);
    // A one-pixel texture is a colour: sampling it gives that pixel everywhere.
    if (texture && texture->width() == 1 && texture->height() == 1) {
        const auto& px = texture->rgba();
        // A tint of 0.5 with a pixel value of 128 gives 0.5 x 128 / 255 = 0.25. The mesh then uses
        // the untextured variant and can share a batch with plain ones.
        color = Color(color.r * px[0] / 255.0f, color.g * px[1] / 255.0f, color.b * px[2] / 255.0f,
                      color.a * px[3] / 255.0f);
        texture = nullptr;
    }
    d.texture = texture ? Texture(texture) : 0;
    d.variant = (texture ? kTextured : 0) | (mat.doubleSided ? kTwoSided : 0);
    MeshInstance& i = drawInstances_.emplace_back();
    // glm stores columns one after another, which is how SetInstancePointers reads them.
    std::memcpy(i.model, glm::value_ptr(model), sizeof i.model);
    // The inverse transpose keeps normals at right angles to the surface under uneven scale:
    // stretching x by 2 multiplies a normal's x by 0.5. The shader restores the length.
    const glm::mat3 normalMat = glm::transpose(glm::inverse(m3));
    std::memcpy(i.normal, glm::value_ptr(normalMat), sizeof i.normal);
    auto put = [](float* to, const Color& c) { to[0] = c.r, to[1] = c.g, to[2] = c.b, to[3] = c.a; };
    put(i.color, color);
    put(i.top, mat.EffectiveColor(kTopName, block));
    put(i.bottom, mat.EffectiveColor(kBottomName, block));
    i.fx[0] = mat.EffectiveFloat(kFlashName, block);
    i.fx[1] = mat.EffectiveFloat(kHitName, block);
    i.fx[2] = mat.EffectiveFloat(kGrayName, block);
    // Travels as a float and is rounded back in the vertex shader, where 0 is lit and 2 uses the
    // gradient.
    i.fx[3] = static_cast<float>(mat.shader);
}

// Points the instance attributes at a given instance. GL 3.3 draw calls cannot name a first
// instance, so each batch shifts the pointers instead. They are stored in the bound vertex array,
// so the mesh's own must be bound first.
void GLRenderer::SetInstancePointers(size_t firstInstance) {
    gl::BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const GLsizei stride = sizeof(MeshInstance);
    const size_t base = firstInstance * sizeof(MeshInstance);
    auto at = [&](GLuint loc, int size, size_t offset) {
        gl::VertexAttribPointer(loc, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offset));
    };
    // A mat4 attribute fills four locations, one column of 16 bytes each; the mat3 after it fills
    // three of 12 bytes.
    for (GLuint c = 0; c < 4; ++c) at(4 + c, 4, offsetof(MeshInstance, model) + c * 4 * sizeof(float));
    for (GLuint c = 0; c < 3; ++c) at(8 + c, 3, offsetof(MeshInstance, normal) + c * 3 * sizeof(float));
    at(11, 4, offsetof(MeshInstance, color));
    at(12, 4, offsetof(MeshInstance, top));
    at(13, 4, offsetof(MeshInstance, bottom));
    at(14, 4, offsetof(MeshInstance, fx));
}

// Sends the draws as instanced batches, one per run of neighbours with the same mesh, variant,
// mirroring and texture. With regroup the list is sorted first so that alike draws become
// neighbours; without it the given order stands.
void GLRenderer::DrawMeshes(std::vector<MeshDraw>& draws, bool regroup) {
    if (draws.empty() || !LinkMeshPrograms()) return;
    auto key = [](const MeshDraw& d) { return std::tuple(d.mesh, d.variant, d.mirrored, d.texture); };
    // Alike draws together, each run in the renderers' order.
    if (regroup)
        std::sort(draws.begin(), draws.end(), [&](const MeshDraw& a, const MeshDraw& b) {
            // The instance index comes last, which keeps a run in the order its renderers were
            // gathered.
            return std::tuple(a.mesh, a.variant, a.mirrored, a.texture, a.instance) <
                   std::tuple(b.mesh, b.variant, b.mirrored, b.texture, b.instance);
        });
    instances_.clear();
    // Copied in draw order, so the position in draws is also the position in the buffer and a run
    // lies in one piece.
    for (const MeshDraw& d : draws) instances_.push_back(drawInstances_[d.instance]);
    gl::BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // All batches share this one upload. Fresh storage each time lets the driver keep the old data
    // for draws still under way, and the buffer id in the vertex arrays stays valid.
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(MeshInstance)),
                   instances_.data(), GL_STREAM_DRAW);
    for (size_t first = 0; first < draws.size();) {
        const MeshDraw& d = draws[first];
        size_t end = first + 1;
        while (end < draws.size() && key(draws[end]) == key(d)) ++end;
        // Front faces wind clockwise, and mirroring reverses that. The two-sided variant depends
        // on it as well, since it picks its colour by gl_FrontFacing.
        gl::FrontFace(d.mirrored ? GL_CCW : GL_CW);
        if (d.variant & kTwoSided) gl::Disable(GL_CULL_FACE);
        else gl::Enable(GL_CULL_FACE);
        Program& p = UseMesh(d.variant);
        // The gradient runs between the lowest and highest y of the mesh in its own space; one
        // value serves the whole run because all of it shares the mesh.
        if (auto src = d.mesh->source.lock()) {
            const Bounds& b = src->bounds();
            gl::Uniform2f(p.gradRange, b.min().y, b.max().y);
        }
        if (d.texture) {
            gl::ActiveTexture(GL_TEXTURE0);
            gl::BindTexture(GL_TEXTURE_2D, d.texture);
        }
        gl::BindVertexArray(d.mesh->vao);
        SetInstancePointers(first);
        // Keys A A B give two calls: two instances from 0, then one from 2.
        gl::DrawElementsInstanced(GL_TRIANGLES, d.mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                  static_cast<GLsizei>(end - first));
        first = end;
    }
    gl::BindVertexArray(0);
}

// Draws world-space triangles in one call with the current camera's matrix. It leaves culling and
// depth writes off; DrawMeshes sets culling per batch, and DrawCamera turns depth writes on again
// at its end.
void GLRenderer::DrawSprites(const std::vector<BillboardVertex>& v, float softInner, const std::shared_ptr<Texture2D>& tex) {
    if (v.empty()) return;
    gl::Disable(GL_CULL_FACE);
    gl::Enable(GL_BLEND);
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl::DepthMask(GL_FALSE);
    const Program& p = sprite_[tex ? 1 : 0];
    gl::UseProgram(p.id);
    gl::UniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj_));
    // The textured variant has no such uniform, so the value has no effect there.
    gl::Uniform1f(p.softInner, softInner);
    if (tex) {
        gl::ActiveTexture(GL_TEXTURE0);
        gl::BindTexture(GL_TEXTURE_2D, Texture(tex));
    }
    gl::BindVertexArray(spriteVao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(BillboardVertex)), v.data(), GL_STREAM_DRAW);
    gl::DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(v.size()));
    gl::BindVertexArray(0);
}

// ============================================================================ UI
void GLRenderer::DrawUI(World& world, GraphicsSystem& g, const std::vector<UIDrawCommand>& cmds, const Viewport& view) {
    if (cmds.empty()) return;
    // Needed again after each embedded camera, because DrawCamera changes the program, depth test,
    // culling and bound buffers.
    auto beginUI = [&] {
        gl::Disable(GL_DEPTH_TEST);
        gl::Disable(GL_CULL_FACE);
        gl::Enable(GL_BLEND);
        gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        for (const Program& p : ui_) {
            gl::UseProgram(p.id);
            gl::Uniform2f(p.screen, static_cast<float>(view.width), static_cast<float>(view.height));
        }
        gl::ActiveTexture(GL_TEXTURE0);
        gl::BindVertexArray(uiVao_);
        gl::BindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    };
    beginUI();

    // Shapes go out in one draw and the text after them in one draw per texture, so a text
    // waits past later shapes as long as none of them comes near it: pixels no two of them
    // share blend alike in either order.
    auto draw = [&](const std::vector<float>& data, size_t first, size_t floats, int program, GLuint tex) {
        // first and floats count floats, not vertices. Each call replaces the contents of the UI
        // buffer, which beginUI has bound.
        gl::UseProgram(ui_[program].id);
        if (tex) gl::BindTexture(GL_TEXTURE_2D, tex);
        gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(floats * sizeof(float)), data.data() + first,
                       GL_STREAM_DRAW);
        gl::DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(floats / 8));
    };
    // A text quad is two triangles: 6 vertices of 8 floats, 48 in all. The shape batch of 8192
    // floats holds 1024 vertices.
    constexpr size_t kQuad = 6 * 8, kShapeBatch = 8 * 1024;
    auto flush = [&] {
        // Shapes go below the waiting text: a shape that belongs above a text nearby has caused a
        // flush before it was added.
        if (!uiScratch_.empty()) draw(uiScratch_, 0, uiScratch_.size(), 0, 0);
        uiScratch_.clear();
        // Neighbouring quads on one texture share a draw: textures 7, 7, 9 give one draw of 96
        // floats and one of 48.
        for (size_t q = 0; q < uiTextTex_.size();) {
            size_t end = q + 1;
            while (end < uiTextTex_.size() && uiTextTex_[end] == uiTextTex_[q]) ++end;
            draw(uiText_, q * kQuad, (end - q) * kQuad, 1, uiTextTex_[q]);
            q = end;
        }
        uiText_.clear();
        uiTextTex_.clear();
        uiTextBoxes_.clear();
    };
    auto nearText = [&](const Rect& box) {
        // Boxes count as near up to one pixel apart: for a text ending at x = 100, a shape
        // starting at 101 is near and one at 102 is not.
        for (const Rect& t : uiTextBoxes_)
            if (box.x <= t.xMax() + 1 && t.x <= box.xMax() + 1 && box.y <= t.yMax() + 1 && t.y <= box.yMax() + 1)
                return true;
        return false;
    };
    auto vertex = [](std::vector<float>& to, float x, float y, const Color& c, float u, float v) {
        to.insert(to.end(), {x, y, c.r, c.g, c.b, c.a, u, v});
    };

    // Every run first, so the new ones reach their pages before any draw reads them.
    uiRuns_.clear();
    text_.BeginFrame();
    // One entry per command, null for those that are not text, so the main loop can use the
    // command's own index.
    for (const UIDrawCommand& cmd : cmds)
        uiRuns_.push_back(cmd.kind == UIDrawCommand::Kind::Text ? text_.Get(cmd.text, cmd.pixelSize, cmd.bold, frame_)
                                                                : nullptr);
    text_.Upload();

    uiScratch_.clear();
    for (size_t c = 0; c < cmds.size(); ++c) {
        const UIDrawCommand& cmd = cmds[c];
        if (cmd.kind == UIDrawCommand::Kind::Triangles) {
            if (cmd.vertices.empty()) continue;
            if (!uiTextBoxes_.empty()) {
                Vector2 lo = cmd.vertices[0].position, hi = lo;
                // The box around all the command's vertices, which may be larger than the shape
                // and so flush a little early, but not too late.
                for (const UIVertex& v : cmd.vertices) lo = glm::min(lo, v.position), hi = glm::max(hi, v.position);
                if (nearText(Rect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y))) flush();
            }
            for (const UIVertex& v : cmd.vertices) vertex(uiScratch_, v.position.x, v.position.y, v.color, 0, 0);
            // Shapes may go ahead of the waiting text at any time. They go in pieces: one draw of
            // a battle's many thousand shape vertices raised llvmpipe's peak memory by ~20 MB.
            if (uiScratch_.size() >= kShapeBatch) {
                draw(uiScratch_, 0, uiScratch_.size(), 0, 0);
                uiScratch_.clear();
            }
            continue;
        }
        if (cmd.kind == UIDrawCommand::Kind::Camera) {
            // Whatever came before must lie under the camera's picture, so it has to be drawn
            // first.
            flush();
            // The camera's view in the UI rect (clipped to the game view), then the UI goes on.
            const int x0 = std::max(view.x, view.x + static_cast<int>(std::floor(cmd.rect.x)));
            const int y0 = std::max(view.y, view.y + static_cast<int>(std::floor(cmd.rect.y)));
            const int x1 = std::min(view.x + view.width, view.x + static_cast<int>(std::ceil(cmd.rect.xMax())));
            const int y1 = std::min(view.y + view.height, view.y + static_cast<int>(std::ceil(cmd.rect.yMax())));
            // A rect wholly outside the view is skipped, which also keeps the height above zero
            // for the division below.
            if (cmd.camera && x1 > x0 && y1 > y0) {
                const Viewport inner{x0, y0, x1 - x0, y1 - y0};
                gl::Scissor(inner.x, inner.y, inner.width, inner.height);
                gl::Viewport(inner.x, inner.y, inner.width, inner.height);
                cmd.camera->viewAspect = static_cast<float>(inner.width) / static_cast<float>(inner.height);
                // Passing true clears colour and depth, but the scissor box confines that to the
                // inner rect.
                DrawCamera(world, g, *cmd.camera, true, inner);
                gl::Scissor(view.x, view.y, view.width, view.height);
                gl::Viewport(view.x, view.y, view.width, view.height);
                beginUI();
            }
            continue;
        }
        const TextRenderer::Run* run = uiRuns_[c];
        if (!run) continue;
        // Scaled from the size it was rendered at, and to the width the layout measured.
        float scale = cmd.pixelSize / static_cast<float>(run->size);
        float width = MeasureText(cmd.text, cmd.pixelSize, cmd.bold);
        if (width <= 0) width = run->width * scale;
        float x0 = cmd.position.x, x1 = x0 + width;
        // position.y is the baseline and y points up. With y = 100, a scale of 0.5, an ascent of
        // 20 and a height of 28, the quad runs from 96 to 110.
        float top = cmd.position.y + run->ascent * scale, bottom = top - run->height * scale;
        // v1 goes with the bottom edge and v0 with the top, since the run's image starts at its
        // top row.
        vertex(uiText_, x0, bottom, cmd.color, run->u0, run->v1);
        vertex(uiText_, x1, bottom, cmd.color, run->u1, run->v1);
        vertex(uiText_, x1, top, cmd.color, run->u1, run->v0);
        vertex(uiText_, x0, bottom, cmd.color, run->u0, run->v1);
        vertex(uiText_, x1, top, cmd.color, run->u1, run->v0);
        vertex(uiText_, x0, top, cmd.color, run->u0, run->v0);
        // The texture, the box and the six vertices are added together, because flush finds a
        // quad's vertices by its index in this list.
        uiTextTex_.push_back(run->texture);
        uiTextBoxes_.push_back(Rect(std::min(x0, x1), bottom, std::fabs(x1 - x0), top - bottom));
    }
    // Sends the shapes and texts still waiting after the last command.
    flush();
    gl::BindVertexArray(0);
    gl::Enable(GL_DEPTH_TEST);
}

}  // namespace engine
