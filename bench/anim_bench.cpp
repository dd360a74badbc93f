// What animating a battle's units costs per frame, headless: players built from the shipped
// unit templates (a mix of kinds, both sides), stepped by one frame of 1/60 s each.
//   BM_AnimateUnits/600/0   all walking          /1  all attacking (hit moments reported)
//                      /2   all dead (finished clips hold without writes)
//                      /3   a battle's mix: a cross-fade every 0.5 s per unit, some dead
//   BM_AnimateFrame/600/1   the same mix through world frames, as the game runs it (crowds
//                           posed every other frame, half of them each frame)
//   BM_AnimateFrame/600/0   the same frames with the players switched off: the rest of what
//                           those units cost; the difference is the animation's share
// Per-unit cost = time / units.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/anim/AnimationPlayer.h"
#include "engine/content/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/battle/Unit.h"
#include "game/battle/animation/ModelAnimator.h"

namespace {

const char* kKinds[] = {
    "Ninja",  "SamuraiKiem", "LaMa",         "SamuraiCung", "ThoDanCung", "Rambo", "ChienBinhNemBomb",
    "Viking", "TienSuGiao",  "ChienBinhGun", "LaMaNgua",    "Canon"};

struct Crowd {
    std::unique_ptr<engine::World> world;
    std::vector<ModelAnimator*> animators;
    std::vector<engine::AnimationPlayer*> players;

    Crowd(int units, int mode) {
        engine::Debug::SetEchoToStderr(false);
        const auto dir = std::filesystem::temp_directory_path() / "sinkhole-anim-bench";
        std::filesystem::create_directories(dir);
        engine::Paths::SetDataDir(dir.string());
        world = std::make_unique<engine::World>();
        for (int i = 0; i < units; ++i) {
            const std::string kind = kKinds[i % (sizeof kKinds / sizeof *kKinds)];
            const std::string path = i % 2 ? "Enemies/" + kind + "Enemy" : "Armies/" + kind;
            engine::GameObject* go = engine::Prefab::Instantiate(path);
            go->transform()->setPosition(engine::Vector3((i % 30) * 1.5f, 0, (i / 30) * 1.5f));
            auto* a = go->GetComponentInChildren<ModelAnimator>();
            animators.push_back(a);
            players.push_back(a->GetComponent<engine::AnimationPlayer>());
        }
        world->RunFrames(2);  // starts, binds
        for (size_t i = 0; i < animators.size(); ++i) Request(i, mode, 0);
        world->RunFrames(30);
    }
    // mode 3: each unit changes what it does every 30 frames, out of step with the others.
    void Request(size_t i, int mode, int frame) {
        ModelAnimator* a = animators[i];
        const int pick = mode < 3 ? mode : static_cast<int>((i + frame / 30) % 4);
        if (mode == 3 && i % 10 == 0) {
            if (frame == 0) a->PlayDead();
            return;
        }
        switch (pick) {
            case 0:
                a->PlayWalk();
                break;
            case 1:
                a->PlayAttack();
                break;
            case 2:
                a->PlayDead();
                break;
            default:
                a->PlayIdle();
                break;
        }
    }
};

void BM_AnimateUnits(benchmark::State& state) {
    const int units = static_cast<int>(state.range(0));
    const int mode = static_cast<int>(state.range(1));
    Crowd crowd(units, mode);
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        if (mode == 3 && frame % 30 == 0)
            for (size_t i = 0; i < crowd.animators.size(); ++i)
                if ((i + frame) % 30 == 0) crowd.Request(i, mode, frame);
        for (engine::AnimationPlayer* p : crowd.players) p->Advance(1.0f / 60);
    }
    state.counters["us_per_unit"] =
        benchmark::Counter(static_cast<double>(units) * 1e-6,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AnimateUnits)
    ->Args({600, 0})
    ->Args({600, 1})
    ->Args({600, 2})
    ->Args({600, 3})
    ->Args({300, 3})
    ->Unit(benchmark::kMicrosecond);

void BM_AnimateFrame(benchmark::State& state) {
    const int units = static_cast<int>(state.range(0));
    const bool animate = state.range(1) != 0;
    Crowd crowd(units, 3);
    for (engine::AnimationPlayer* p : crowd.players) p->setEnabled(animate);
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        if (frame % 30 == 0)
            for (size_t i = 0; i < crowd.animators.size(); ++i)
                if ((i + frame) % 30 == 0) crowd.Request(i, 3, frame);
        crowd.world->RunFrames(1);
    }
    state.counters["us_per_unit"] =
        benchmark::Counter(static_cast<double>(units) * 1e-6,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AnimateFrame)->Args({600, 1})->Args({600, 0})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
