#pragma once
// The window backend: an SDL2 window with an OpenGL 3.3 core context. Each frame it turns
// SDL events into engine::Input and application events, keeps engine::Screen at the game
// area's size, and draws the world and its UI.
//
// Open it first thing in window mode (its input must queue before the input system runs):
//   engine::WindowSystem::Open(world, {});   // throws std::runtime_error when it cannot
// The game area keeps the portrait aspect (letterboxed) when the window is resized.
#include <memory>
#include <string>

#include "engine/core/World.h"

namespace engine {

struct WindowSettings {
    std::string title = "Sinkhole Siege";
    int width = 540;
    int height = 960;
    bool resizable = true;
    bool vsync = true;
    // Width / height the game area keeps; 0 fills the whole window.
    float aspect = 9.0f / 16.0f;
    // Fills the screen at the desktop's resolution (F11 toggles it at any time).
    bool fullscreen = false;
    // Where the window's size is kept between runs (empty: nowhere); with useRemembered the
    // kept size replaces width and height.
    std::string rememberIn;
    bool useRemembered = false;
};

class WindowSystem : public WorldSystem {
public:
    // Opens the window for `world` with `settings` (the world's system from then on).
    static WindowSystem& Open(World& world, const WindowSettings& settings);

    explicit WindowSystem(World& world);
    ~WindowSystem() override;

    void OnInput() override;
    void OnRender() override;
    void OnWorldShutdown() override;

    // Writes a PNG of the screen: of the frame being drawn when called during a frame,
    // else of the world as it stands (drawn at once). False (and logged) on failure.
    bool TakeScreenshot(const std::string& path);

    int drawableWidth() const;
    int drawableHeight() const;
    bool fullscreen() const;
    void SetFullscreen(bool on);
    // The GL implementation in use ("llvmpipe ...", ...).
    std::string rendererName() const;

private:
    struct Impl;
    void Draw();
    std::unique_ptr<Impl> impl_;
    World& world_;
};

}  // namespace engine
