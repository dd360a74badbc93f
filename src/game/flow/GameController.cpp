/*
 * Runs one play-through of a level as a state machine and links the states to the scene's
 * managers. Awake loads the states, publishes the instance and enters Prepare; PrepareGame then
 * builds the level from the profile, and LoadBattle later builds the battle from the layout
 * remembered at that time. NextLevel and RetryLevel save the profile and reload the scene, so
 * progress passes from one controller to the next through the profile, not through members.
 */
#include "game/flow/GameController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Joystick.h"
#include "game/data/DataManager.h"
#include "game/data/Profile.h"
#include "meta/Popups/UIRevivePopup.h"
#include "services/Ads.h"
#include "services/BannerManager.h"
#include "game/hole/Hole.h"
#include "game/level/ArenaManager.h"
#include "game/level/Battle.h"
#include "game/level/CacheManager.h"
#include "game/level/HoleMapManager.h"
#include "game/level/Level.h"
#include "game/level/LevelLoader.h"
#include "game/level/MoneyItemFactory.h"
#include "game/flow/CameraManager.h"
#include "game/flow/GameUI.h"
#include "game/flow/Loading.h"
#include "game/level/PoolManager.h"
#include "game/level/UnitFactory.h"
#include "ui/Animations/UIAnimationsController.h"

int GameController::LevelRewardBonus = 0;
GameSignal GameController::OnNextLevel;
bool GameController::EditorMode = false;

namespace {
// Holds the one instance and registers its reset on first use. The reset calls back into this
// function, which is fine because it runs later, when the static is already built.
engine::Ref<GameController>& InstanceRef() {
    static engine::Ref<GameController> ref = [] {
        engine::StaticResets::Register([] {
            InstanceRef().reset();
            GameController::LevelRewardBonus = 0;
            GameController::OnNextLevel.Clear();
            GameController::EditorMode = false;
        });
        return engine::Ref<GameController>();
    }();
    return ref;
}

// Every reload goes through the loading overlay (made here when the run did not start with
// the splash), which puts the pooled objects back before the scene goes.
void ReloadGameplay() { Loading::Ensure().StartLoadingScene("Gameplay", nullptr); }
}  // namespace

GameController::GameController() = default;
GameController::~GameController() = default;

GameController* GameController::Instance() { return InstanceRef().get(); }

void GameController::SetLevel(::Level* l) { level_ = l; }
::Level* GameController::Level() const { return level_.get(); }

void GameController::Reflect(engine::TypeBuilder<GameController>& t) {
    t.Field("Hole", &GameController::Hole)
        .Field("ArenaManager", &GameController::ArenaManager)
        .Field("HoleMapManager", &GameController::HoleMapManager)
        .Field("UnitFactory", &GameController::UnitFactory)
        .Field("MoneyItemFactory", &GameController::MoneyItemFactory)
        .Field("CacheManager", &GameController::CacheManager)
        .Field("UIAnimationsController", &GameController::UIAnimationsController)
        .Field("gameUI", &GameController::gameUI)
        .Field("CameraManager", &GameController::CameraManager)
        .Field("Joystick", &GameController::Joystick)
        .Field("HoleGroundCollider", &GameController::HoleGroundCollider)
        .Field("isTest", &GameController::isTest)
        .Field("testLevel", &GameController::testLevel)
        .Field("testBattle", &GameController::testBattle);
}

LevelLoader& GameController::Loader() {
    // Built on first use, since the four managers are scene references that are not there at
    // construction. A missing one throws with the object's name instead of failing deep inside a
    // load.
    if (!loader_) {
        if (!UnitFactory || !MoneyItemFactory || !HoleMapManager || !ArenaManager)
            throw std::logic_error("GameController on '" + name() +
                                   "' needs UnitFactory, MoneyItemFactory, HoleMapManager and ArenaManager set in the scene");
        loader_ = std::make_unique<LevelLoader>(*UnitFactory.get(), *MoneyItemFactory.get(), *HoleMapManager.get(),
                                                *ArenaManager.get());
    }
    return *loader_;
}

void GameController::Awake() {
    if (MoneyItemFactory) MoneyItemFactory->Init();
    LoadStates();
    // Published before ChangeState, so code run by the Prepare state can already reach Instance().
    // LoadStates has to come earlier still, as there would be no state to enter.
    InstanceRef() = this;
    UIRevivePopup::OfferInRound();  // the round's one revive goes through this popup
    ChangeState(GameState::Prepare);
    BannerManager::Instance()->RequestBanner();
    Ads::Instance()->HideMRect();
    engine::Tweens::SetCapacity(1000, 312);
    engine::Application::targetFrameRate = 60;
    engine::Screen::sleepTimeout = 0;  // never dim while playing
    if (!EditorMode) isTest = false;
}

void GameController::Start() {
    LevelRewardBonus = 0;
    Loading::TryHideLoading();
}

void GameController::Update() {
    UpdateState();
}

void GameController::OnDestroy() {
    // Cleared only if it still points here: during a reload the next controller may already have
    // taken the place, and must not be wiped by the old one.
    if (InstanceRef().get() == this) InstanceRef().reset();
}

void GameController::PrepareGame() {
    if (Hole) Hole->HideTimeUI(true);
    // The level is stored before the caches are warmed, so warming can rely on Level() being the
    // new one.
    SetLevel(LoadLevel(Profile::Instance().Level()));
    if (CacheManager) CacheManager->PreWarmAll();
}

::Level* GameController::LoadLevel(int level) {
    DataManager& data = *DataManager::Instance();
    std::string levelName = isTest ? testLevel : data.GetLevelNameForLevel(level);
    std::string battleLayout = isTest ? testBattle : data.GetBattleNameFromLevel(Profile::Instance().Level());
    ::Level* l = Loader().LoadLevel(levelName, battleLayout);
    // Kept here as well as in the loader, because LoadBattleJson makes the loader read a layout
    // again and LoadBattle must still get the one chosen with this level.
    battleName = Loader().battleName;
    battleJson = Loader().battleJson;
    return l;
}

// Answers through the out parameters and leaves this controller's own battleName and battleJson
// alone, though the loader's are overwritten.
void GameController::LoadBattleJson(std::string& outBattleName, JsonBattle& outBattleJson) {
    std::string name = isTest ? testBattle : DataManager::Instance()->GetBattleNameFromLevel(Profile::Instance().Level());
    Loader().LoadBattleJson(name);
    outBattleName = Loader().battleName;
    outBattleJson = Loader().battleJson;
}

::Battle* GameController::LoadBattle() {
    // Puts back the layout remembered by LoadLevel, whatever the loader has read since.
    Loader().battleName = battleName;
    Loader().battleJson = battleJson;
    return Loader().LoadBattle();
}

void GameController::PauseGame(bool isPaused) {
    // The string is the key of the hold, so both calls must use the same one or the pause would
    // not be lifted.
    if (isPaused)
        engine::Time::Hold("GameController.PauseGame");
    else
        engine::Time::Release("GameController.PauseGame");
}

bool GameController::IsDefeatBossBefore(int level) {
    // True for levels 7, 13, 19: for 7, (7 - 1) % 6 is 0, while 8 leaves 1. Level 1 also passes
    // the first test, and the profile check rules it out for a player still on level 1.
    return (level - 1) % 6 == 0 && Profile::Instance().Level() > 1;
}

void GameController::NextLevel() {
    // Raised before the profile changes, so listeners still read the level just finished.
    OnNextLevel.Invoke();
    auto& p = Profile::Instance();
    p.SetNumberLevelLost(0);
    p.SetLoadedNewLevelStage(false);
    p.SetLeaderPowerNumber(0);
    p.SetLevel(p.Level() + 1);
    ResetUpgradeData();
    // On disk before the next level loads: a kill or a crash from here on keeps the win.
    p.SaveData();
    ReloadGameplay();
}

// Saves without touching the level or the upgrade levels, so the same level is loaded again with
// them.
void GameController::RetryLevel() {
    Profile::Instance().SaveData();
    ReloadGameplay();
}

// Upgrades last for one level; 1 is their starting value, not 0.
void GameController::ResetUpgradeData() {
    auto& p = Profile::Instance();
    p.SetSizeLevel(1);
    p.SetTimeLevel(1);
    p.SetXpLevel(1);
}

void GameController::CollectCoinInLevelBonus(int coinAmount) {
    // The label and the UI get the running total, not the amount added: 10 already earned plus 5
    // shows 15.
    LevelRewardBonus += coinAmount;
    bonusCoinText_ = std::to_string(LevelRewardBonus);
    if (gameUI) gameUI->CollectCoinInLevelBonus(LevelRewardBonus);
}

ENGINE_REGISTER_TYPE(GameController)
