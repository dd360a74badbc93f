#pragma once
// The hole of the round: its movement machine (HoleIdle, HoleMoving), what it swallowed, its
// growth in steps within the round and the round's clock.
//
// Swallowing is physical and runs in the physics step (parts under the hole's object):
//   LayerSwitcher  items near the opening move onto the falling layer and become dynamic, so
//                  they rest on the hole's own ground instead of the map's
//   HoleGenerator  that ground: a square with the opening cut out, rebuilt every step
//   HoleMagnet     pulls items in range toward a point below the opening
//   ItemCollect    a trigger below the opening; whatever falls into it is Collect()ed
// Items wider than the opening stay on its rim until the hole has grown enough.
//
// Growth: each item gives CollectXp + (Profile.XpLevel - 1) x 0.1; reaching
// DataManager.nextLevelInGameXps[step] takes a growth step (the rest carries over) that tweens
// the size to startSize + increamentSizeByXpLevels[step] over 0.5 s. A step that comes due
// while the previous one still animates waits for it (its XP stays in collectedXp).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/BoundEvent.h"
#include "engine/content/Reflection.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "engine/ui/FloatingNumber.h"
#include "framework/StateMachine/TavoStateMachine.h"
#include "game/battle/CollectVibrateLevel.h"
#include "game/data/GameSignal.h"
#include "game/hole/HoleRemote.h"
#include "game/hole/HoleState.h"

namespace engine {
class GameObject;
class Text;
class Transform;
}  // namespace engine
class BaseCollectItem;
class CollectTextController;
class LevelUpTextController;
class HoleMagnet;
class HoleMoving;
class HoleUI;
class ICollectable;

class Hole : public Tavo::StateMachine::TavoStateMachine<HoleState, Hole> {
    ENGINE_COMPONENT(Hole)
public:
    Hole();
    ~Hole() override;

    // Raised for every swallowed item, after the item knows it was swallowed.
    static GameSignalOf<ICollectable*> OnItemCollect;
    // Extra seconds in every round, written from the remote configuration.
    static inline int& remoteIncreatemenTime = HoleRemoteValues::remoteIncreatemenTime;

    // ---- round state
    std::vector<engine::Ref<BaseCollectItem>> collectedItems;  // swallow order
    float collectedXp = 0;                                     // toward the next growth step
    int RunTimeLevelIndex = 0;                                 // growth steps taken this round
    float startSize = 0;             // size at the start of the round, after upgrades
    bool RequestDrawHole = false;    // moved or resized since the ground was last rebuilt
    bool scalingSize = false;        // a growth animation runs
    engine::Tween upgradeSizeTween;  // the size upgrade's animation
    float currentTime = 0;           // seconds left
    float TotalTime = 0;             // the round's full length
    int bonusTime = 0;               // booster seconds of this scene; part of every recomputed round time
    int warningTime = 5;             // seconds left at which OnWarningLowTime is raised
    engine::Color timeTextColor = engine::Color::White();

    // ---- set in the template
    engine::Ref<engine::Transform> holeSizeGroup;  // its uniform scale is the hole's size
    engine::Ref<::HoleUI> holeUI;
    engine::Ref<engine::GameObject> timeGroup;
    engine::Ref<engine::Transform> timeScale;  // pulsed on revive
    engine::Ref<engine::Text> timeText;
    engine::Ref<HoleMagnet> holeMangent;
    engine::Ref<engine::FloatingNumber> timeEffectText;  // the seconds a time upgrade gained
    engine::Ref<::CollectTextController> CollectTextController;
    engine::Ref<LevelUpTextController> levelupTextController;
    // The movement state; found among the states when the hole is created.
    engine::Ref<::HoleMoving> HoleMoving;

    // Scene hooks for presentation and haptics.
    engine::BoundEvent onCollect, OnWarningLowTime, OnTimeEnd, OnTimeUpgradeSuccess, OnUpgradeSizeSuccess,
        OnUpgradeXpSuccess, OnCollectGemSuccess, OnCollectCoinSuccess;
    engine::BasicBoundEvent<::CollectVibrateLevel> CollectVibrateLevel;

    // ---- size
    // The world scale (x) of holeSizeGroup: the opening's diameter in world units.
    float CurrentSize() const;
    void SetHoleSize(float size);
    float XpForNextSize() const;

    // ---- swallowing and growth
    void Collect(BaseCollectItem* item);
    void CheckSizeUp();
    void HoleUpLevelSize();

    // ---- clock
    // Time left drops by deltaTime (never below 0); OnWarningLowTime when it reaches
    // warningTime on the way down, OnTimeEnd when it is 0.
    void ReduceTime(float deltaTime);
    bool IsOutOfTime() const { return currentTime <= 0; }
    // Counted into the clock in 5 steps over 0.25 s; kept by later recomputations.
    void AddBoosterTime(int time);
    // The clock restarts with exactly `time` seconds (also as the full length).
    void AddRevieTime(int time);
    void SetTime(int time);
    // A clock set past this never runs out (the first level's tutorial round).
    static constexpr float EndlessClockAbove = 1e6f;
    // Pops the time display in over 0.5 s; co_await the tween to wait for it.
    engine::Tween ShowTimeUI();
    void HideTimeUI(bool immediately);
    void ActiveMagnet();

    // ---- reactions to the upgrades bought in the menu
    void OnTimeUpgrade();
    void OnSizeUpgrade();
    void OnXpUpgrade();

    // Keeps the hole over the shown map's ground (the opening stays inside it when it can).
    void KeepOnMap();

    static void Reflect(engine::TypeBuilder<Hole>& t);
    // Listens to the upgrades from when it is created until it is destroyed.
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    int timeUpgradeToken_ = 0, sizeUpgradeToken_ = 0, xpUpgradeToken_ = 0;
    void SetStartSize();
    void SetRoundTime();
    void DisplayTime();
    bool IsBonusLevel() const;
    std::optional<engine::Vector3> timeEffectHome_;
};
