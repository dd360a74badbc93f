#include "game/hole/Hole.h"

#include <algorithm>
#include <cmath>

#include "audio/AudioManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Text.h"
#include "framework/Helpers/NumberCounter.h"
#include "game/data/DataManager.h"
#include "game/data/GameSetting.h"
#include "game/data/Profile.h"
#include "game/flow/GameController.h"
#include "game/hole/BaseCollectItem.h"
#include "game/hole/HoleMagnet.h"
#include "game/hole/HoleMoving.h"
#include "game/hole/HoleUI.h"
#include "game/hole/presentation/CollectTextController.h"
#include "game/hole/presentation/HoleFeedback.h"
#include "game/hole/upgrades/SizeUpgrade.h"
#include "game/hole/upgrades/TimerUpgrade.h"
#include "game/hole/upgrades/XpUpgrade.h"
#include "game/level/HoleMap.h"
#include "game/level/HoleMapManager.h"
#include "game/level/Level.h"

ENGINE_REGISTER_TYPE(Hole)

GameSignalOf<ICollectable*> Hole::OnItemCollect;

namespace {
const bool kResetRegistered = [] {
    engine::StaticResets::Register([] { Hole::OnItemCollect.Clear(); });
    return true;
}();

// The ground area of a map on the x/z plane: its "Ground" child's box, in world space.
bool GroundArea(const HoleMap& map, engine::Vector2& lo, engine::Vector2& hi) {
    const engine::Transform* ground = map.transform()->Find("Ground");
    if (!ground) return false;
    const auto* box = ground->GetComponent<engine::BoxCollider>();
    if (!box) return false;
    const engine::Vector3 half = box->size() * 0.5f;
    lo = engine::Vector2(1e30f);
    hi = engine::Vector2(-1e30f);
    for (int i = 0; i < 8; ++i) {
        const engine::Vector3 corner(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y,
                                     i & 4 ? half.z : -half.z);
        const engine::Vector3 w = ground->TransformPoint(box->center() + corner);
        lo = glm::min(lo, engine::Vector2(w.x, w.z));
        hi = glm::max(hi, engine::Vector2(w.x, w.z));
    }
    return true;
}

float ClampInset(float v, float lo, float hi, float inset) {
    if (hi - lo <= 2 * inset) return (lo + hi) * 0.5f;
    return std::clamp(v, lo + inset, hi - inset);
}
}  // namespace

Hole::Hole() = default;
Hole::~Hole() = default;

void Hole::Reflect(engine::TypeBuilder<Hole>& t) {
    t.Field("holeSizeGroup", &Hole::holeSizeGroup)
        .Field("holeUI", &Hole::holeUI)
        .Field("timeGroup", &Hole::timeGroup)
        .Field("timeScale", &Hole::timeScale)
        .Field("timeText", &Hole::timeText)
        .Field("holeMangent", &Hole::holeMangent)
        .Field("timeEffectText", &Hole::timeEffectText)
        .Field("warningTime", &Hole::warningTime)
        .Field("CollectTextController", &Hole::CollectTextController)
        .Field("levelupTextController", &Hole::levelupTextController)
        .Field("onCollect", &Hole::onCollect)
        .Field("OnWarningLowTime", &Hole::OnWarningLowTime)
        .Field("OnTimeEnd", &Hole::OnTimeEnd)
        .Field("OnTimeUpgradeSuccess", &Hole::OnTimeUpgradeSuccess)
        .Field("OnUpgradeSizeSuccess", &Hole::OnUpgradeSizeSuccess)
        .Field("OnUpgradeXpSuccess", &Hole::OnUpgradeXpSuccess)
        .Field("OnCollectGemSuccess", &Hole::OnCollectGemSuccess)
        .Field("OnCollectCoinSuccess", &Hole::OnCollectCoinSuccess)
        .Field("CollectVibrateLevel", &Hole::CollectVibrateLevel)
        .Method("AddBoosterTime", &Hole::AddBoosterTime)
        .Method("ActiveMagnet", &Hole::ActiveMagnet)
        .Method("OnTimeUpgrade", &Hole::OnTimeUpgrade)
        .Method("OnSizeUpgrade", &Hole::OnSizeUpgrade)
        .Method("OnXpUpgrade", &Hole::OnXpUpgrade);
}

// ---------------------------------------------------------------------------- lifecycle
void Hole::Awake() {
    TavoStateMachine::Awake();
    if (auto it = stateDic.find(HoleState::Moving); it != stateDic.end())
        HoleMoving = engine::Ref<::HoleMoving>(dynamic_cast<::HoleMoving*>(it->second.get()));
    if (!holeSizeGroup) holeSizeGroup = transform();
    timeUpgradeToken_ = TimerUpgrade::OnTimeUpgradeSuccess.Add([this] { OnTimeUpgrade(); });
    sizeUpgradeToken_ = SizeUpgrade::OnSizeUpgradeSuccess.Add([this] { OnSizeUpgrade(); });
    xpUpgradeToken_ = XpUpgrade::OnXpUpgradeSuccess.Add([this] { OnXpUpgrade(); });
}

void Hole::OnDestroy() {
    TimerUpgrade::OnTimeUpgradeSuccess.Remove(timeUpgradeToken_);
    SizeUpgrade::OnSizeUpgradeSuccess.Remove(sizeUpgradeToken_);
    XpUpgrade::OnXpUpgradeSuccess.Remove(xpUpgradeToken_);
}

void Hole::Start() {
    RunTimeLevelIndex = 0;
    SetStartSize();
    RequestDrawHole = true;
    SetRoundTime();
    if (engine::Text* label = timeText.get()) timeTextColor = label->color;
}

void Hole::Update() {
    UpdateState();
    KeepOnMap();
}

bool Hole::IsBonusLevel() const {
    const GameController* gc = GameController::Instance();
    const ::Level* level = gc ? gc->Level() : nullptr;
    return level && level->IsLevelBonus();
}

void Hole::SetStartSize() {
    const int sizeLevel =
        IsBonusLevel() ? GameSetting::Instance()->levelSizeForBonus : Profile::Instance().SizeLevel();
    startSize = DataManager::Instance()->GetStartSize(sizeLevel);
    SetHoleSize(startSize);
}

void Hole::SetRoundTime() {
    const int seconds = IsBonusLevel()
                            ? GameSetting::Instance()->levelTimeForBonus
                            : DataManager::Instance()->GetRoundTime(Profile::Instance().TimeLevel());
    currentTime = TotalTime = static_cast<float>(seconds + bonusTime + remoteIncreatemenTime);
    DisplayTime();
}

void Hole::DisplayTime() {
    if (::HoleUI* ui = holeUI.get()) ui->DisplayTime(currentTime, TotalTime);
}

// ---------------------------------------------------------------------------- size
float Hole::CurrentSize() const {
    const engine::Transform* group = holeSizeGroup.get();
    return group ? group->lossyScale().x : 0.0f;
}

void Hole::SetHoleSize(float size) {
    if (engine::Transform* group = holeSizeGroup.get())
        group->setLocalScale(engine::Vector3(size, size, size));
}

float Hole::XpForNextSize() const {
    return DataManager::Instance()->GetXpForNextStep(RunTimeLevelIndex);
}

void Hole::KeepOnMap() {
    const GameController* gc = GameController::Instance();
    const HoleMapManager* maps = gc ? gc->HoleMapManager.get() : nullptr;
    if (!maps) return;
    const HoleMap* shown = nullptr;
    for (const auto& m : maps->maps)
        if (m && m->gameObject()->activeInHierarchy()) {
            shown = m.get();
            break;
        }
    engine::Vector2 lo, hi;
    if (!shown || !GroundArea(*shown, lo, hi)) return;
    engine::Transform* t = transform();
    const engine::Vector3 p = t->position();
    const float r = CurrentSize() * 0.5f;
    const engine::Vector3 kept(ClampInset(p.x, lo.x, hi.x, r), p.y, ClampInset(p.z, lo.y, hi.y, r));
    if (kept != p) {
        t->setPosition(kept);
        RequestDrawHole = true;
    }
}

// ---------------------------------------------------------------------------- swallowing
void Hole::Collect(BaseCollectItem* item) {
    if (!item) return;
    const float xp = item->CollectXp() + static_cast<float>(Profile::Instance().XpLevel() - 1) * 0.1f;
    collectedXp += xp;
    CheckSizeUp();
    collectedItems.emplace_back(item);
    item->OnCollect(this);

    CollectVibrateLevel.Invoke(item->VibrateLevel());
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayPopSfx();
    OnItemCollect.Invoke(item);
    onCollect.Invoke();

    ::CollectTextController* texts = CollectTextController.get();
    switch (item->CollectItemType()) {
        case CollectItemType::GemBoy: {
            if (texts) texts->RequestSpawnGem(item->GemAmount());
            Profile& profile = Profile::Instance();
            profile.SetGemAmount(profile.GemAmount() + item->GemAmount());
            OnCollectGemSuccess.Invoke();
            break;
        }
        case CollectItemType::Army:
            if (texts) texts->RequestSpawnXp(xp);
            break;
        case CollectItemType::MoneyItem:
            if (texts) texts->RequestSpawnCoin(item->MoneyAmount());
            if (GameController* gc = GameController::Instance())
                gc->CollectCoinInLevelBonus(item->MoneyAmount());
            OnCollectCoinSuccess.Invoke();
            break;
    }
}

void Hole::CheckSizeUp() {
    float next = XpForNextSize();
    if (::HoleUI* ui = holeUI.get()) ui->_currentXpRate = collectedXp / next;
    // A step due during the running animation waits for its completion, which checks again.
    if (collectedXp < next || scalingSize) return;
    if (::HoleUI* ui = holeUI.get()) ui->ResetFillAmount();
    collectedXp -= next;
    HoleUpLevelSize();
    next = XpForNextSize();
    if (::HoleUI* ui = holeUI.get()) ui->_currentXpRate = std::clamp(collectedXp / next, 0.0f, 1.0f);
}

void Hole::HoleUpLevelSize() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayLevelUpSfx();
    ++RunTimeLevelIndex;
    const float target = startSize + DataManager::Instance()->GetGrowthSize(RunTimeLevelIndex);
    scalingSize = true;
    engine::Tweens::To([this] { return CurrentSize(); },
                       [this](float s) {
                           SetHoleSize(s);
                           RequestDrawHole = true;
                       },
                       target, 0.5f)
        .SetEase(engine::Ease::OutBounce)
        .SetTarget(this)
        .OnComplete([this] {
            scalingSize = false;
            CheckSizeUp();
        });
    RequestDrawHole = true;
    if (LevelUpTextController* levelup = levelupTextController.get()) levelup->Show();
    OnUpgradeSizeSuccess.Invoke();
}

// ---------------------------------------------------------------------------- clock
void Hole::ReduceTime(float deltaTime) {
    const float before = currentTime;
    currentTime = std::max(0.0f, currentTime - deltaTime);
    const float warning = static_cast<float>(warningTime);
    if (before > warning && currentTime <= warning) OnWarningLowTime.Invoke();
    if (currentTime <= 0) OnTimeEnd.Invoke();
    DisplayTime();
}

void Hole::AddBoosterTime(int time) {
    bonusTime += time;
    auto counter = NumberCounter::Create(time, 0.25f, 5);
    StartCoroutine(counter->IE_Counter(
        [this](int32_t step) {
            currentTime += static_cast<float>(step);
            TotalTime += static_cast<float>(step);
            DisplayTime();
        },
        [] {}));
}

void Hole::AddRevieTime(int time) {
    if (engine::Transform* pulse = timeScale.get()) {
        engine::Tweens::Kill(pulse);
        pulse->setLocalScale(engine::Vector3(1, 1, 1));
        engine::DOScale(pulse, 1.0f, 0.5f).SetEase(engine::Ease::OutBack);
    }
    currentTime = static_cast<float>(time);
    if (engine::Text* label = timeText.get()) label->color = timeTextColor;
    TotalTime = static_cast<float>(time);
    DisplayTime();
}

void Hole::SetTime(int time) {
    currentTime = static_cast<float>(time);
    DisplayTime();
}

engine::Tween Hole::ShowTimeUI() {
    engine::GameObject* group = timeGroup.get();
    if (!group) return {};
    group->SetActive(true);
    group->transform()->setLocalScale(engine::Vector3(0, 0, 0));
    return engine::DOScale(group->transform(), 1.0f, 0.5f).SetEase(engine::Ease::OutQuad);
}

void Hole::HideTimeUI(bool immediately) {
    engine::GameObject* group = timeGroup.get();
    if (!group) return;
    if (immediately) {
        group->SetActive(false);
        return;
    }
    engine::DOScale(group->transform(), 0.0f, 0.5f).SetEase(engine::Ease::OutQuad);
}

void Hole::ActiveMagnet() {
    if (HoleMagnet* magnet = holeMangent.get()) magnet->BoosterActive();
}

// ---------------------------------------------------------------------------- upgrades
void Hole::OnTimeUpgrade() {
    // The full new length, booster seconds included; the gain pops up above the time. An
    // endless clock stays so: a reset would time the tutorial's round, and its "gain" from
    // forever popped up as -2147483648.
    if (currentTime > EndlessClockAbove) {
        OnTimeUpgradeSuccess.Invoke();
        return;
    }
    const float before = currentTime;
    SetRoundTime();
    if (engine::FloatingNumber* number = timeEffectText.get()) {
        // It rises from where it was authored, each time.
        if (!timeEffectHome_) timeEffectHome_ = number->transform()->position();
        const int gained = static_cast<int>(std::nearbyint(currentTime - before));
        number->Show((gained >= 0 ? "+" : "") + std::to_string(gained), engine::Vector2(timeEffectHome_->x, timeEffectHome_->y));
    }
    OnTimeUpgradeSuccess.Invoke();
}

void Hole::OnSizeUpgrade() {
    upgradeSizeTween.Kill();
    const float size = DataManager::Instance()->GetStartSize(Profile::Instance().SizeLevel());
    upgradeSizeTween = engine::Tweens::To([this] { return CurrentSize(); },
                                          [this](float s) {
                                              SetHoleSize(s);
                                              RequestDrawHole = true;
                                          },
                                          size, 0.5f)
                           .SetEase(engine::Ease::OutBounce)
                           .SetTarget(this)
                           .OnComplete([this, size] { startSize = size; });
    OnUpgradeSizeSuccess.Invoke();
}

void Hole::OnXpUpgrade() {
    OnUpgradeXpSuccess.Invoke();
}
