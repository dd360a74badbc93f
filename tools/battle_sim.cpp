// Plays one level's battle headless, for balancing: the gameplay scene at that level, an army
// swallowed without a round, the real battle state (no skill cards), to its end.
//   battle_sim --level 16                       the whole army the map offers
//   battle_sim --level 16 --share 0.7           the smallest 70% of it, as a round that
//                                               missed the prizes would leave
//   battle_sim --level 16 --army Ninja2:20,Tank:1   an army of one's own
//   battle_sim ... --seed S                     another draw of the fight's random choices
//   battle_sim ... --assets DIR                 content from another folder
// Prints: sim level=N army=A enemies=E result=won|lost left=L seconds=S
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/battle/BattleManager.h"
#include "game/battle/Unit.h"
#include "game/data/DataManager.h"
#include "game/data/Profile.h"
#include "game/flow/GameBootstrap.h"
#include "game/flow/GameController.h"
#include "game/hole/Hole.h"
#include "game/level/Level.h"
#include "game/level/UnitFactory.h"

using namespace engine;

namespace {

bool Running(GameController* gc) {
    return gc && gc->HasCurrentState() && gc->CurrentState() != GameState::Win && gc->CurrentState() != GameState::Lose;
}

std::vector<std::pair<std::string, int>> ParseArmy(const std::string& list) {
    std::vector<std::pair<std::string, int>> out;
    size_t at = 0;
    while (at < list.size()) {
        size_t end = list.find(',', at);
        if (end == std::string::npos) end = list.size();
        const std::string item = list.substr(at, end - at);
        const size_t colon = item.find(':');
        out.emplace_back(item.substr(0, colon), colon == std::string::npos ? 1 : std::atoi(item.c_str() + colon + 1));
        at = end + 1;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    int level = 1;
    float share = 1;
    std::string army, assets;
    long seed = -1;
    for (int i = 1; i < argc; ++i) {
        auto next = [&] { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
        if (!std::strcmp(argv[i], "--level")) level = std::atoi(next().c_str());
        else if (!std::strcmp(argv[i], "--share")) share = static_cast<float>(std::atof(next().c_str()));
        else if (!std::strcmp(argv[i], "--army")) army = next();
        else if (!std::strcmp(argv[i], "--assets")) assets = next();
        else if (!std::strcmp(argv[i], "--seed")) seed = std::atol(next().c_str());
        else {
            std::fprintf(stderr, "battle_sim: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    if (level < 1 || share <= 0 || share > 1) {
        std::fprintf(stderr, "battle_sim: --level needs 1 or more, --share a value in (0, 1]\n");
        return 2;
    }
    if (!assets.empty()) Paths::SetAssetsDir(assets);
    Debug::SetEchoToStderr(false);
    auto world = std::make_unique<World>();
    GameBootstrap::Install(*world);
    Profile& profile = Profile::Instance();
    profile.SetLevel(level);
    profile.SetIsSwipeTutorialComplete(true);
    profile.SetIsHoleUpgradeTutorialComplete(true);
    profile.SetIsUpgradeOutOfMoneyComplete(true);
    // The cards would wait for a tap: the fight starts at once.
    if (!DataManager::Instance()->levelDatas.empty()) {
        LevelData& row = DataManager::Instance()->levelDatas[(level - 1) % DataManager::Instance()->levelDatas.size()];
        row.skills.clear();
    }
    SceneManager::LoadScene("Gameplay");
    GameController* gc = nullptr;
    for (int f = 0; f < 600 && !(gc && gc->HasCurrentState() && gc->CurrentState() == GameState::Menu); ++f) {
        world->Step();
        gc = GameController::Instance();
    }
    if (!gc || !gc->Level() || gc->Level()->IsLevelBonus()) {
        std::fprintf(stderr, "battle_sim: level %d has no battle\n", level);
        return 1;
    }
    ::Level* map = gc->Level();
    std::vector<Unit*> taken;
    if (!army.empty()) {
        for (const auto& [kind, n] : ParseArmy(army))
            for (int k = 0; k < n; ++k) {
                Unit* u = gc->UnitFactory->CreateArmy(kind);
                u->transform()->SetParent(map->transform());
                u->SetMode(Unit::Mode::Hole);
                taken.push_back(u);
            }
    } else {
        for (auto& u : map->Armies)
            if (u && !u->Stats->IsGemBoy) taken.push_back(u.get());
        // A round takes the small first; the prizes, which need the grown hole, last.
        std::stable_sort(taken.begin(), taken.end(), [](const Unit* a, const Unit* b) {
            return a->Stats->Xp * a->transform()->localScale().x < b->Stats->Xp * b->transform()->localScale().x;
        });
        taken.resize(static_cast<size_t>(taken.size() * share + 0.5f));
    }
    for (Unit* u : taken) {
        u->OnCollect(gc->Hole.get());
        gc->Hole->collectedItems.emplace_back(u);
    }
    gc->ChangeState(GameState::BetwenningHoleAndBattle);
    double start = -1;
    int armyCount = 0, enemyCount = 0;
    for (int f = 0; f < 60 * 300 && Running(gc); ++f) {
        world->Step();
        const BattleManager* m = BattleManager::Instance();
        if (start < 0 && m && m->IsFighting()) {
            start = Time::timeAsDouble();
            armyCount = static_cast<int>(m->Armies().size());
            enemyCount = static_cast<int>(m->Enemies().size());
            if (seed >= 0) Random::InitState(static_cast<uint32_t>(seed));
        }
    }
    const BattleManager* m = BattleManager::Instance();
    const bool won = gc->HasCurrentState() && gc->CurrentState() == GameState::Win;
    const int left = !m ? 0 : won ? m->GetLiveArmyCount() : m->GetLiveEnemyCount();
    std::printf("sim level=%d army=%d enemies=%d result=%s left=%d seconds=%.1f\n", level, armyCount, enemyCount,
                Running(gc) ? "unfinished" : won ? "won" : "lost", left, start < 0 ? 0.0 : Time::timeAsDouble() - start);
    return 0;
}
