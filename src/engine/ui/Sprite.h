#pragma once
// Sprites: vector shapes, loaded from assets/Sprites/<name>.json and tessellated once.
//
// Format (coordinates normalised: (0, 0) bottom-left, (1, 1) top-right of the sprite):
//   {
//     "size":   [w, h],              nominal size in pixels (SetNativeSize, aspect), default 100 x 100
//     "border": [l, b, r, t],        9-slice borders in those pixels (optional)
//     "shapes": [ shape, ... ]       painted in order, later on top
//   }
// Every shape has "type" and "color" (a colour as in content: "#RRGGBB[AA]" or [r, g, b, a];
// white when omitted; the Image colour multiplies it):
//   "rect"       "rect": [x, y, w, h]
//   "roundrect"  "rect": [x, y, w, h], "radius": r
//   "circle"     "center": [x, y], "radius": r or [rx, ry], optional "inner": ring radius
//                (same units), "from"/"to": arc in degrees counter-clockwise from +x
//   "polygon"    "points": [[x, y], ...], a simple polygon of either winding (may be concave)
//   "polyline"   "points": [...], "width": w, optional "closed": true; joints are rounded
//   "recthole"   "rect": [x, y, w, h] with a round hole: "center": [x, y], "radius": r
// Optional on any shape: "segments" (circle subdivision, default 48).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/Reflection.h"
#include "engine/ui/UIGeometry.h"

namespace engine {

class Sprite {
public:
    std::string name;
    Vector2 size{100, 100};
    Vector4 border{0, 0, 0, 0};  // left, bottom, right, top, in sprite pixels
    // Normalised triangles, three vertices each, in painting order.
    std::vector<ColorVertex> triangles;

    bool hasBorder() const { return border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0; }

    // The sprite named `name` (cached). Throws ContentError naming the file when it is
    // missing or malformed.
    static std::shared_ptr<const Sprite> Load(const std::string& name);
    // Null when there is no such sprite (malformed files still throw).
    static std::shared_ptr<const Sprite> Find(const std::string& name);
    // Makes a sprite built in code available by name (replacing one of that name).
    static void Register(std::shared_ptr<const Sprite> sprite);
    // Parses the format above; `file` names the source in errors.
    static std::shared_ptr<Sprite> FromJson(const Json& j, const std::string& name, const std::string& file);
};

using SpritePtr = std::shared_ptr<const Sprite>;

// A sprite field in content is the sprite's name; null leaves it empty.
template <>
struct FieldCodec<SpritePtr> {
    static void Read(const Json& j, SpritePtr& v, ReadContext& ctx);
    static Json Write(const SpritePtr& v);
};

}  // namespace engine
