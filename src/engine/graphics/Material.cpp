/*
 * Stores RGBA images as bytes and resolves named shader properties to the value a renderer draws
 * with. A lookup goes in layers: the renderer's property block first, then the material's own
 * maps, then a default chosen by property name. Names pass through Canonical before they reach a
 * map, so both spellings of the main colour or texture meet in one slot; the main colour itself
 * sits in the `color` field and not in the map. Pixel edits do not raise a texture's version by
 * themselves, so a caller finishes a batch with Apply, while Resize applies on its own. White and
 * Default hand out one shared object each, which callers should treat as read-only.
 */
#include "engine/graphics/Material.h"

#include <atomic>
#include <stdexcept>

namespace engine {

// ============================================================================ Texture2D
namespace {
// Atomic, so textures made on different threads still get different ids. Counting starts at 1,
// which leaves 0 free.
std::atomic<uint64_t> nextTextureId{1};
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f)); }
}  // namespace

uint64_t Texture2D::NextId() { return nextTextureId++; }

Texture2D::Texture2D(int width, int height, const Color& fill) {
    Resize(width, height);
    Fill(fill);
}

// Discards the old image, even when the size stays the same: every pixel becomes opaque white. The
// size check comes first, so a throw leaves the texture as it was.
void Texture2D::Resize(int width, int height) {
    if (width < 1 || height < 1 || width > 8192 || height > 8192)
        throw std::invalid_argument("Texture2D size must be 1..8192 on each side, got " + std::to_string(width) +
                                    "x" + std::to_string(height));
    width_ = width;
    height_ = height;
    // Widened to size_t before multiplying; the largest allowed image, 8192 x 8192, takes
    // 268435456 bytes.
    pixels_.assign(static_cast<size_t>(width) * height * 4, 255);
    Apply();
}

// Leaves the version alone; call Apply once the edits are done.
void Texture2D::Fill(const Color& c) {
    for (size_t i = 0; i < pixels_.size(); i += 4) {
        pixels_[i] = ToByte(c.r);
        pixels_[i + 1] = ToByte(c.g);
        pixels_[i + 2] = ToByte(c.b);
        pixels_[i + 3] = ToByte(c.a);
    }
}

// Writes outside the image are dropped, whereas GetPixel clamps to the nearest edge pixel.
void Texture2D::SetPixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    // Rows are stored one after another, four bytes a pixel: in an image 4 wide, pixel (1, 2)
    // starts at byte (2 * 4 + 1) * 4 = 36.
    size_t i = (static_cast<size_t>(y) * width_ + x) * 4;
    pixels_[i] = ToByte(c.r);
    pixels_[i + 1] = ToByte(c.g);
    pixels_[i + 2] = ToByte(c.b);
    pixels_[i + 3] = ToByte(c.a);
}

// The clamp is what lets GetPixelBilinear ask for column -1 or column `width` at the borders.
Color Texture2D::GetPixel(int x, int y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    size_t i = (static_cast<size_t>(y) * width_ + x) * 4;
    return {pixels_[i] / 255.0f, pixels_[i + 1] / 255.0f, pixels_[i + 2] / 255.0f, pixels_[i + 3] / 255.0f};
}

Color Texture2D::GetPixelBilinear(float u, float v) const {
    // Pixel centres lie at half positions, hence the -0.5. At width 4, u = 0.5 gives fx = 1.5: x0
    // = 1, tx = 0.5, an even mix of columns 1 and 2. At u = 0, fx = -0.5 and floor gives -1; both
    // columns then clamp to 0. A plain cast would round toward zero and make tx negative.
    float fx = Mathf::Clamp01(u) * width_ - 0.5f, fy = Mathf::Clamp01(v) * height_ - 0.5f;
    int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    float tx = fx - x0, ty = fy - y0;
    Color a = Color::Lerp(GetPixel(x0, y0), GetPixel(x0 + 1, y0), tx);
    Color b = Color::Lerp(GetPixel(x0, y0 + 1), GetPixel(x0 + 1, y0 + 1), tx);
    return Color::Lerp(a, b, ty);
}

// Both size setters go through Resize, which wipes the pixels, so a colour applied earlier would
// be lost. Reading "color" back reports pixel (0, 0) alone.
void Texture2D::Reflect(TypeBuilder<Texture2D>& t) {
    // Size first, then the fill: JSON keys are read in file order, so "color" must follow
    // "width"/"height" when both are given.
    t.Property<int>("width", &Texture2D::width, [](Texture2D& x, int w) { x.Resize(w, x.height()); })
        .Property<int>("height", &Texture2D::height, [](Texture2D& x, int h) { x.Resize(x.width(), h); })
        .Property<Color>("color", [](const Texture2D& x) { return x.GetPixel(0, 0); },
                         [](Texture2D& x, const Color& c) { x.Fill(c); })
        .Field("filterPoint", &Texture2D::filterPoint);
}

std::shared_ptr<Texture2D> Texture2D::White() {
    // Built on first use, and the language guarantees one construction even with several threads.
    // Painting on it would show wherever it is used.
    static const std::shared_ptr<Texture2D> white = [] {
        auto t = std::make_shared<Texture2D>(1, 1, Color::White());
        t->name = "White";
        return t;
    }();
    return white;
}

// ============================================================================ property names
const std::string& MaterialPropertyBlock::Canonical(const std::string& name) {
    // Static because the function returns a reference. For other names the reference is to the
    // argument itself, so a caller passing a temporary must copy the result or use it within the
    // same expression.
    static const std::string color = "_Color", baseMap = "_BaseMap";
    if (name == "_BaseColor") return color;
    if (name == "_MainTex") return baseMap;
    return name;
}

// A block knows no shader, so a missing value reads as plain 0, even for "_Flash". HasFloat tells
// a stored 0 from an absent one.
float MaterialPropertyBlock::GetFloat(const std::string& name) const {
    auto it = floats_.find(Canonical(name));
    return it == floats_.end() ? 0.0f : it->second;
}
Color MaterialPropertyBlock::GetColor(const std::string& name) const {
    auto it = colors_.find(Canonical(name));
    return it == colors_.end() ? Color::Clear() : it->second;
}
std::shared_ptr<Texture2D> MaterialPropertyBlock::GetTexture(const std::string& name) const {
    auto it = textures_.find(Canonical(name));
    return it == textures_.end() ? nullptr : it->second;
}

// ============================================================================ Material
namespace {
// Names a shader declares, in canonical form; their values come from DefaultFloat and
// DefaultColor.
struct ShaderDefaults {
    std::vector<std::string> floats, colors, textures;
};
const ShaderDefaults& Declared(MaterialShader s) {
    static const ShaderDefaults lit{{"_Flash", "_HitIntensity", "_GrayScale"}, {"_Color"}, {"_BaseMap"}};
    static const ShaderDefaults unlit{{"_Flash", "_HitIntensity", "_GrayScale"}, {"_Color"}, {"_BaseMap"}};
    static const ShaderDefaults gradient{
        {"_Flash", "_HitIntensity", "_GrayScale"}, {"_Color", "_TopColor", "_BottomColor"}, {"_BaseMap"}};
    switch (s) {
        case MaterialShader::Unlit: return unlit;
        case MaterialShader::Gradient: return gradient;
        default: return lit;
    }
}
// "_Flash" rests at 1 because 0 would darken a material that never set it.
float DefaultFloat(const std::string& n) { return n == "_Flash" ? 1.0f : 0.0f; }
Color DefaultColor(const std::string& n) {
    return n == "_TopColor" || n == "_BottomColor" ? Color::White() : Color::Clear();
}
bool Contains(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}
}  // namespace

// The base is default-constructed and the name set by hand. Maps are copied, but the texture
// pointers in them are shared: painting an instance's texture also changes the source's.
Material::Material(const Material& o)
    : ScriptableObject(), shader(o.shader), color(o.color), transparent(o.transparent), doubleSided(o.doubleSided),
      floats(o.floats), colors(o.colors), textures(o.textures) {
    name = o.name + " (Instance)";
}

std::shared_ptr<Material> Material::Instantiate(const Material& source) { return std::make_shared<Material>(source); }

void Material::SetFloat(const std::string& n, float v) { floats[MaterialPropertyBlock::Canonical(n)] = v; }
// The main colour goes to the field, so SetColor("_BaseColor", c) and a direct write to `color`
// cannot disagree.
void Material::SetColor(const std::string& n, const Color& c) {
    std::string k = MaterialPropertyBlock::Canonical(n);
    if (k == "_Color") color = c;
    else colors[k] = c;
}
void Material::SetTexture(const std::string& n, std::shared_ptr<Texture2D> t) {
    textures[MaterialPropertyBlock::Canonical(n)] = std::move(t);
}

float Material::GetFloat(const std::string& n) const {
    std::string k = MaterialPropertyBlock::Canonical(n);
    auto it = floats.find(k);
    return it == floats.end() ? DefaultFloat(k) : it->second;
}
// The default depends on the name and not on the shader: an unset "_TopColor" reads white on a Lit
// material too.
Color Material::GetColor(const std::string& n) const {
    std::string k = MaterialPropertyBlock::Canonical(n);
    if (k == "_Color") return color;
    auto it = colors.find(k);
    return it == colors.end() ? DefaultColor(k) : it->second;
}
std::shared_ptr<Texture2D> Material::GetTexture(const std::string& n) const {
    auto it = textures.find(MaterialPropertyBlock::Canonical(n));
    return it == textures.end() ? nullptr : it->second;
}

// Expects a canonical name; "_MainTex" would not be found here.
bool Material::ShaderDeclares(const std::string& k) const {
    const auto& d = Declared(shader);
    return Contains(d.floats, k) || Contains(d.colors, k) || Contains(d.textures, k);
}

bool Material::HasProperty(const std::string& n) const {
    std::string k = MaterialPropertyBlock::Canonical(n);
    return ShaderDeclares(k) || floats.count(k) || colors.count(k) || textures.count(k);
}

// Presence decides, not the value: a block holding "_GrayScale" 0 wins over a material holding 1.
// A null block means no overrides.
float Material::EffectiveFloat(const std::string& n, const MaterialPropertyBlock* block) const {
    if (block) {
        auto it = block->floats_.find(MaterialPropertyBlock::Canonical(n));
        if (it != block->floats_.end()) return it->second;
    }
    return GetFloat(n);
}
Color Material::EffectiveColor(const std::string& n, const MaterialPropertyBlock* block) const {
    if (block) {
        auto it = block->colors_.find(MaterialPropertyBlock::Canonical(n));
        if (it != block->colors_.end()) return it->second;
    }
    return GetColor(n);
}
// A null texture stored in the block still counts as an override and hides the material's texture.
std::shared_ptr<Texture2D> Material::EffectiveTexture(const std::string& n, const MaterialPropertyBlock* block) const {
    if (block) {
        auto it = block->textures_.find(MaterialPropertyBlock::Canonical(n));
        if (it != block->textures_.end()) return it->second;
    }
    return GetTexture(n);
}

void Material::Reflect(TypeBuilder<Material>& t) {
    t.Field("shader", &Material::shader)
        .Field("color", &Material::color)
        .Field("transparent", &Material::transparent)
        .Field("doubleSided", &Material::doubleSided)
        // Through the setters, so aliases ("_BaseColor", "_MainTex") land in their one slot.
        .Property<std::map<std::string, float>>(
            "floats", [](const Material& m) { return m.floats; },
            [](Material& m, const std::map<std::string, float>& v) {
                // Merges into the map: keys missing from the input keep their present values.
                for (auto& [k, x] : v) m.SetFloat(k, x);
            })
        .Property<std::map<std::string, Color>>(
            "colors", [](const Material& m) { return m.colors; },
            [](Material& m, const std::map<std::string, Color>& v) {
                // A "_Color" or "_BaseColor" entry ends up in `color`, so it no longer appears
                // when "colors" is read back.
                for (auto& [k, x] : v) m.SetColor(k, x);
            })
        .Property<std::map<std::string, std::shared_ptr<Texture2D>>>(
            "textures", [](const Material& m) { return m.textures; },
            [](Material& m, const std::map<std::string, std::shared_ptr<Texture2D>>& v) {
                for (auto& [k, x] : v) m.SetTexture(k, x);
            });
}

std::shared_ptr<Material> Material::Default() {
    static const std::shared_ptr<Material> def = [] {
        auto m = std::make_shared<Material>();
        m->name = "Default";
        return m;
    }();
    return def;
}

}  // namespace engine

ENGINE_REGISTER_TYPE(engine::Texture2D)
ENGINE_REGISTER_TYPE(engine::Material)
