#pragma once
// Textures, materials and per-renderer property blocks.
//
// A material is a config asset (assets/Materials/*.json, referenced as "@Materials/Ground"):
//   { "$type": "Material", "shader": "Lit", "color": "#D9C9A3",
//     "floats": { "_GrayScale": 0 }, "colors": { "_TopColor": "#FFFFFF" },
//     "textures": { "_BaseMap": "@Textures/White" } }
// The shader properties the renderer understands:
//   _Color / _BaseColor  the main colour (the same value as `color`)
//   _BaseMap / _MainTex  the main texture (the same slot)
//   _Flash               brightness pulse: 1 is the plain look, above 1 mixes toward white,
//                        below 1 darkens (a spring around 1 gives a flash)
//   _HitIntensity        0..1 mix toward white (hit flash)
//   _GrayScale           0..1 desaturation
//   _TopColor, _BottomColor   the "Gradient" shader's colours along the mesh's height
// Shaders: "Lit" (lambert + ambient from the scene's light), "Unlit", "Gradient" (unlit,
// bottom-to-top gradient). Any other property may be set and read back; the renderer
// ignores the ones it does not know. Unset properties read as the shader's defaults:
// _Flash 1, _TopColor and _BottomColor white, other floats 0, other colours clear.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/Reflection.h"
#include "engine/core/Math.h"

namespace engine {

// An RGBA8 image. From JSON: { "$type": "Texture2D", "width": 1, "height": 1, "color": "#FFFFFF" }
// (filled with one colour); at run time SetPixel / Fill, then Apply() to publish the change.
class Texture2D : public ScriptableObject {
    ENGINE_ASSET(Texture2D)
public:
    Texture2D() = default;
    Texture2D(int width, int height, const Color& fill = Color::White());

    int width() const { return width_; }
    int height() const { return height_; }
    void Resize(int width, int height);
    void Fill(const Color& c);
    void SetPixel(int x, int y, const Color& c);
    Color GetPixel(int x, int y) const;
    // Bilinear, clamped; uv (0,0) is the bottom-left.
    Color GetPixelBilinear(float u, float v) const;
    void Apply() { ++version_; }
    const std::vector<uint8_t>& rgba() const { return pixels_; }
    uint64_t id() const { return id_; }
    uint64_t version() const { return version_; }
    bool filterPoint = false;

    static void Reflect(TypeBuilder<Texture2D>& t);
    // A shared 1x1 white texture.
    static std::shared_ptr<Texture2D> White();

private:
    int width_ = 1, height_ = 1;
    std::vector<uint8_t> pixels_ = {255, 255, 255, 255};
    uint64_t id_ = NextId();
    uint64_t version_ = 1;
    static uint64_t NextId();
};

// The property values a renderer overrides on top of its materials, without touching them.
class MaterialPropertyBlock {
public:
    void SetFloat(const std::string& name, float v) { floats_[Canonical(name)] = v; }
    void SetColor(const std::string& name, const Color& c) { colors_[Canonical(name)] = c; }
    void SetTexture(const std::string& name, std::shared_ptr<Texture2D> t) { textures_[Canonical(name)] = std::move(t); }
    // Zero / black / null when the block does not have the property.
    float GetFloat(const std::string& name) const;
    Color GetColor(const std::string& name) const;
    std::shared_ptr<Texture2D> GetTexture(const std::string& name) const;
    bool HasFloat(const std::string& name) const { return floats_.count(Canonical(name)) != 0; }
    bool HasColor(const std::string& name) const { return colors_.count(Canonical(name)) != 0; }
    bool HasTexture(const std::string& name) const { return textures_.count(Canonical(name)) != 0; }
    bool isEmpty() const { return floats_.empty() && colors_.empty() && textures_.empty(); }
    void Clear() {
        floats_.clear();
        colors_.clear();
        textures_.clear();
    }

    // Aliases (_BaseColor, _MainTex) map to one name so a block and a material agree.
    static const std::string& Canonical(const std::string& name);

private:
    friend class Material;
    std::map<std::string, float> floats_;
    std::map<std::string, Color> colors_;
    std::map<std::string, std::shared_ptr<Texture2D>> textures_;
};

ENGINE_ENUM(MaterialShader, Lit = 0, Unlit = 1, Gradient = 2)

class Material : public ScriptableObject {
    ENGINE_ASSET(Material)
public:
    Material() = default;
    explicit Material(MaterialShader s, const Color& c = Color::White()) : shader(s), color(c) {}
    // A copy: the per-renderer instance a renderer makes when its material is changed alone.
    Material(const Material& other);
    static std::shared_ptr<Material> Instantiate(const Material& source);

    MaterialShader shader = MaterialShader::Lit;
    Color color = Color::White();
    // Drawn after the opaque geometry, blended by alpha, back to front.
    bool transparent = false;
    // Drawn on both faces.
    bool doubleSided = false;
    std::map<std::string, float> floats;
    std::map<std::string, Color> colors;
    std::map<std::string, std::shared_ptr<Texture2D>> textures;

    void SetFloat(const std::string& name, float v);
    void SetColor(const std::string& name, const Color& c);
    void SetTexture(const std::string& name, std::shared_ptr<Texture2D> t);
    void SetInt(const std::string& name, int v) { SetFloat(name, static_cast<float>(v)); }
    // The shader's default when the material has not set the property.
    float GetFloat(const std::string& name) const;
    Color GetColor(const std::string& name) const;
    std::shared_ptr<Texture2D> GetTexture(const std::string& name) const;
    int GetInt(const std::string& name) const { return static_cast<int>(GetFloat(name)); }
    // True for the properties of the material's shader and for any the material has set.
    bool HasProperty(const std::string& name) const;

    std::shared_ptr<Texture2D> mainTexture() const { return GetTexture("_BaseMap"); }
    void setMainTexture(std::shared_ptr<Texture2D> t) { SetTexture("_BaseMap", std::move(t)); }

    // The value a renderer draws with: its property block first, then this material.
    float EffectiveFloat(const std::string& name, const MaterialPropertyBlock* block) const;
    Color EffectiveColor(const std::string& name, const MaterialPropertyBlock* block) const;
    std::shared_ptr<Texture2D> EffectiveTexture(const std::string& name, const MaterialPropertyBlock* block) const;

    static void Reflect(TypeBuilder<Material>& t);
    // The shared fallback for renderers with no material.
    static std::shared_ptr<Material> Default();

private:
    bool ShaderDeclares(const std::string& canonicalName) const;
};

}  // namespace engine
