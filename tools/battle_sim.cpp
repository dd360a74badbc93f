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
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/content/Prefab.h"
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

// Both the battle loop and the printed result rest on this. It is false for a null controller and
// for one with no current state, not just for Win and Lose.
bool Running(GameController* gc) {
    return gc && gc->HasCurrentState() && gc->CurrentState() != GameState::Win && gc->CurrentState() != GameState::Lose;
}

const char* const kUsage =
    "Usage: battle_sim [--level N] [--share S | --army KIND:N,...] [--seed S] [--assets DIR]\n"
    "  --level N        the level whose battle to play (1 or more; default 1)\n"
    "  --share S        the smallest share S of the map's army, S in (0, 1] (default 1)\n"
    "  --army LIST      an army of one's own: KIND:N,... (N from 1 to 1000; KIND alone is one),\n"
    "                   KIND a template name under <assets>/Armies\n"
    "  --seed S         a whole number from 0 to 4294967295 for the fight's random choices\n"
    "  --assets DIR     content from another folder\n"
    "Prints: sim level=N army=A enemies=E result=won|lost left=L seconds=S\n";

// Thrown for a bad command line; main prints it with the usage and exits 2.
struct UsageError {
    std::string what;
};

// Parses the whole of v as a decimal number within lo and hi, both inclusive. The flag text only
// serves the error message, so ParseArmy can pass a phrase instead of a flag.
long long WholeNumber(const std::string& flag, const std::string& v, long long lo, long long hi) {
    long long out = 0;
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
    // from_chars stops quietly at the first character it can't use: "12x" yields 12 with p left on
    // the x, so p must also reach the end. An empty value or one too big for long long sets ec.
    if (ec != std::errc() || p != v.data() + v.size() || out < lo || out > hi)
        throw UsageError{flag + " expects a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
                         ", got '" + v + "'"};
    return out;
}

// Keeps the items in the order given and doesn't merge repeats: "Tank:1,Tank:2" gives two entries,
// three units in all. Whether a kind exists is checked later, in Run.
std::vector<std::pair<std::string, int>> ParseArmy(const std::string& list) {
    std::vector<std::pair<std::string, int>> out;
    size_t at = 0;
    // The bound is <= so that a trailing comma is an error: for "Tank," at becomes 5, equal to the
    // size, and the empty item left there throws. Plain "Tank" sets at to 5 against a size of 4
    // and ends the loop.
    while (at <= list.size()) {
        size_t end = list.find(',', at);
        if (end == std::string::npos) end = list.size();
        const std::string item = list.substr(at, end - at);
        const size_t colon = item.find(':');
        // With no colon, the npos length takes the whole item as the kind.
        const std::string kind = item.substr(0, colon);
        if (kind.empty())
            throw UsageError{"--army expects KIND:N,... with a unit kind in each item, got '" + list + "'"};
        // "Tank" counts as one, but "Tank:" hands WholeNumber an empty string and is refused.
        const int n = colon == std::string::npos
                          ? 1
                          : static_cast<int>(WholeNumber("--army's count for " + kind, item.substr(colon + 1), 1, 1000));
        out.emplace_back(kind, n);
        at = end + 1;
    }
    return out;
}

// The army kinds the content offers, for the message about one it does not.
std::string ArmyKinds() {
    std::vector<std::string> kinds;
    std::error_code ec;
    // Passing ec makes a folder that can't be opened yield an empty list, so the caller's message
    // about the unknown kind still gets out.
    for (const auto& e : std::filesystem::directory_iterator(Paths::AssetsDir() + "/Armies", ec))
        if (e.is_regular_file() && e.path().extension() == ".json") kinds.push_back(e.path().stem().string());
    // Directory order is unspecified; sorting keeps the message the same from run to run.
    std::sort(kinds.begin(), kinds.end());
    std::string out;
    for (const auto& k : kinds) out += (out.empty() ? "" : ", ") + k;
    return out;
}

// Checks the options, loads the level, hands the chosen units to the hole, then steps the world
// until the battle ends or the step limit is reached. Bad options leave as UsageError; the return
// value is the exit code.
int Run(int argc, char** argv) {
    int level = 1;
    float share = 1;
    bool shareGiven = false;
    std::string army, assets;
    // -1 lies outside the accepted range and marks a seed not given, so 0 remains a usable seed.
    long long seed = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        // Captures i by reference and advances it, so the main loop skips the value just read.
        auto next = [&] {
            if (i + 1 >= argc) throw UsageError{flag + " needs a value"};
            return std::string(argv[++i]);
        };
        if (flag == "--help" || flag == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (flag == "--level") {
            level = static_cast<int>(WholeNumber(flag, next(), 1, 100000));
        } else if (flag == "--share") {
            const std::string v = next();
            char* end = nullptr;
            const double s = std::strtod(v.c_str(), &end);
            // Written as a negated range so that "nan", which strtod accepts, fails too: every
            // comparison with it is false.
            if (v.empty() || *end || !(s > 0 && s <= 1))
                throw UsageError{"--share expects a number in (0, 1], got '" + v + "'"};
            share = static_cast<float>(s);
            shareGiven = true;
        } else if (flag == "--army") {
            army = next();
        } else if (flag == "--assets") {
            assets = next();
            std::error_code ec;
            if (!std::filesystem::is_directory(assets + "/Armies", ec))
                throw UsageError{"--assets: '" + assets + "' is not a content folder (it has no Armies/)"};
        } else if (flag == "--seed") {
            seed = WholeNumber(flag, next(), 0, 4294967295LL);
        } else {
            throw UsageError{"unknown option '" + flag + "'"};
        }
    }
    const std::vector<std::pair<std::string, int>> ownArmy =
        army.empty() ? std::vector<std::pair<std::string, int>>{} : ParseArmy(army);
    // Tests the flag, not the number, so an explicit "--share 1" conflicts with --army as well.
    if (shareGiven && !ownArmy.empty()) throw UsageError{"--share and --army exclude each other: pick one"};
    // Must come before the kind check below, whose error message names and lists this folder.
    if (!assets.empty()) Paths::SetAssetsDir(assets);
    Debug::SetEchoToStderr(false);
    auto world = std::make_unique<World>();
    GameBootstrap::Install(*world);
    for (const auto& [kind, n] : ownArmy)
        if (!Prefab::Exists("Armies/" + kind))
            throw UsageError{"--army: no unit kind '" + kind + "' in " + Paths::AssetsDir() + "/Armies; the kinds are " +
                             ArmyKinds()};
    Profile& profile = Profile::Instance();
    profile.SetLevel(level);
    profile.SetIsSwipeTutorialComplete(true);
    profile.SetIsHoleUpgradeTutorialComplete(true);
    profile.SetIsUpgradeOutOfMoneyComplete(true);
    // The cards would wait for a tap: the fight starts at once.
    if (!DataManager::Instance()->levelDatas.empty()) {
        // Levels past the end of the table wrap round: with 10 rows, level 16 uses index 15 % 10 =
        // 5. The reference matters, since clearing a copy would leave the loaded row's skills in
        // place.
        LevelData& row = DataManager::Instance()->levelDatas[(level - 1) % DataManager::Instance()->levelDatas.size()];
        row.skills.clear();
    }
    SceneManager::LoadScene("Gameplay");
    GameController* gc = nullptr;
    // Steps until the controller reaches its menu, for at most 600 steps. The instance is fetched
    // again after each step because it may not exist at first.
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
    if (!ownArmy.empty()) {
        for (const auto& [kind, n] : ownArmy)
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
            // Size is Xp times the x scale: Xp 2 at scale 1.5 gives 3 and goes before Xp 4 at
            // scale 1. Equal units keep their map order, so the cut below is repeatable.
            return a->Stats->Xp * a->transform()->localScale().x < b->Stats->Xp * b->transform()->localScale().x;
        });
        // Adding 0.5 rounds to the nearest count: 10 units at 0.7 leave 7. A small share can leave
        // none, as 1 unit at 0.4 does.
        taken.resize(static_cast<size_t>(taken.size() * share + 0.5f));
    }
    // The hole must hold the whole army before the state change below, which moves on to the
    // battle without playing a round.
    for (Unit* u : taken) {
        u->OnCollect(gc->Hole.get());
        gc->Hole->collectedItems.emplace_back(u);
    }
    gc->ChangeState(GameState::BetwenningHoleAndBattle);
    double start = -1;
    int armyCount = 0, enemyCount = 0;
    // At most 18,000 steps; a fight still going then is reported as unfinished.
    for (int f = 0; f < 60 * 300 && Running(gc); ++f) {
        world->Step();
        const BattleManager* m = BattleManager::Instance();
        // Entered once, on the first step that shows the fight under way, so the counts are the
        // starting sizes, not those after losses.
        if (start < 0 && m && m->IsFighting()) {
            start = Time::timeAsDouble();
            armyCount = static_cast<int>(m->Armies().size());
            enemyCount = static_cast<int>(m->Enemies().size());
            // Seeding here keeps random draws made during loading from shifting the fight's
            // sequence. The cast loses nothing, as the option is limited to 32 bits.
            if (seed >= 0) Random::InitState(static_cast<uint32_t>(seed));
        }
    }
    const BattleManager* m = BattleManager::Instance();
    const bool won = gc->HasCurrentState() && gc->CurrentState() == GameState::Win;
    // Survivors of the winning side; an unfinished fight counts the live enemies, and without a
    // battle manager it is 0.
    const int left = !m ? 0 : won ? m->GetLiveArmyCount() : m->GetLiveEnemyCount();
    std::printf("sim level=%d army=%d enemies=%d result=%s left=%d seconds=%.1f\n", level, armyCount, enemyCount,
                Running(gc) ? "unfinished" : won ? "won" : "lost", left, start < 0 ? 0.0 : Time::timeAsDouble() - start);
    return 0;
}

}  // namespace

// Exits 0 for a lost or unfinished fight too, so scripts must read the result field. UsageError
// doesn't derive from std::exception and needs its own handler.
int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const UsageError& e) {
        std::fprintf(stderr, "battle_sim: %s\n%s", e.what.c_str(), kUsage);
        return 2;
    } catch (const std::exception& e) {
        // A content fault: the game's own text, which names the file.
        std::fprintf(stderr, "battle_sim: %s\n", e.what());
        return 1;
    }
}
