#pragma once
// The shipped home screen (assets/UI/HomeScreen.json) under a canvas of its own, and a game
// controller whose current level the tests choose.
#include <string>

#include "TestWorld.h"
#include "engine/content/Prefab.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/GameBootstrap.h"
#include "game/flow/GameController.h"
#include "game/flow/GameStates.h"
#include "game/hole/MoneyItem.h"
#include "game/level/Level.h"
#include "ui/Animations/UIAnimationsController.h"

// A prepare state that builds nothing, so a controller can stand without a level layout.
class IdlePrepare : public GameStateBase {
    ENGINE_COMPONENT(IdlePrepare)
public:
    GameState KEY() const override { return GameState::Prepare; }
};

class HomeScreenTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        GameBootstrap::Install(*world);
        canvas = engine::Prefab::InstantiateJson(engine::Json::parse(
            R"({"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}, {"type": "CanvasScaler"}]})"));
        home = engine::Prefab::Instantiate("UI/HomeScreen", canvas->transform());
        ctrl = home->GetComponent<UIAnimationsController>();
        ASSERT_NE(ctrl, nullptr);
    }
    engine::GameObject* Find(const std::string& path) const {
        engine::Transform* t = home->transform()->Find(path);
        EXPECT_NE(t, nullptr) << path;
        return t ? t->gameObject() : nullptr;
    }
    engine::RectTransform* Rect(const std::string& path) const {
        return Find(path)->GetComponent<engine::RectTransform>();
    }
    // A game controller whose level has money items (a bonus level) or a gem carrier.
    void MakeLevel(bool bonus, bool gemBoy) {
        auto* gcObject = Create("GameController");
        Create("Prepare", gcObject->transform())->AddComponent<IdlePrepare>();
        auto* gc = gcObject->AddComponent<GameController>();
        auto* levelObject = Create("Level");
        if (bonus) Create("Coins", levelObject->transform())->AddComponent<MoneyItem>();
        auto* level = levelObject->AddComponent<Level>();
        level->HasGemBoy = gemBoy;
        gc->SetLevel(level);
        ASSERT_EQ(GameController::Instance(), gc);
    }

    engine::GameObject* canvas = nullptr;
    engine::GameObject* home = nullptr;
    UIAnimationsController* ctrl = nullptr;
};
