#include "app/App.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "app/FrameStats.h"
#include "app/LevelStats.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "game/battle/BattleManager.h"
#include "game/devtools/DeveloperKeys.h"
#include "game/flow/GameBootstrap.h"
#include "game/flow/GameController.h"
#include "game/flow/Loading.h"
#include "game/hole/AutoplayBot.h"
#include "game/hole/Hole.h"
#include "meta/Autoplay/MetaAutoplay.h"
#include "platform/DataDir.h"
#include "platform/ConsentSdk.h"
#include "platform/Platform.h"
#include "services/Ads.h"
#include "services/AppOpenAdsManager.h"
#include "services/AppReviewManager.h"
#include "services/CheckInternetConnection.h"
#include "services/NotificationManager.h"
#include "services/NativeAds/PelicorNativeAdsManager.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#ifdef SINKHOLE_HAS_WINDOW
#include "engine/render/WindowSystem.h"
#include "engine/render/audio_sdl/SdlAudio.h"
#endif

namespace app {

const char* Version() { return SINKHOLE_VERSION; }

namespace {
// What a frame was spent on, for the per-level lines of --stats. A frame in which the
// controller changed made the new gameplay scene.
LevelStats::Phase FramePhase(const GameController* before, const GameController* gc) {
    if (gc != before) return LevelStats::Scene;
    if (const Loading* l = Loading::Instance(); l && l->IsShown()) return LevelStats::Loading;
    if (!gc || !gc->HasCurrentState()) return LevelStats::Other;
    switch (gc->CurrentState()) {
        case GameState::Menu: return LevelStats::Menu;
        case GameState::Hole: return LevelStats::Hole;
        case GameState::Battle:
        case GameState::BetwenningHoleAndBattle: return LevelStats::Battle;
        case GameState::Win:
        case GameState::Lose: return LevelStats::Popups;
        default: return LevelStats::Other;
    }
}
}  // namespace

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
    if (std::string problem = platform::DataDirProblem(engine::Paths::DataDir()); !problem.empty()) {
        engine::Debug::LogError(problem);
        return 2;
    }
    engine::Paths::EnsureDir(engine::Paths::DataDir());
    // One process per data dir: two writing the same record would lose one's progress.
    std::string lockError;
    auto dataDirLock = platform::DataDirLock::Acquire(engine::Paths::DataDir(), lockError);
    if (!dataDirLock) {
        engine::Debug::LogError(lockError);
        return 2;
    }
    // One log per run; the last few runs' logs stay beside it.
    engine::Debug::StartRunLog(engine::Paths::DataDir() + "/sinkhole.log", 4);
    engine::Debug::SetDebugEnabled(o.verbose);
    // A desktop's quit (SIGTERM at log-out, SIGHUP, Ctrl-C) saves like closing the window.
    platform::QuitSignals::Install();

    bool headless = o.headless || NoDisplay();
#ifndef SINKHOLE_HAS_WINDOW
    if (!headless) {
        engine::Debug::LogWarning("this build has no window backend; running headless");
        headless = true;
    }
#endif
    if (!o.screenshot.empty() && headless) {
        engine::Debug::LogError("--screenshot needs a display (run under xvfb-run, or drop --screenshot)");
        return 2;
    }
    engine::WorldOptions wo;
    wo.headless = headless;
    engine::World world(wo);
    if (o.seed) engine::Random::SetRunSeed(*o.seed);
    engine::Debug::Log(std::string("Sinkhole Siege ") + Version() + (headless ? " (headless)" : " (window)"));
#ifdef SINKHOLE_HAS_WINDOW
    engine::WindowSystem* window = nullptr;
    if (!headless) {
        // The window comes first: its input must queue before the input system runs.
        engine::WindowSettings ws;
        ws.fullscreen = o.fullscreen;
        if (o.windowWidth > 0) {
            ws.width = o.windowWidth;
            ws.height = o.windowHeight;
        }
        ws.rememberIn = engine::Paths::DataDir() + "/window.json";
        ws.useRemembered = !o.fullscreen && o.windowWidth == 0;
        window = &engine::WindowSystem::Open(world, ws);
        engine::InstallSdlAudio(world);
        // A player on a slow machine sees fewer frames, not a slower game; the background
        // stops the game, as on a phone. The bot plays on without the focus: no one
        // would give it back, and its run would stand still.
        world.SetClock(std::make_unique<engine::RealClock>());
        world.SetSuspendInBackground(!o.autoplay);
    }
#endif
    if (o.dev) DeveloperKeys::Install(world, o.battleSize);
    GameBootstrap::Install(world);
    // --no-ads is the desktop run without any ad network; otherwise the local one.
    Ads::UsePlatform(platform::CreateDesktopAdMediation(!o.noAds));
    platform::Platform::SetSecondAdNetwork(platform::CreateDesktopSecondAdNetwork(!o.noAds));
    AppOpenAdsManager::Instance();  // starts the second network and loads the first app-open ad
    PelicorNativeAdsManager::Create();  // its cache fills once the second network is up
    // The consent form: answered by the flag, asked in the window, or (headless) not asked.
    if (!o.consent.empty())
        platform::Consent::Set(std::make_unique<platform::ScriptedConsentSdk>(o.consent == "accept"));
    else if (!headless)
        platform::Consent::Set(std::make_unique<platform::ConsentDialogSdk>());
    NotificationManager::Instance();    // cancels the last run's reminders, schedules this run's
    AppReviewManager::Instance();
    if (o.connectivityWatch || platform::Platform::AdMediation().NeedsInternet() ||
        platform::Platform::SecondAdNetwork().NeedsInternet())
        StartConnectivityWatch();
    // The game starts in the splash, which starts the services and loads the gameplay scene.
    engine::SceneManager::LoadScene(o.scene.empty() ? (o.sandbox ? "Sandbox" : "Splash") : o.scene);

    // The bot plays through the real input layer and prints one line per round and one per
    // level end; --levels counts level ends.
    int levelsEnded = 0;
    double quitAt = -1;
    LevelStats levelStats;
    if (o.autoplay) {
        auto* bot = world.CreateGameObject("AutoplayBot")->AddComponent<AutoplayBot>();
        auto* meta = bot->gameObject()->AddComponent<MetaAutoplay>();
        meta->shop = o.botShop;
        meta->upgrades = o.botUpgrades;
        meta->onReport = [](const std::string& line) {
            std::printf("%s\n", line.c_str());
            std::fflush(stdout);
        };
        bot->acceptRevive = o.acceptRevive;
        bot->rewardVideo = o.rewardVideo;
        bot->skillCards = o.skills == "video"  ? AutoplayBot::SkillCards::Video
                          : o.skills == "none" ? AutoplayBot::SkillCards::None
                                               : AutoplayBot::SkillCards::Free;
        bot->onRoundEnd = [&](const AutoplayBot::RoundReport& r) {
            std::printf("%s\n", AutoplayBot::Format(r).c_str());
            std::fflush(stdout);
        };
        bot->onBattleEnd = [&](const AutoplayBot::BattleReport& r) {
            // How close it was: the winners still standing.
            const BattleManager* manager = BattleManager::Instance();
            const int left = !manager ? 0 : r.won ? manager->GetLiveArmyCount() : manager->GetLiveEnemyCount();
            std::printf("%s, %d left\n", AutoplayBot::Format(r).c_str(), left);
            std::fflush(stdout);
        };
        bot->onLevelEnd = [&, bot](const UIRewardPopup::LevelEnd& e) {
            std::printf("%s%s\n", AutoplayBot::Format(e).c_str(), bot->SkinChange().c_str());
            std::fflush(stdout);
            // The last level's save and reload start before the quit.
            if (o.stats) levelStats.LevelEnded(e.level);
            if (o.levels > 0 && ++levelsEnded >= o.levels) quitAt = world.time().unscaledTime + 1.0;
        };
    }

    // Headless frames advance by a fixed 1/60 s as fast as they can, so runs are repeatable;
    // the window takes its frame time from the real clock and holds at most 60 (or --max-fps)
    // frames a second, fewer while suspended.
    const bool paced = !headless;
    const auto frameTime = std::chrono::duration<double>(1.0 / (o.maxFps > 0 ? o.maxFps : 60));
    const auto idleTime = std::chrono::duration<double>(0.1);
    auto next = std::chrono::steady_clock::now();
    int frames = 0;
    FrameStats stats;
    const double gameStart = world.time().time;
    while (!world.quitRequested() && (o.frames < 0 || frames < o.frames)) {
        const auto frameStart = FrameStats::Clock::now();
        const GameController* before = o.stats ? GameController::Instance() : nullptr;
        if (o.stats) levelStats.BeginFrame(world.time().time);
        world.Step();
        if (o.stats) {
            stats.Add(FrameStats::Clock::now() - frameStart);
            const GameController* gc = GameController::Instance();
            levelStats.EndFrame(world.time().time, FramePhase(before, gc));
            const Hole* hole = gc && gc->HasCurrentState() && gc->CurrentState() == GameState::Hole ? gc->Hole.get() : nullptr;
            stats.WatchRoundClock(hole ? hole->currentTime : -1);
        }
        ++frames;
        if (int sig = platform::QuitSignals::Received(); sig != 0 && !world.quitRequested()) {
            engine::Debug::Log(std::string("Quit on signal ") + strsignal(sig) + ": saving");
            world.Quit();
        }
        if (quitAt >= 0 && world.time().unscaledTime >= quitAt) world.Quit();
        if (paced) {
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                world.suspended() ? idleTime : frameTime);
            auto now = std::chrono::steady_clock::now();
            if (next > now) std::this_thread::sleep_until(next);
            else next = now;  // fell behind: do not try to catch up
        }
    }
    // The quit saves the record first: nothing after it (the screenshot, the teardown) can lose it.
    world.SendApplicationQuit();
#ifdef SINKHOLE_HAS_WINDOW
    if (window && !o.screenshot.empty()) {
        if (!window->TakeScreenshot(o.screenshot)) return 1;
        engine::Debug::Log("Screenshot written to " + o.screenshot);
    }
#endif
    if (o.stats) {
        for (const std::string& level : levelStats.Lines()) std::printf("%s\n", level.c_str());
        for (const std::string& round : stats.RoundClocks()) std::printf("%s\n", round.c_str());
        std::printf("%s\n", stats.Summary(world.time().time - gameStart).c_str());
    }
    return 0;
}

}  // namespace app
