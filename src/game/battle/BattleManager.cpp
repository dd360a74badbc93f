/*
 * Runs a battle from its start to its result. Units join two side lists through the Add methods,
 * and StartBattle opens the loop in Update, which steps both sides, refreshes the target finder
 * around those steps, drains the removal queue and then looks for an empty side. Complete closes
 * the battle, schedules the winners' cheers and publishes the outcome. The counters, the result
 * and the signals are static, so they outlive the manager object.
 */
#include "game/battle/BattleManager.h"

#include <algorithm>
#include <cmath>

#include "audio/AudioManager.h"
#include "engine/content/Reflection.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "game/battle/Unit.h"
#include "game/battle/targeting/FindNearestUnitManager.h"
#include "game/flow/GameController.h"

ENGINE_REGISTER_TYPE(BattleManager)

bool BattleManager::isWin = false;
int BattleManager::EnemyDeadCount = 0;
int BattleManager::TotalEnemyCount = 0;
GameSignal BattleManager::OnBattleStart;
GameSignalOf<bool> BattleManager::OnComplete;
GameSignalOf<Unit*> BattleManager::OnUnitAdded;
GameSignalOf<Unit*> BattleManager::OnUnitRemoved;

namespace {
engine::Ref<BattleManager>& InstanceRef() {
    // The initialiser runs once, on first use, and registers the handler that clears the reference
    // along with the static battle state and its listeners.
    static engine::Ref<BattleManager> ref = [] {
        engine::StaticResets::Register([] {
            InstanceRef().reset();
            BattleManager::isWin = false;
            BattleManager::EnemyDeadCount = 0;
            BattleManager::TotalEnemyCount = 0;
            BattleManager::OnBattleStart.Clear();
            BattleManager::OnComplete.Clear();
            BattleManager::OnUnitAdded.Clear();
            BattleManager::OnUnitRemoved.Clear();
        });
        return engine::Ref<BattleManager>();
    }();
    return ref;
}

// Dead units stay listed until Update drains the removal queue, so this can be lower than the
// list's size.
int LiveCount(const BattleManager::UnitList& list) {
    return static_cast<int>(std::count_if(list.begin(), list.end(), [](const auto& u) { return u && !u->IsDead(); }));
}
}  // namespace

BattleManager* BattleManager::Instance() { return InstanceRef().get(); }

void BattleManager::Awake() {
    InstanceRef() = this;
    // Unit::OnUnitDead is static and outlives this component; the token lets OnDestroy take the
    // handler off again, so that a later manager does not count each death twice.
    deadToken_ = Unit::OnUnitDead.Add([](Unit* unit) {
        if (unit->Team() == Team::Enemy) ++EnemyDeadCount;
    });
}

void BattleManager::OnDestroy() {
    Unit::OnUnitDead.Remove(deadToken_);
    // Another manager may have taken the reference since this one's Awake, and then it must stay.
    if (InstanceRef().get() == this) InstanceRef().reset();
}

void BattleManager::AddArmy(Unit* unit) {
    armies.emplace_back(unit);
    OnUnitAdded.Invoke(unit);
}

void BattleManager::AddEnemy(Unit* enemy) {
    enemies.emplace_back(enemy);
    OnUnitAdded.Invoke(enemy);
}

void BattleManager::AddBackup(Unit* unit) {
    armies.emplace_back(unit);
    // Unlike AddArmy, this also enters the unit into the target finder, when there is one.
    if (FindNearestUnitManager* finder = FindNearestUnitManager::Instance()) finder->InsetArmy(unit);
    OnUnitAdded.Invoke(unit);
}

void BattleManager::StartBattle() {
    isStarted = true;
    isEnd = false;
    OnBattleStart.Invoke();
    // The counters are set after the signal, so enemies that its listeners add are part of the
    // total, while those added later are not.
    EnemyDeadCount = 0;
    TotalEnemyCount = static_cast<int>(enemies.size());
}

// Only queues the unit: erasing it during the index loops in Update would shift the list and make
// a neighbour miss its step.
void BattleManager::RequestRemoveUnit(Unit* unit) { removeUnits.emplace_back(unit); }

const BattleManager::UnitList& BattleManager::GetEnemyList(const Unit* attacker) const {
    return attacker->Team() == Team::Army ? enemies : armies;
}

int BattleManager::GetLiveArmyCount() const { return LiveCount(armies); }
int BattleManager::GetLiveEnemyCount() const { return LiveCount(enemies); }

void BattleManager::Update() {
    if (!isStarted || isEnd) return;
    FindNearestUnitManager* finder = FindNearestUnitManager::Instance();
    // Where everyone stands now, for this frame's range queries.
    if (finder) finder->RefreshPositions();

    // Every unit's step, the player's side first. Index loops: a step may add a backup.
    for (size_t i = 0; i < armies.size(); ++i)
        if (Unit* u = armies[i].get()) u->OnUpdate();
    for (size_t i = 0; i < enemies.size(); ++i)
        if (Unit* u = enemies[i].get()) u->OnUpdate();

    // Both target trees follow the new positions.
    if (finder) finder->UpdatePosition();

    // The dead leave their side.
    while (!removeUnits.empty()) {
        // Taken off the queue before the signal below, so a removal requested by a listener is
        // handled in this same drain.
        engine::Ref<Unit> ref = std::move(removeUnits.front());
        removeUnits.pop_front();
        Unit* unit = ref.get();
        if (!unit) continue;
        UnitList& side = unit->Team() == Team::Enemy ? enemies : armies;
        auto it = std::find(side.begin(), side.end(), unit);
        if (it != side.end()) side.erase(it);
        OnUnitRemoved.Invoke(unit);
    }

    // One side gone ends it; both gone in one frame is a win.
    if (enemies.empty())
        Complete(true);
    else if (armies.empty())
        Complete(false);
}

void BattleManager::Complete(bool win) {
    // Set first, so that Update does nothing more until StartBattle clears it.
    isEnd = true;
    AudioManager* audio = AudioManager::Instance();
    if (audio) {
        audio->PauseMusic();
        if (win)
            audio->PlayWinGameSfx();
        else
            audio->PlayLoseGameSfx();
    }
    // Rounded to the nearest second, so 12.6 counts as 13; a unit with instance id 7 then gets the
    // seed 91.
    const int wholeSeconds = static_cast<int>(std::lround(engine::Time::time()));
    for (const engine::Ref<Unit>& ref : win ? armies : enemies) {
        Unit* unit = ref.get();
        if (!unit) continue;
        // The product wraps as 32-bit arithmetic does; in unsigned it is defined (a long run's
        // instance ids times its seconds overflow int).
        engine::Random::InitState(static_cast<uint32_t>(unit->gameObject()->GetInstanceID()) *
                                  static_cast<uint32_t>(wholeSeconds));
        // A separate delay of up to half a second per unit staggers the cheers.
        const float delay = engine::Random::Range(0.0f, 0.5f);
        // Real time: the cheer comes even while a popup holds the game's time.
        engine::Tweens::DelayedCall(
            delay,
            [ref] {
                // The reference is captured by value and checked again here, since the unit may be
                // gone when the delay ends.
                if (Unit* u = ref.get()) u->Win();
            },
            true);
    }
    // Stored before the state change and the signal, so code run by either already reads the new
    // result.
    isWin = win;
    if (GameController* gc = GameController::Instance()) gc->ChangeState(win ? GameState::Win : GameState::Lose);
    OnComplete.Invoke(win);
}
