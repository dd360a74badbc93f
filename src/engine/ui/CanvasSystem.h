#pragma once
// The UI's per-world bookkeeping: the enabled canvases and graphics, the root canvases'
// screen placement, and the world-to-screen hook for world-space UI.
#include <vector>

#include "engine/core/World.h"
#include "engine/ui/UIDrawList.h"

namespace engine {

class Canvas;
class Graphic;
class Transform;

class CanvasSystem : public WorldSystem {
public:
    explicit CanvasSystem(World& world) : world_(world) {}

    void Register(Canvas* c);
    void Unregister(Canvas* c);
    void Register(Graphic* g);
    void Unregister(Graphic* g);
    const std::vector<Canvas*>& canvases() const { return canvases_; }
    // Unordered.
    const std::vector<Graphic*>& graphics() const { return graphics_; }
    bool hasWorldSpaceCanvas() const;

    // Places every root screen-space canvas on the current screen (cheap when nothing changed).
    void SyncScreen();
    // Canvases that start a sorting group, back to front.
    void SortingCanvases(std::vector<const Canvas*>& out) const;

    WorldToScreenFn worldToScreen;
    bool Project(const Vector3& world, Vector2& screen) const;

private:
    World& world_;
    std::vector<Canvas*> canvases_;
    std::vector<Graphic*> graphics_;
};

// Pre-order position of two transforms in the scene hierarchy: negative when a comes first
// (is drawn below b), 0 when they are the same. Roots are ordered by creation.
int CompareHierarchyOrder(const Transform* a, const Transform* b);

}  // namespace engine
