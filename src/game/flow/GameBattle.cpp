// The states from the end of the hole round to the end of the battle: the pause, and the
// battle with its set-up and introduction.
#include <algorithm>

#include "audio/AudioManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/UITweens.h"
#include "game/battle/BattleManager.h"
#include "game/battle/UIBattle.h"
#include "game/battle/Unit.h"
#include "game/battle/targeting/FindNearestUnitManager.h"
#include "game/data/DataManager.h"
#include "game/data/GameSetting.h"
#include "game/data/Profile.h"
#include "game/flow/CameraManager.h"
#include "game/flow/GameStates.h"
#include "game/hole/Hole.h"
#include "game/level/Battle.h"
#include "game/skills/UISkillSelectionPopup.h"
#include "game/level/HoleMapManager.h"
#include "game/level/Level.h"
#include "services/BannerManager.h"
#include "ui/Animations/UIAnimationsController.h"

// Init raises OnEnterEnimies once the enemies are registered, and StartBattle raises OnBattleStart
// when fighting begins, which may be much later if the skill popup is waiting for the player.
GameSignalOf<const std::vector<engine::Ref<Unit>>&> GameBattle::OnEnterEnimies;
GameSignal GameBattle::OnBattleStart;

namespace {
// The constant exists only so that its initializer runs at start-up and registers the reset. Both
// signals are static, so without the reset their listeners would outlast the objects that added
// them.
const bool registeredResets = [] {
    engine::StaticResets::Register([] {
        GameBattle::OnEnterEnimies.Clear();
        GameBattle::OnBattleStart.Clear();
    });
    return true;
}();

// The setting is a strength, not a vector: a GravityBattle of 20 gives (0, -20, 0), so a positive
// value pulls down.
void ApplyBattleGravity() {
    engine::Physics::setGravity(engine::Vector3(0, -1, 0) * GameSetting::Instance()->GravityBattle);
}
}  // namespace

// ---------------------------------------------------------------------------- hole to battle
void GameHoleToBattle::OnEnter() {
    if (Owner->Joystick) Owner->Joystick->Hide();
    if (AudioManager* audio = AudioManager::Instance()) audio->StopMusic();
    if (Owner->Hole) Owner->Hole->ChangeState(HoleState::Idle);
    StartCoroutine(ToBattle());
}

engine::Routine GameHoleToBattle::ToBattle() {
    // Measured in real time, so the pause lasts 0.8 seconds even when the game's time scale is
    // zero. Owner is tested again afterwards because it may have gone during the wait.
    co_await engine::WaitRealtime(0.8);
    if (Owner) Owner->ChangeState(GameState::Battle);
}

// ---------------------------------------------------------------------------- battle
void GameBattle::Reflect(engine::TypeBuilder<GameBattle>& t) {
    t.Field("fadeImage", &GameBattle::fadeImage)
        .Field("uiBattle", &GameBattle::uiBattle)
        .Field("fadeDuration", &GameBattle::fadeDuration);
}

void GameBattle::OnDestroy() { army_.clear(); }

void GameBattle::OnEnter() {
    // The battle's physics: coarser steps, its own gravity (the arc shots aim with it).
    engine::Time::setFixedDeltaTime(0.04f);
    // Gravity and step are global settings that GameHole::OnEnter also writes, so each state sets
    // both on entry. Here 0.04 means 25 physics steps a second, against 50 in the hole round.
    ApplyBattleGravity();
    if (Owner->UIAnimationsController) Owner->UIAnimationsController->EnterBattle();
    StartCoroutine(Introduction());
    if (Owner->Joystick) Owner->Joystick->Hide();
    BannerManager::Instance()->RequestBanner();
}

void GameBattle::OnUpdate() {
    // Repeated on each update in editor mode, so a change to GravityBattle shows while the battle
    // runs.
    if (GameController::EditorMode) ApplyBattleGravity();
}

// Fades the cover to the given alpha and finishes when the tween does. A target of 0 also switches
// the cover off, while 1 leaves it up to hide the scene. With no image set it returns at once, so
// Introduction still goes on.
engine::Routine GameBattle::Fade(float to) {
    engine::Image* cover = fadeImage.get();
    if (!cover) co_return;
    // The last sibling draws on top, so the cover hides the other elements under the same parent.
    cover->transform()->SetAsLastSibling();
    cover->gameObject()->SetActive(true);
    co_await engine::DOFade(cover, to, fadeDuration);
    if (to <= 0 && fadeImage) fadeImage->gameObject()->SetActive(false);
}

// Runs the whole opening in order: cover the screen, swap the hole round for the battle behind it,
// uncover, move the cameras, show the fighting UI, then start directly or through the skill popup.
// The swap has to stay between the two fades, or the player sees it happen.
engine::Routine GameBattle::Introduction() {
    co_await Fade(1);

    if (::CameraManager* cameras = Owner->CameraManager.get()) cameras->ActiveCamera(CameraID::FarBattle);
    if (const ::Level* level = Owner->Level())
        for (const auto& unit : level->Armies)
            if (unit && !unit->IsCollected) unit->gameObject()->SetActive(false);
    Init();
    // The finder takes the manager's two lists, so this follows Init, which fills them.
    if (FindNearestUnitManager* finder = FindNearestUnitManager::Instance())
        if (BattleManager* manager = BattleManager::Instance()) finder->Init(manager->Armies(), manager->Enemies());
    // Not awaited: the cover clears while the half-second wait below is already running, so the
    // far camera's view shows before the switch to the battle camera.
    StartCoroutine(Fade(0));
    co_await engine::Wait(0.5);

    if (::CameraManager* cameras = Owner->CameraManager.get()) cameras->ActiveCamera(CameraID::Battle);
    co_await engine::Wait(2);

    if (uiBattle) co_await uiBattle->IE_Show(UIBattleType::Fighting);
    co_await engine::Wait(0.5);

    // StartBattle is reached once on either path. With the popup it is handed over as the
    // completion callback, so the battle stays unstarted until the popup calls it.
    const LevelData* levelData = DataManager::Instance()->GetLevelData(Profile::Instance().Level());
    if (levelData && canShowSkill(*levelData))
        ShowSkillSelection(*levelData, [this] { StartBattle(); });
    else
        StartBattle();
}

// Builds both sides while the cover is up. It reads the hole's collected items after switching the
// hole off, which works because deactivating an object does not destroy it.
void GameBattle::Init() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayMusicBattle();
    if (Owner->HoleGroundCollider) Owner->HoleGroundCollider->setEnabled(false);
    if (Owner->HoleMapManager) Owner->HoleMapManager->gameObject()->SetActive(false);
    ::Hole* hole = Owner->Hole.get();
    if (hole) hole->gameObject()->SetActive(false);

    ::Battle* battle = Owner->LoadBattle();

    // The swallowed soldiers in formation order (larger index first), gem boys aside.
    std::vector<BaseCollectItem*> collected;
    if (hole)
        for (const auto& item : hole->collectedItems)
            if (item) collected.push_back(item.get());
    // Indices 1, 3, 2 come out as 3, 2, 1. The sort is not stable, so items with equal indices may
    // land in any order.
    std::sort(collected.begin(), collected.end(),
              [](const BaseCollectItem* a, const BaseCollectItem* b) { return a->SortingIndex() > b->SortingIndex(); });
    army_.clear();
    // The cast drops collected items that are not units. The list is cleared first so a second
    // call would not add the same soldiers twice.
    for (BaseCollectItem* item : collected)
        if (auto* unit = dynamic_cast<Unit*>(item); unit && !unit->Stats->IsGemBoy) army_.push_back(unit);

    // Elites one row closer to the enemy than the rest.
    std::vector<Unit*> elite, others;
    // Splitting after the sort keeps the formation order inside each group.
    for (Unit* u : army_) (u->Stats->IsSuper ? elite : others).push_back(u);
    const GameSetting& setting = *GameSetting::Instance();
    // With an offset of 10 and a row spacing of 2, the others are placed around z = -10 and the
    // elites around z = -8.
    BattleGrid::Place(others, engine::Vector3(0, 0, -setting.ArmyBattleOffset));
    BattleGrid::Place(elite, engine::Vector3(0, 0, -(setting.ArmyBattleOffset - setting.BattleGrid.spacingZ)));

    BattleManager* manager = BattleManager::Instance();
    for (Unit* unit : army_) {
        // Detached from its parent with the world position kept, so the place the grid just gave
        // it survives and the unit no longer depends on whether that parent is active.
        unit->transform()->SetParent(nullptr, true);
        unit->transform()->setRotation(engine::Quaternion(1, 0, 0, 0));
        unit->gameObject()->SetActive(true);
        unit->SetMode(Unit::Mode::Battle);
        unit->StopDeactiveRoutine();
        if (manager) manager->AddArmy(unit);
    }
    for (const auto& ref : battle->Enemies) {
        Unit* enemy = ref.get();
        if (!enemy) continue;
        if (manager) manager->AddEnemy(enemy);
        enemy->SetMode(Unit::Mode::Battle);
    }
    // Raised after the loop, so listeners find the enemies already registered and in battle mode.
    OnEnterEnimies.Invoke(battle->Enemies);
    if (uiBattle) {
        uiBattle->gameObject()->SetActive(true);  // hidden through the round
        uiBattle->Init();
    }
}

// The popup needs skills to offer, a positive spawn limit and at least one collected item. Any
// collected item counts here, including the gem boys that Init leaves out of the army.
bool GameBattle::canShowSkill(const LevelData& levelData) {
    const GameController* gc = GameController::Instance();
    const ::Hole* hole = gc ? gc->Hole.get() : nullptr;
    return !levelData.skills.empty() && levelData.spawnLimit > 0 && hole && !hole->collectedItems.empty();
}

void GameBattle::ShowSkillSelection(const LevelData& levelData, std::function<void()> complete) {
    UISkillSelectionPopup::Show(levelData, std::move(complete));
}

void GameBattle::StartBattle() {
    // The manager starts first, so listeners of OnBattleStart run against a battle already under
    // way.
    if (BattleManager* manager = BattleManager::Instance()) manager->StartBattle();
    OnBattleStart.Invoke();
}

ENGINE_REGISTER_TYPE(GameHoleToBattle)
ENGINE_REGISTER_TYPE(GameBattle)
