#include "app/App.h"

#include <cstdlib>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/content/Content.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace app {

const char* Version() { return "0.1.0"; }

bool NoDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return !(x && *x) && !(w && *w);
}

int Run(const Options& o) {
    if (!o.dataDir.empty()) engine::Paths::SetDataDir(o.dataDir);
    if (!o.assetsDir.empty()) {
        if (!std::filesystem::is_directory(o.assetsDir)) {
            engine::Debug::LogError("--assets: '" + o.assetsDir + "' is not a directory");
            return 2;
        }
        engine::Paths::SetAssetsDir(o.assetsDir);
    }
    engine::Paths::EnsureDir(engine::Paths::DataDir());
    engine::Debug::SetLogFile(engine::Paths::DataDir() + "/sinkhole.log");

    bool headless = o.headless || NoDisplay();
    engine::WorldOptions wo;
    wo.headless = headless;
    engine::World world(wo);
    if (o.seed) engine::Random::InitState(*o.seed);
    engine::Debug::Log(std::string("Sinkhole Siege ") + Version() + (headless ? " (headless)" : " (window)"));
    engine::Content::Install(world);
    engine::SceneManager::LoadScene(o.scene.empty() ? "Boot" : o.scene);

    int frames = 0;
    while (!world.quitRequested() && (o.frames < 0 || frames < o.frames)) {
        world.Step();
        ++frames;
    }
    return 0;
}

}  // namespace app
