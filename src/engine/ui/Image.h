#pragma once
// A sprite drawn in its rect: stretched (Simple), 9-sliced (Sliced: the sprite's borders keep
// their size, in canvas units, while the middle stretches) or partly filled (Filled).
//
// fillOrigin by fill method:
//   Horizontal  0 left, 1 right                  Vertical   0 bottom, 1 top
//   Radial90    0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right (the corner it turns about)
//   Radial180   0 bottom, 1 left, 2 top, 3 right (the edge whose midpoint it turns about)
//   Radial360   0 bottom, 1 right, 2 top, 3 left (where the sweep starts, about the centre)
// Without a sprite the image is a plain rectangle of its colour.
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine {

class Image : public Graphic {
    ENGINE_COMPONENT(Image)
public:
    ENGINE_NESTED_ENUM(Type, Simple = 0, Sliced = 1, Tiled = 2, Filled = 3)
    ENGINE_NESTED_ENUM(FillMethod, Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4)

    SpritePtr sprite;
    Type type = Type::Simple;  // Tiled draws as Simple
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    float fillAmount = 1;  // 0..1, Filled only
    bool fillClockwise = true;
    bool fillCenter = true;  // Sliced: false leaves the middle out
    bool preserveAspect = false;
    // Sliced: borders are drawn at (sprite pixels / this) canvas units.
    float pixelsPerUnitMultiplier = 1;

    // Loads the sprite by name (throws ContentError when it does not exist); "" clears it.
    void SetSprite(const std::string& name);
    // Sizes the rect to the sprite's nominal size.
    void SetNativeSize();

    // The triangles drawn, in local coordinates (relative to the pivot), with final colours
    // (before canvas-group alpha).
    void BuildGeometry(std::vector<ColorVertex>& out) const;

    void Populate(UIDrawContext& ctx) override;
    static void Reflect(TypeBuilder<Image>& t);
};

}  // namespace engine
