/*
 * Checks the triangles an Image builds when it is filled, sliced, stretched or kept to its
 * sprite's aspect. Each test sets fields on an image, takes a new vertex list from Geometry and
 * reduces it to bounds, area or centre, so the exact triangulation is free to change. Coordinates
 * are local to the image, and a setting lasts until a later line replaces it.
 */
#include <cmath>

#include "UiFixture.h"
#include "engine/ui/UIGeometry.h"

using namespace ui_test;

namespace {

class ImageTest : public UiTest {
protected:
    std::vector<ColorVertex> Geometry(Image* img) {
        std::vector<ColorVertex> out;
        img->BuildGeometry(out);
        return out;
    }
    // Starts from an inverted box that the vertices pull into shape, so an empty list comes back
    // inside out.
    static Rect Bounds(const std::vector<ColorVertex>& v) {
        Vector2 lo(1e9f), hi(-1e9f);
        for (auto& x : v) {
            lo = glm::min(lo, x.p);
            hi = glm::max(hi, x.p);
        }
        return Rect::MinMax(lo, hi);
    }
    // Weights each triangle's centre by its area, so how a shape is cut up does not shift the
    // result. The absolute value makes winding irrelevant, and zero total area returns zero
    // instead of dividing.
    static Vector2 Centroid(const std::vector<ColorVertex>& v) {
        Vector2 c(0);
        float a = 0;
        for (size_t i = 0; i + 2 < v.size(); i += 3) {
            float t = std::fabs((v[i + 1].p.x - v[i].p.x) * (v[i + 2].p.y - v[i].p.y) -
                                (v[i + 1].p.y - v[i].p.y) * (v[i + 2].p.x - v[i].p.x)) *
                      0.5f;
            c += (v[i].p + v[i + 1].p + v[i + 2].p) / 3.0f * t;
            a += t;
        }
        return a > 0 ? c / a : c;
    }
};

TEST_F(ImageTest, FilledImagesCoverTheirFillAmount) {
    Image* img = MakeImage("Fill", nullptr, {0, 0}, {200, 100});
    img->type = Image::Type::Filled;
    const float full = 200 * 100;
    struct Case {
        Image::FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        Vector2 centroidSign;  // where the filled part's centre lies: below, on or above each axis
    };
    using M = Image::FillMethod;
    // On this 200 x 100 rect, half of a Radial90 covers 10000 only if the sweep ends on the
    // diagonal; a true 45 degree line from the corner would cover 5000. The three-quarter case has
    // its centre near (-16.7, -8.3).
    const Case cases[] = {
        {M::Radial360, 0, true, 0, {0, 0}},
        {M::Radial360, 0, true, 0.5f, {-1, 0}},    // from the bottom clockwise: the left half
        {M::Radial360, 2, true, 0.25f, {1, 1}},    // from the top clockwise: top-right quarter
        {M::Radial360, 2, false, 0.25f, {-1, 1}},  // counter-clockwise: top-left quarter
        {M::Radial360, 1, true, 0.75f, {-1, -1}},  // all but the top-right quarter
        {M::Radial360, 3, true, 1, {0, 0}},
        {M::Radial180, 0, true, 0.5f, {-1, 0}},  // about the bottom edge: the left half
        {M::Radial90, 0, true, 0.5f, {-1, 1}},   // about the bottom-left corner, from the left edge
        {M::Horizontal, 0, true, 0.3f, {-1, 0}},
        {M::Horizontal, 1, true, 0.3f, {1, 0}},
        {M::Vertical, 1, true, 0.6f, {0, 1}},
        {M::Vertical, 0, true, 1.5f, {0, 0}},  // clamped
    };
    for (const Case& c : cases) {
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        img->fillClockwise = c.clockwise;
        img->fillAmount = c.amount;
        auto tris = Geometry(img);
        std::string what = EnumName(c.method) + " origin " + std::to_string(c.origin) + " amount " +
                           std::to_string(c.amount);
        // Zero must give no vertices at all, and skipping here keeps the empty list out of Bounds.
        if (c.amount <= 0) {
            EXPECT_TRUE(tris.empty()) << what;
            continue;
        }
        EXPECT_NEAR(uigeom::Area(tris), full * std::min(c.amount, 1.0f), full * 1e-4) << what;
        Rect b = Bounds(tris);
        EXPECT_GE(b.xMin(), -100 - 1e-3) << what;
        EXPECT_LE(b.xMax(), 100 + 1e-3) << what;
        Vector2 ctr = Centroid(tris);
        for (int k = 0; k < 2; ++k) {
            if (c.centroidSign[k] > 0) {
                EXPECT_GT(ctr[k], 1) << what << " axis " << k;
            } else if (c.centroidSign[k] < 0) {
                EXPECT_LT(ctr[k], -1) << what << " axis " << k;
            } else {
                EXPECT_NEAR(ctr[k], 0, 1) << what << " axis " << k;
            }
        }
    }
}

TEST_F(ImageTest, SlicedImagesKeepTheirCorners) {
    Image* img = MakeImage("Panel", nullptr, {0, 0}, {400, 100});
    img->SetSprite("rounded");  // 64 x 64, borders 16, corner radius 16
    img->type = Image::Type::Sliced;
    auto tris = Geometry(img);
    const float r = 16;
    const float cornerCut = r * r - Mathf::PI * r * r / 4;
    EXPECT_EQ(Bounds(tris), Rect(-200, -50, 400, 100));
    // Each corner loses about 54.9 square units, so about 39780 is expected. The 5 percent slack,
    // about 11 units, allows for arcs made of straight edges.
    EXPECT_NEAR(uigeom::Area(tris), 400 * 100 - 4 * cornerCut, 4 * cornerCut * 0.05f);
    // Stretched instead, the corners would scale with the rect.
    img->type = Image::Type::Simple;
    float simpleArea = uigeom::Area(Geometry(img));
    // Stretching 64 x 64 to 400 x 100 multiplies the cut by 6.25 x 1.5625, to about 2146, well
    // past the 440 required here.
    EXPECT_LT(simpleArea, 400 * 100 - 4 * cornerCut * 2);

    // Borders larger than the rect shrink together.
    static_cast<RectTransform*>(img->transform())->setSizeDelta({20, 100});
    img->type = Image::Type::Sliced;
    // Two borders of 16 need 32 units and the rect has 20, so unshrunk corners would overlap.
    EXPECT_EQ(Bounds(Geometry(img)), Rect(-10, -50, 20, 100));
    img->fillCenter = false;
    static_cast<RectTransform*>(img->transform())->setSizeDelta({400, 100});
    // The missing centre is 368 x 68 = 25024, which leaves a frame of about 14756.
    EXPECT_NEAR(uigeom::Area(Geometry(img)), 400 * 100 - 4 * cornerCut - (400 - 32) * (100 - 32), 60);
}

TEST_F(ImageTest, AspectNativeSizeAndColour) {
    Sprite::Register(Sprite::FromJson(
        Json::parse(R"({"size": [128, 96], "shapes": [{"type": "rect", "rect": [0, 0, 1, 1]}]})"), "wide",
        "<test>"));
    Image* img = MakeImage("Badge", nullptr, {0, 0}, {200, 200});
    img->SetSprite("wide");
    img->preserveAspect = true;
    // The smaller ratio wins: 200 / 128 = 1.5625 gives 200 x 150, centred in the rect.
    EXPECT_EQ(Bounds(Geometry(img)), Rect(-100, -75, 200, 150));
    img->SetNativeSize();
    EXPECT_EQ(static_cast<RectTransform*>(img->transform())->sizeDelta(), Vector2(128, 96));

    Image* plain = MakeImage("Plain", nullptr);
    plain->color = Color(1, 0, 0, 0.5f);
    auto tris = Geometry(plain);
    ASSERT_EQ(tris.size(), 6u);  // no sprite: one quad of the colour
    EXPECT_EQ(tris[0].c, Color(1, 0, 0, 0.5f));
}

}  // namespace
