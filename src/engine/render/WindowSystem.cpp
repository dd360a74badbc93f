/*
 * Opens an SDL window with an OpenGL 3.3 core context and runs the world's input and drawing
 * through it. Open hands the settings to the constructor, which makes the window, loads the GL
 * functions, sets up the renderer and lends its text measuring to the UI. OnInput then drains
 * SDL's events into world notifications and the input mapper, while OnRender draws the world and
 * UI, saves a waiting screenshot and swaps. Fitting the view to the drawable is shared by drawing
 * and input. OnWorldShutdown must undo what was lent out while the context still exists.
 */
#include "engine/render/WindowSystem.h"

#include <SDL.h>
#include <SDL_image.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "engine/core/Log.h"
#include "engine/graphics/GraphicsSystem.h"
#include "engine/render/GL.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/sdl_input/SdlInput.h"
#include "engine/ui/UIDrawList.h"

namespace engine {

namespace {
// The constructor receives only the world, so Open leaves the settings here for it to copy. The
// pointer refers to the caller's object and is set only while Open runs.
thread_local const WindowSettings* pendingSettings = nullptr;

// {"width": W, "height": H}; false when missing or unreadable (the defaults then hold).
bool ReadRememberedSize(const std::string& path, int& w, int& h) {
    std::ifstream in(path);
    if (!in) return false;
    std::stringstream text;
    text << in.rdbuf();
    int rw = 0, rh = 0;
    // Spaces in the format match any amount of white space, including none, but width has to come
    // before height. {"width": 540, "height": 960} gives 540 and 960.
    if (std::sscanf(text.str().c_str(), " { \"width\" : %d , \"height\" : %d }", &rw, &rh) != 2) return false;
    // Both sides must lie within 200 to 16384. The outputs are written only after this check, so a
    // rejected file leaves the caller's values alone.
    if (rw < 200 || rh < 200 || rw > 16384 || rh > 16384) return false;
    w = rw;
    h = rh;
    return true;
}
void WriteRememberedSize(const std::string& path, int w, int h) {
    // Written beside the target and then renamed over it, so a failed open or flush leaves the
    // earlier file as it was. The inner block closes the stream before the rename.
    const std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        if (!out) return;
        out << "{\"width\": " << w << ", \"height\": " << h << "}\n";
        if (!out.flush()) return;
    }
    std::rename(tmp.c_str(), path.c_str());
}
// Whether the current context draws on the CPU (Mesa's llvmpipe, softpipe or swrast).
bool SoftwareRasteriser() {
    // Fetched straight from SDL, because this runs before gl::Load has filled in the engine's own
    // pointers. With no name to go by, the context counts as a GPU.
    auto getString = reinterpret_cast<PFNGLGETSTRINGPROC>(SDL_GL_GetProcAddress("glGetString"));
    const GLubyte* name = getString ? getString(GL_RENDERER) : nullptr;
    if (!name) return false;
    const char* r = reinterpret_cast<const char*>(name);
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (std::strstr(r, soft)) return true;
    return false;
}
}  // namespace

struct WindowSystem::Impl {
    WindowSettings settings;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    GLRenderer renderer;
    bool rendererReady = false;
    bool software = false;  // the context draws on the CPU
    SdlInputMapper input;
    SdlViewMapping view;
    Viewport viewport;
    std::vector<UIDrawCommand> ui;
    std::string pendingShot;
    bool minimized = false;
    bool videoInit = false;
    bool padsInit = false;
    bool fullscreen = false;
    int keptW = 0, keptH = 0;  // the windowed size last seen

    void RememberWindowedSize() {
        // While fullscreen or minimised the window's size is not the one to return to, so the last
        // windowed size stays. It is kept in window units, which SDL_CreateWindow and
        // SDL_SetWindowSize take, not in drawable pixels.
        if (fullscreen || minimized) return;
        SDL_GetWindowSize(window, &keptW, &keptH);
    }

    // Fits the game's aspect into the drawable and passes the result to the renderer, the input
    // mapping and Screen. With aspect 0.5625 a 1920x1080 drawable is too wide, so the view is 608
    // wide (607.5 rounded) and starts at x 656. An aspect of zero or less uses the whole drawable.
    void UpdateView() {
        SDL_GetWindowSize(window, &view.windowW, &view.windowH);
        SDL_GL_GetDrawableSize(window, &view.drawableW, &view.drawableH);
        int w = std::max(1, view.drawableW), h = std::max(1, view.drawableH);
        // The largest area of the game's aspect, centred; bars fill the rest.
        int vw = w, vh = h;
        if (settings.aspect > 0) {
            if (static_cast<float>(w) / h > settings.aspect) vw = std::max(1, static_cast<int>(h * settings.aspect + 0.5f));
            else vh = std::max(1, static_cast<int>(w / settings.aspect + 0.5f));
        }
        viewport = {(w - vw) / 2, (h - vh) / 2, vw, vh};
        view.viewX = viewport.x;
        view.viewY = viewport.y;
        view.viewW = vw;
        view.viewH = vh;
        Screen::SetSize(vw, vh);
    }

    // Reads the frame just drawn, so it has to run after Draw and before the swap, which leaves
    // the back buffer's contents undefined. It covers the whole drawable, bars included.
    bool SavePNG(const std::string& path) {
        int w = view.drawableW, h = view.drawableH;
        std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
        gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
        gl::ReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        // GL rows run bottom-up; images top-down.
        std::vector<uint8_t> flipped(pixels.size());
        const size_t row = static_cast<size_t>(w) * 4;
        for (int y = 0; y < h; ++y) std::memcpy(&flipped[y * row], &pixels[(h - 1 - y) * row], row);
        // Every fourth byte is alpha; whatever blending left there is overwritten so the image is
        // fully opaque.
        for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
        // The surface only borrows the pixels in flipped, which must outlive it; freeing the
        // surface leaves them alone.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(flipped.data(), w, h, 32, static_cast<int>(row),
                                                            SDL_PIXELFORMAT_RGBA32);
        if (!s) {
            Debug::LogError("Screenshot " + path + " failed: " + SDL_GetError());
            return false;
        }
        bool ok = IMG_SavePNG(s, path.c_str()) == 0;
        if (!ok) Debug::LogError("Screenshot " + path + " failed: " + IMG_GetError());
        else Debug::Log("Screenshot written: " + path);
        SDL_FreeSurface(s);
        return ok;
    }
};

WindowSystem& WindowSystem::Open(World& world, const WindowSettings& settings) {
    // A world has one window: a second call returns the first one and ignores the new settings.
    if (auto* existing = world.FindSystem<WindowSystem>()) return *existing;
    pendingSettings = &settings;
    // Resets the pointer when Open returns, and also when the constructor throws.
    struct Clear {
        ~Clear() { pendingSettings = nullptr; }
    } clear;
    return world.System<WindowSystem>();
}

WindowSystem::WindowSystem(World& world) : impl_(std::make_unique<Impl>()), world_(world) {
    Impl& m = *impl_;
    if (pendingSettings) m.settings = *pendingSettings;

#ifdef __GLIBC__
    // The GL driver's shader compiles allocate and free big blocks; glibc's sliding mmap and
    // trim thresholds then keep the freed memory in the heap for good. Fixed thresholds give
    // it back (a few MB of peak RSS on llvmpipe).
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024);
#endif
    // SDL can turn mouse events into touches and touches into mouse events. With both off, one
    // press is not reported as both kinds.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(std::string("Cannot start SDL video: ") + SDL_GetError());
    m.videoInit = true;
    // Gamepads are welcome, not needed; plugged-in ones arrive as device-added events.
    m.padsInit = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!m.padsInit) Debug::LogWarning(std::string("No gamepad support: ") + SDL_GetError());

    // A constructor that throws gets no destructor call, so the context and window are taken down
    // here. The message is built first, as the cleanup calls could replace SDL's error text.
    auto fail = [&](const std::string& what) {
        std::string msg = what + ": " + SDL_GetError();
        if (m.context) SDL_GL_DeleteContext(m.context);
        if (m.window) SDL_DestroyWindow(m.window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        m.context = nullptr;
        m.window = nullptr;
        m.videoInit = false;
        throw std::runtime_error(msg);
    };

    // SDL reads these attributes when it creates the window and context, so they are set before
    // either exists.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    if (m.settings.useRemembered && !m.settings.rememberIn.empty())
        ReadRememberedSize(m.settings.rememberIn, m.settings.width, m.settings.height);
    // Starting from the requested size gives a window that opens fullscreen something to return to
    // and to save.
    m.keptW = m.settings.width;
    m.keptH = m.settings.height;
    m.fullscreen = m.settings.fullscreen;
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | (m.settings.resizable ? SDL_WINDOW_RESIZABLE : 0) |
                   (m.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // Leaves window and context either both set or both null: a window that gets no context is
    // destroyed at once.
    auto open = [&](int samples, SDL_Window*& window, SDL_GLContext& context) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
        window = SDL_CreateWindow(m.settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  m.settings.width, m.settings.height, flags);
        context = window ? SDL_GL_CreateContext(window) : nullptr;
        if (window && !context) SDL_DestroyWindow(window);
        if (!context) window = nullptr;
    };
    // 4x multisampling smooths the low-poly edges on a GPU. A software rasteriser pays for
    // every sample, half its frame, so there the window goes without. Which one draws is
    // known only once a context exists: open without, then again with 4x on a GPU (kept
    // without where the driver refuses).
    open(0, m.window, m.context);
    if (!m.context) fail("Cannot open the window with an OpenGL 3.3 core context");
    SDL_GL_MakeCurrent(m.window, m.context);
    const bool software = m.software = SoftwareRasteriser();
    if (!software) {
        // The second pair is opened before the first is given up, so a refusal still leaves a
        // working window.
        SDL_Window* window = nullptr;
        SDL_GLContext context = nullptr;
        open(4, window, context);
        if (context) {
            SDL_GL_DeleteContext(m.context);
            SDL_DestroyWindow(m.window);
            m.window = window;
            m.context = context;
        }
    }
    // Creating a context makes it current, so the pair that was kept is bound again here. The swap
    // interval and gl::Load below both act on the current context.
    SDL_GL_MakeCurrent(m.window, m.context);
    SDL_GL_SetSwapInterval(m.settings.vsync ? 1 : 0);

    const char* missing = nullptr;
    if (!gl::Load(&missing)) fail(std::string("OpenGL entry point missing (") + (missing ? missing : "?") + ")");
    std::string error;
    if (!m.renderer.Init(error, software)) {
        m.renderer.Release();
        // The lambda appends SDL's error text, so the renderer's own reason is put there first.
        // Release comes earlier still, because fail deletes the context.
        SDL_SetError("%s", error.c_str());
        fail("Cannot set up the renderer");
    }
    // From here on OnWorldShutdown has something to undo; before this it returns at once.
    m.rendererReady = true;
    m.UpdateView();

    // The UI lays text out with the same font metrics the renderer draws with.
    TextRenderer* text = &m.renderer.text();
    // The callback holds a plain pointer into the renderer, so OnWorldShutdown replaces it before
    // the renderer goes.
    SetTextMeasurer([text](const std::string& s, float size) { return text->Measure(s, size); });
    FontMetrics fm;
    text->Metrics(fm.ascent, fm.descent, fm.lineHeight);
    SetFontMetrics(fm);
    int samples = 0;
    // Asks what the context really got, which may differ from the 4 samples requested.
    SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &samples);
    Debug::Log("Window " + std::to_string(m.view.drawableW) + "x" + std::to_string(m.view.drawableH) + ", " +
               (samples > 1 ? std::to_string(samples) + "x multisampling" : std::string("no multisampling")) +
               ", GL " + rendererName());
}

// Shutdown comes first because it needs the context and window; if it ran already, this call does
// nothing. Pads are closed before their subsystem stops.
WindowSystem::~WindowSystem() {
    OnWorldShutdown();
    Impl& m = *impl_;
    if (m.context) SDL_GL_DeleteContext(m.context);
    if (m.window) SDL_DestroyWindow(m.window);
    m.input.ClosePads();
    if (m.padsInit) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (m.videoInit) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Runs its work once, as rendererReady is cleared on the way. The window's size is read while the
// window still exists, and if it is fullscreen or minimised the last windowed size is saved
// instead.
void WindowSystem::OnWorldShutdown() {
    Impl& m = *impl_;
    if (!m.rendererReady) return;
    if (!m.settings.rememberIn.empty()) {
        m.RememberWindowedSize();
        WriteRememberedSize(m.settings.rememberIn, m.keptW, m.keptH);
    }
    SetTextMeasurer({});
    SetFontMetrics(FontMetrics{});
    // GL deletes act on the current context, and another one could be current by now.
    SDL_GL_MakeCurrent(m.window, m.context);
    m.renderer.Release();
    m.rendererReady = false;
    // The callback set in Draw captures a plain pointer to the renderer, so it must not outlive
    // it.
    if (auto* graphics = world_.FindSystem<GraphicsSystem>()) graphics->batchMesh = nullptr;
}

std::string WindowSystem::rendererName() const {
    const GLubyte* r = gl::GetString ? gl::GetString(GL_RENDERER) : nullptr;
    const GLubyte* v = gl::GetString ? gl::GetString(GL_VERSION) : nullptr;
    return std::string(r ? reinterpret_cast<const char*>(r) : "?") + " / " + (v ? reinterpret_cast<const char*>(v) : "?");
}

int WindowSystem::drawableWidth() const { return impl_->view.drawableW; }
bool WindowSystem::fullscreen() const { return impl_->fullscreen; }

// Does nothing when the state already matches, and keeps the old state if SDL refuses the change.
void WindowSystem::SetFullscreen(bool on) {
    Impl& m = *impl_;
    if (on == m.fullscreen || !m.window) return;
    // Has to come before the switch. Going fullscreen, it records the size to return to; coming
    // back, the flag is still set, so it returns early and the recorded size survives for the
    // resize below.
    m.RememberWindowedSize();
    if (SDL_SetWindowFullscreen(m.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Debug::LogWarning(std::string("Cannot change fullscreen: ") + SDL_GetError());
        return;
    }
    m.fullscreen = on;
    if (!on) SDL_SetWindowSize(m.window, m.keptW, m.keptH);
    m.UpdateView();
}
int WindowSystem::drawableHeight() const { return impl_->view.drawableH; }

void WindowSystem::OnInput() {
    Impl& m = *impl_;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                world_.SendApplicationQuit();
                world_.Quit();
                break;
            case SDL_APP_WILLENTERBACKGROUND: world_.SendApplicationPause(true); break;
            case SDL_APP_DIDENTERFOREGROUND: world_.SendApplicationPause(false); break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_GAINED: world_.SendApplicationFocus(true); break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        m.input.CancelTouches(m.view);
                        world_.SendApplicationFocus(false);
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        // The flag lets a repeated minimise event send only one pause. Likewise
                        // the shown, maximised and restored events resume the world only after a
                        // minimise, so a window merely being maximised sends nothing.
                        if (!m.minimized) world_.SendApplicationPause(true);
                        m.minimized = true;
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                    case SDL_WINDOWEVENT_SHOWN:
                        if (m.minimized) world_.SendApplicationPause(false);
                        m.minimized = false;
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED:
                        m.UpdateView();
                        m.RememberWindowedSize();
                        break;
                    default: break;
                }
                break;
            case SDL_KEYDOWN:
                // The window's own key; the game never sees it.
                if (e.key.keysym.sym == SDLK_F11) {
                    // Holding the key down sends repeats, which would flip the mode back and
                    // forth.
                    if (!e.key.repeat) SetFullscreen(!m.fullscreen);
                    break;
                }
                m.input.Handle(e, m.view);
                break;
            default: m.input.Handle(e, m.view); break;
        }
    }
    // Refreshed on every call, so the mapping is current even when no size event arrived, and the
    // pad update uses it.
    m.UpdateView();
    if (!world_.suspended()) m.input.UpdatePad(m.view);
}

void WindowSystem::Draw() {
    Impl& m = *impl_;
    SDL_GL_MakeCurrent(m.window, m.context);
    auto& graphics = world_.System<GraphicsSystem>();
    // Static meshes are merged where draws cost more than vertices. On a software rasteriser
    // the hole round measured slower merged (16.0-17.3 against 12.6-15.2 ms median, +5-7 MB):
    // alone, scenery far off gets its coarsest round shapes and is culled piece by piece.
    if (!graphics.batchMesh && !m.software)
        graphics.batchMesh = [r = &m.renderer](const std::shared_ptr<Mesh>& mesh, float radius) {
            return r->BatchMesh(mesh, radius);
        };
    graphics.UpdateFrame();
    CollectUIDrawList(world_, m.ui);
    m.renderer.Render(world_, graphics, m.viewport, m.view.drawableW, m.view.drawableH, &m.ui);
}

void WindowSystem::OnRender() {
    Impl& m = *impl_;
    if (!m.rendererReady) return;
    // Nothing would be seen while minimised, but a waiting screenshot still needs its frame drawn.
    if (m.minimized && m.pendingShot.empty()) return;
    Draw();
    if (!m.pendingShot.empty()) {
        m.SavePNG(m.pendingShot);
        m.pendingShot.clear();
    }
    SDL_GL_SwapWindow(m.window);
}

bool WindowSystem::TakeScreenshot(const std::string& path) {
    Impl& m = *impl_;
    if (!m.rendererReady) return false;
    // Inside a frame the path is only stored for OnRender to save after drawing, so true means
    // queued, not written. A second request before then replaces the first.
    if (world_.inFrame()) {
        m.pendingShot = path;
        return true;
    }
    // Outside a frame a whole one is drawn and saved at once, with this world made current for it
    // and the previous one put back afterwards.
    World* saved = World::Current();
    world_.MakeCurrent();
    Draw();
    bool ok = m.SavePNG(path);
    SDL_GL_SwapWindow(m.window);
    if (saved) saved->MakeCurrent();
    return ok;
}

}  // namespace engine
