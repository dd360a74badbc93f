/*
 * Builds the triangles of a sprite, or of a plain rectangle, and hands them to the draw context.
 * Sprite triangles live in a 0..1 square; BuildGeometry cuts them there if slicing or filling asks
 * for it, then maps them into the rect and multiplies in the draw colour. Populate runs this on
 * each call and keeps no geometry between calls, so changes to the fields show up the next time it
 * is drawn.
 */
#include "engine/ui/Image.h"

#include "engine/ui/RectTransform.h"

namespace engine {

ENGINE_REGISTER_TYPE(Image)

void Image::Reflect(TypeBuilder<Image>& t) {
    t.Inherit<Graphic>()
        .Field("sprite", &Image::sprite)
        .Field("type", &Image::type)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillAmount", &Image::fillAmount)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("fillCenter", &Image::fillCenter)
        .Field("preserveAspect", &Image::preserveAspect)
        .Field("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier)
        .Method("SetNativeSize", &Image::SetNativeSize);
}

void Image::SetSprite(const std::string& name) {
    sprite = name.empty() ? nullptr : Sprite::Load(name);
}

void Image::SetNativeSize() {
    if (!sprite) return;
    // The size delta is added to the span between the anchors, so the rect matches the sprite
    // exactly only while the anchors coincide.
    if (RectTransform* rt = rectTransform()) rt->setSizeDelta(sprite->size);
}

namespace {
// Two white triangles over the 0..1 square, so the tint comes through unchanged and a missing
// sprite follows the same path as a real one.
const std::vector<ColorVertex>& UnitQuad() {
    static const std::vector<ColorVertex> quad = {{{0, 0}, Color::White()}, {{1, 0}, Color::White()},
                                                  {{1, 1}, Color::White()}, {{0, 0}, Color::White()},
                                                  {{1, 1}, Color::White()}, {{0, 1}, Color::White()}};
    return quad;
}

Color Mul(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// Maps normalised sprite coordinates into `r`, tinting.
void MapInto(const std::vector<ColorVertex>& src, const Rect& r, const Color& tint,
             std::vector<ColorVertex>& out) {
    for (const ColorVertex& v : src)
        out.push_back({{r.x + v.p.x * r.width, r.y + v.p.y * r.height}, Mul(v.c, tint)});
}

// Finds the largest centred rect with the sprite's aspect. A 50x50 sprite in a 200x100 rect gets
// width 100, moved right by 50. Empty sizes return the rect as it is, which avoids dividing by
// zero.
Rect Fit(const Rect& r, Vector2 spriteSize) {
    if (spriteSize.x <= 0 || spriteSize.y <= 0 || r.width <= 0 || r.height <= 0) return r;
    float aspect = spriteSize.x / spriteSize.y;
    if (r.width / r.height > aspect) {
        float w = r.height * aspect;
        return {r.x + (r.width - w) * 0.5f, r.y, w, r.height};
    }
    float h = r.width / aspect;
    return {r.x, r.y + (r.height - h) * 0.5f, r.width, h};
}
}  // namespace

void Image::BuildGeometry(std::vector<ColorVertex>& out) const {
    const RectTransform* rt = rectTransform();
    if (!rt) return;
    const Rect r = rt->rect();
    const Color tint = DrawColor();
    const std::vector<ColorVertex>& src = sprite ? sprite->triangles : UnitQuad();
    // Sliced ignores preserveAspect, even when the sprite has no border and is simply stretched
    // below.
    const bool fit = preserveAspect && sprite && type != Type::Sliced;
    const Rect target = fit ? Fit(r, sprite->size) : r;

    if (type == Type::Sliced && sprite && sprite->hasBorder()) {
        // Border sizes in canvas units, shrunk together when the rect is too small for them.
        const float ppu = pixelsPerUnitMultiplier > 0 ? pixelsPerUnitMultiplier : 1;
        // The border holds left, bottom, right, top in x, y, z, w. With a multiplier of 2, a
        // 20-pixel border is drawn 10 units wide.
        float L = sprite->border.x / ppu, B = sprite->border.y / ppu, R = sprite->border.z / ppu,
              T = sprite->border.w / ppu;
        // Both sides shrink by one factor, keeping their proportion: 30 and 10 in a width of 20
        // become 15 and 5, and the middle column gets no width.
        if (L + R > r.width && L + R > 0) {
            float k = r.width / (L + R);
            L *= k;
            R *= k;
        }
        if (B + T > r.height && B + T > 0) {
            float k = r.height / (B + T);
            B *= k;
            T *= k;
        }
        // us and vs are the cuts in sprite space, xs and ys the matching cuts in the rect. Only
        // the latter feel the multiplier and the shrinking, so the same part of the sprite always
        // fills a border cell.
        const float us[4] = {0, sprite->border.x / sprite->size.x, 1 - sprite->border.z / sprite->size.x, 1};
        const float vs[4] = {0, sprite->border.y / sprite->size.y, 1 - sprite->border.w / sprite->size.y, 1};
        const float xs[4] = {r.x, r.x + L, r.xMax() - R, r.xMax()};
        const float ys[4] = {r.y, r.y + B, r.yMax() - T, r.yMax()};
        std::vector<ColorVertex> piece;
        for (int cy = 0; cy < 3; ++cy)
            for (int cx = 0; cx < 3; ++cx) {
                if (cx == 1 && cy == 1 && !fillCenter) continue;
                const float du = us[cx + 1] - us[cx], dv = vs[cy + 1] - vs[cy];
                // A side without a border gives an empty cell; skipping it also avoids dividing by
                // zero in the remap.
                if (du <= 1e-6f || dv <= 1e-6f) continue;
                // Each half-plane is a normal and an offset, and keeps the points whose dot
                // product with the normal is at least the offset. The four together bound one
                // cell.
                HalfPlane cell[4] = {
                    {{1, 0}, us[cx]}, {{-1, 0}, -us[cx + 1]}, {{0, 1}, vs[cy]}, {{0, -1}, -vs[cy + 1]}};
                piece.clear();
                uigeom::ClipTriangles(src, cell, 4, piece);
                for (const ColorVertex& v : piece) {
                    // Linear remap from cell to rect: with us 0.2..0.8 and xs 10..190, a vertex at
                    // 0.5 lands on 100.
                    float x = xs[cx] + (v.p.x - us[cx]) / du * (xs[cx + 1] - xs[cx]);
                    float y = ys[cy] + (v.p.y - vs[cy]) / dv * (ys[cy + 1] - ys[cy]);
                    out.push_back({{x, y}, Mul(v.c, tint)});
                }
            }
        return;
    }

    // Simple, Tiled, a full Filled image and a Sliced one without borders need no cutting.
    if (type != Type::Filled || fillAmount >= 1) {
        MapInto(src, target, tint, out);
        return;
    }
    const float f = Mathf::Clamp01(fillAmount);
    if (f <= 0) return;
    std::vector<ColorVertex> clipped;
    auto clip = [&](const HalfPlane* planes, int n) { uigeom::ClipTriangles(src, planes, n, clipped); };
    // A wedge wider than 180 degrees is no intersection of two half-planes, so it comes as several
    // pieces whose triangles collect in clipped. A negative count keeps the whole sprite. Angles
    // are in degrees in the 0..1 square, so a non-square rect stretches them.
    auto sector = [&](Vector2 center, float a0, float a1) {
        HalfPlane pieces[4][2];
        int n = uigeom::SectorPieces(center, a0, a1, pieces, 4);
        if (n < 0) clipped = src;
        for (int i = 0; i < n; ++i) clip(pieces[i], 2);
    };
    const int o = fillOrigin;
    switch (fillMethod) {
        case FillMethod::Horizontal: {
            // At f = 0.25, origin 1 keeps x >= 0.75; any other origin keeps x <= 0.25.
            HalfPlane hp = o == 1 ? HalfPlane{{1, 0}, 1 - f} : HalfPlane{{-1, 0}, -f};
            clip(&hp, 1);
            break;
        }
        case FillMethod::Vertical: {
            HalfPlane hp = o == 1 ? HalfPlane{{0, 1}, 1 - f} : HalfPlane{{0, -1}, -f};
            clip(&hp, 1);
            break;
        }
        case FillMethod::Radial90: {
            static const Vector2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            // The angle at which each corner's quarter turn into the sprite begins,
            // counter-clockwise from +x. Clockwise fills start at the far end: bottom-left at f =
            // 0.5 keeps 45..90, counter-clockwise 0..45.
            static const float qmin[4] = {0, -90, 180, 90};
            const int k = std::clamp(o, 0, 3);
            const float sweep = 90 * f;
            if (fillClockwise)
                sector(corners[k], qmin[k] + 90 - sweep, qmin[k] + 90);
            else
                sector(corners[k], qmin[k], qmin[k] + sweep);
            break;
        }
        case FillMethod::Radial180: {
            static const Vector2 centers[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
            // The same scheme with half turns: from the bottom midpoint, clockwise at f = 0.25
            // keeps 135..180.
            static const float qmin[4] = {0, -90, 180, 90};
            const int k = std::clamp(o, 0, 3);
            const float sweep = 180 * f;
            if (fillClockwise)
                sector(centers[k], qmin[k] + 180 - sweep, qmin[k] + 180);
            else
                sector(centers[k], qmin[k], qmin[k] + sweep);
            break;
        }
        case FillMethod::Radial360: {
            // The start angles point down, right, up and left. Clockwise from the bottom at f =
            // 0.25 covers -180..-90, the lower-left quarter.
            static const float starts[4] = {-90, 0, 90, 180};
            const float start = starts[std::clamp(o, 0, 3)];
            const float sweep = 360 * f;
            if (fillClockwise)
                sector({0.5f, 0.5f}, start - sweep, start);
            else
                sector({0.5f, 0.5f}, start, start + sweep);
            break;
        }
    }
    MapInto(clipped, target, tint, out);
}

void Image::Populate(UIDrawContext& ctx) {
    // A fully transparent colour or tint skips the geometry work altogether.
    if (DrawColor().a <= 0) return;
    static thread_local std::vector<ColorVertex> tris;
    // BuildGeometry appends, so triangles of the previous image would be drawn again without this.
    tris.clear();
    BuildGeometry(tris);
    for (size_t i = 0; i + 2 < tris.size(); i += 3)
        ctx.AddTriangle(tris[i].p, tris[i + 1].p, tris[i + 2].p, tris[i].c, tris[i + 1].c, tris[i + 2].c);
}

}  // namespace engine
