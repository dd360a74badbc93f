#pragma once
// The real gameplay scene with its real content, for the hole round: a level whose items the
// test places itself, the round started by a tap on the map, the joystick driven through the
// input layer, and analytics kept in a double.
#include <gtest/gtest.h>

#include <queue>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/battle/Unit.h"
#include "game/flow/GameBootstrap.h"
#include "game/data/Profile.h"
#include "game/flow/GameController.h"
#include "game/flow/GameStates.h"
#include "game/hole/Hole.h"
#include "game/hole/HoleMoving.h"
#include "game/hole/MoneyItem.h"
#include "game/level/Level.h"
#include "game/level/MoneyItemFactory.h"
#include "game/level/UnitFactory.h"
#include "platform/FakeServices.h"
#include "platform/Platform.h"
#include "services/Analytic.h"

namespace hole_testing {

class HoleRoundTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        analytics = platform::Platform::Install(std::make_unique<platform::FakeAnalytics>());
        GameBootstrap::Install(*world);
        // A player past the first level's tutorial, which takes the clock away.
        Profile::Instance().SetIsSwipeTutorialComplete(true);
        engine::SceneManager::LoadScene("Gameplay");
        ASSERT_TRUE(RunUntil([&] { return InState(GameState::Menu); }, 600))
            << "the scene never reached the menu";
    }

    GameController* gc() const { return GameController::Instance(); }
    Hole* hole() const { return gc()->Hole.get(); }
    ::Level* level() const { return gc()->Level(); }
    GameHole* round() const { return world->FindObjectOfType<GameHole>(true); }
    bool InState(GameState s) const { return gc() && gc()->HasCurrentState() && gc()->CurrentState() == s; }
    // After NextLevel or RetryLevel: the loading screen (up to 10 s of opening, the fill and
    // 3.5 s), then the new scene's menu.
    bool ReloadedToMenu() {
        engine::Ref<GameController> old(gc());
        return RunUntil([&] { return !old && InState(GameState::Menu); }, 60 * 20);
    }
    engine::Vector3 HolePos() const { return hole()->transform()->position(); }

    // The level's own items go; the test's own come through the factories, as the loader makes them.
    void ClearLevel() {
        for (auto& u : level()->Armies)
            if (u) world->DestroyImmediate(u->gameObject());
        for (auto& m : level()->MoneyItems)
            if (m) world->DestroyImmediate(m->gameObject());
        level()->Armies.clear();
        level()->MoneyItems.clear();
    }
    Unit* AddUnit(const std::string& id, engine::Vector3 worldPos, float scale = 1, int instanceID = 0) {
        Unit* u = gc()->UnitFactory->CreateArmy(id);
        u->transform()->SetParent(level()->transform());
        u->SetLevelInstanceID(instanceID);
        const float s = scale * u->Stats->FixScale;
        u->transform()->setLocalScale(engine::Vector3(s, s, s));
        u->SetMode(Unit::Mode::Hole);
        u->transform()->setPosition(worldPos);
        level()->Armies.emplace_back(u);
        return u;
    }
    MoneyItem* AddMoney(const std::string& id, engine::Vector3 worldPos) {
        MoneyItem* m = gc()->MoneyItemFactory->Create(id);
        m->transform()->SetParent(level()->transform());
        m->transform()->setPosition(worldPos);
        level()->MoneyItems.emplace_back(m);
        return m;
    }
    int CountCollected(const BaseCollectItem* item) const {
        int n = 0;
        for (auto& c : hole()->collectedItems) n += c.get() == item;
        return n;
    }

    // A point on the map, inside the joystick's touch area.
    static engine::Vector2 MapPoint() { return {270, 300}; }
    // Taps the map (the real input layer) until the round runs.
    void StartRound() {
        // Taps while the home screen still animates in are ignored; a player taps again.
        for (int attempt = 0; attempt < 200 && !InState(GameState::Hole); ++attempt) {
            engine::Input::InjectMousePosition(MapPoint());
            engine::Input::InjectMouseButton(0, true);
            RunFrames(1);
            engine::Input::InjectMouseButton(0, false);
            RunFrames(1);
        }
        ASSERT_TRUE(InState(GameState::Hole)) << "a tap on the map did not start the round";
    }
    // Holds the stick deflected by `dir` (screen axes, length up to 1).
    void HoldStick(engine::Vector2 dir) {
        if (!holding_) {
            engine::Input::InjectMousePosition(MapPoint());
            engine::Input::InjectMouseButton(0, true);
            RunFrames(1);
            holding_ = true;
        }
        const engine::Vector2 p = MapPoint() + dir * StickRadius();
        engine::Input::InjectMousePosition(p);
        RunFrames(1);
    }
    void ReleaseStick() {
        engine::Input::InjectMouseButton(0, false);
        RunFrames(1);
        holding_ = false;
    }
    // The stick's full deflection in screen pixels.
    float StickRadius() const {
        engine::Vector3 c[4];
        gc()->Joystick->background->GetWorldCorners(c);
        return (c[2].x - c[0].x) * 0.5f * gc()->Joystick->handleRange;
    }

    std::vector<std::string> QueuedEvents() const {
        std::vector<std::string> out;
        auto copy = Analytic::Instance()->eventDatas;
        for (; !copy.empty(); copy.pop()) out.push_back(copy.front().EventName);
        return out;
    }

    platform::FakeAnalytics* analytics = nullptr;

private:
    bool holding_ = false;
};

}  // namespace hole_testing
