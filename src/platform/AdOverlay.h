#pragma once
// Pieces the desktop ad networks build their stand-in ads from: an overlay canvas kept across
// scene loads, labels, and buttons. Each network lays out its own views with them.
#include <functional>
#include <string>

#include "engine/core/Math.h"

namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace platform {

engine::RectTransform* OverlayRect(engine::GameObject* go);
// A screen-space canvas above the game at `sortingOrder`, surviving scene loads.
engine::GameObject* CreateAdOverlay(const char* name, int sortingOrder);
// A banner strip along the bottom edge, `height` tall; it catches no taps, so the game's own
// buttons above it still work. Hidden until the network shows it.
engine::Image* AddAdBottomStrip(engine::GameObject* parent, const char* name, float height);
// A centred label that catches no taps.
engine::Text* AddAdLabel(engine::GameObject* parent, const char* name, const std::string& text, float size,
                         engine::Vector2 pos, engine::Vector2 box, engine::Color colour = engine::Color::White());
// A light button with a dark label, calling `onClick` when tapped.
engine::Button* AddAdButton(engine::GameObject* parent, const char* name, const std::string& label,
                            float labelSize, engine::Vector2 box, std::function<void()> onClick);

}  // namespace platform
