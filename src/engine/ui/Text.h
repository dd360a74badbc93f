#pragma once
// A text label. Markup: <sprite name=coin> puts the sprite "coin" inline as an icon one font
// size high; <b>...</b> and <color=#RRGGBB[AA]>...</color> style a span. Anything else is
// shown as written. Lines break at "\n" and, with wordWrap, at spaces when a line would be
// wider than the rect. Layout uses the text measurer of UIDrawList.h.
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine {

class Text : public Graphic {
    ENGINE_COMPONENT(Text)
public:
    std::string text;
    float fontSize = 36;  // canvas units
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool bold = false;
    bool wordWrap = true;
    float lineSpacing = 1;
    bool richText = true;

    // The laid-out text in local coordinates (relative to the pivot).
    struct Run {
        std::string text;
        Vector2 baseline{0, 0};  // left end
        Color color;
        bool bold = false;
    };
    struct Icon {
        SpritePtr sprite;
        Rect rect;
        float alpha = 1;
    };
    struct Layout {
        std::vector<Run> runs;
        std::vector<Icon> icons;
        int lines = 0;
        float width = 0;   // widest line
        float height = 0;  // from the first line's ascent to the last line's descent
    };
    // pixelScale: screen pixels per canvas unit (measures at the size the text is drawn at);
    // 0 uses the canvas's scale factor.
    void ComputeLayout(Layout& out, float pixelScale = 0) const;
    // The size the text needs without wrapping.
    float preferredWidth() const;
    float preferredHeight() const;
    // `text` with the markup removed (icons dropped).
    std::string plainText() const;

    void Populate(UIDrawContext& ctx) override;
    static void Reflect(TypeBuilder<Text>& t);
};

}  // namespace engine
