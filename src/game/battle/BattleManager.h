#pragma once
// The arena battle: the two sides, every unit's step once a frame, the removal of the dead,
// and the end as soon as one side is empty (a frame that empties both is a win).
//
// Frame, while fighting: units step (army, then enemies) -> both target trees rebuilt ->
// the removal queue drained -> win or loss. Units join before StartBattle, or with
// AddBackup during the fight; the lists are never changed while they are walked.
#include <deque>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/battle/Team.h"
#include "game/data/GameSignal.h"

class Unit;

class BattleManager : public engine::Component {
    ENGINE_COMPONENT(BattleManager)
public:
    using UnitList = std::vector<engine::Ref<Unit>>;
    static BattleManager* Instance();

    static bool isWin;            // the last battle's result
    static int EnemyDeadCount;    // enemies killed since the battle started
    static int TotalEnemyCount;   // enemies when it started
    static GameSignal OnBattleStart;
    static GameSignalOf<bool> OnComplete;
    static GameSignalOf<Unit*> OnUnitAdded;
    static GameSignalOf<Unit*> OnUnitRemoved;

    const UnitList& Armies() const { return armies; }
    const UnitList& Enemies() const { return enemies; }
    bool IsFighting() const { return isStarted && !isEnd; }
    bool IsStarted() const { return isStarted; }
    bool IsEnd() const { return isEnd; }

    void AddArmy(Unit* unit);
    void AddEnemy(Unit* enemy);
    // A unit joining a running battle (reinforcements): also into the army's target tree.
    void AddBackup(Unit* unit);
    // Starts the fight: every unit starts on OnBattleStart; the kill count starts over.
    void StartBattle();
    // Queued; taken out of its side at the end of the manager's frame.
    void RequestRemoveUnit(Unit* unit);
    // The opposing side of `attacker`.
    const UnitList& GetEnemyList(const Unit* attacker) const;
    int GetLiveArmyCount() const;
    int GetLiveEnemyCount() const;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Complete(bool win);

    UnitList armies;
    UnitList enemies;
    std::deque<engine::Ref<Unit>> removeUnits;
    bool isStarted = false;
    bool isEnd = false;
    int deadToken_ = 0;
};
