#pragma once
// What the renderer draws of the UI: a flat list of commands, back to front.
//
// Coordinates are screen pixels with the origin at the bottom-left corner of the window
// (engine::Screen::width() x height()). Colours are straight (not premultiplied) RGBA in
// 0..1 with every tint and canvas-group alpha already applied: blend with
// src_alpha / one_minus_src_alpha and draw in list order, without depth test or culling.
//
//   Triangles  `vertices` holds whole triangles, three vertices each, of either winding.
//              Sprites, 9-slices, fills and a text's inline icons all arrive this way, already
//              tessellated. Consecutive triangle batches are merged, so a command is one draw.
//   Text       one run of plain text (no markup) on one line: draw `text` at `pixelSize`
//              (the font's em size in pixels) with its baseline starting at `position`
//              (left end). `rect` and `alignment` are the owning Text's box and anchor, for a
//              backend that wants to clip; the layout has been done already with the measurer
//              below, so a backend whose measurer matches draws the run exactly in place.
//
// Screen-space canvases come after world-space ones; among them the order is: sorting layer
// ("Default" below "Top"), then sorting order, then hierarchy order (later siblings on top).
// World-space canvases are projected to the screen with the hook set by SetUIWorldToScreen.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/UITypes.h"

namespace engine {

class Camera;

class World;

struct UIVertex {
    Vector2 position{0, 0};  // screen pixels, origin bottom-left
    Color color;             // straight RGBA, alpha already multiplied in
};

struct UIDrawCommand {
    // Camera: a camera's view drawn into `rect` at this point of the UI's order.
    enum class Kind : uint8_t { Triangles, Text, Camera };
    Kind kind = Kind::Triangles;

    // Triangles
    std::vector<UIVertex> vertices;

    // Text
    std::string text;
    Vector2 position{0, 0};  // baseline, left end, screen pixels
    float pixelSize = 0;
    Color color;
    bool bold = false;
    Rect rect;  // the Text's box on screen
    TextAnchor alignment = TextAnchor::UpperLeft;

    // Camera
    Camera* camera = nullptr;
};

// Clears `out` and fills it with the UI of `world` as it stands now (layout is brought up to
// date first). Cheap enough to call every frame.
void CollectUIDrawList(World& world, std::vector<UIDrawCommand>& out);

// ---- hooks a window backend installs (headless runs keep the defaults)

// Width in pixels of a plain string (UTF-8, no markup) at a font size in pixels. The default
// is an approximation from per-character widths; the window backend installs real font
// metrics. Bold text is measured as 1.05 x the regular width.
using TextMeasurer = std::function<float(const std::string& text, float pixelSize)>;
void SetTextMeasurer(TextMeasurer measurer);  // empty restores the default
float MeasureText(const std::string& text, float pixelSize, bool bold = false);

// Vertical font metrics as fractions of the pixel size: ascent above the baseline, descent
// below it and the distance between two baselines. Defaults: 0.8, 0.2, 1.2.
struct FontMetrics {
    float ascent = 0.8f;
    float descent = 0.2f;
    float lineHeight = 1.2f;
};
void SetFontMetrics(const FontMetrics& metrics);
const FontMetrics& GetFontMetrics();

// Projects a world position to screen pixels (origin bottom-left) for `world`; returns false
// when the point is behind the camera. Used for world-space canvases and FloatingNumber's
// world anchors. Without a hook the main camera (engine::Camera::main()) projects; without a
// camera either, a world point maps to (x, y).
using WorldToScreenFn = std::function<bool(const Vector3& worldPos, Vector2& screenPos)>;
void SetUIWorldToScreen(World& world, WorldToScreenFn fn);

}  // namespace engine
