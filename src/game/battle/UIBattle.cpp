/*
 * Runs the battle screen from signals: while enabled, UIBattle follows unit deaths, the battle's
 * start and its end, and updates counts, coins and portraits. The live counts are its own copies,
 * read from BattleManager in Init and then lowered death by death, so Init has to run once both
 * sides are filled. The intro banner is a routine that IE_Show waits for. The camera turn is
 * separate and reads the manager and the saved switch every frame.
 */
#include "game/battle/UIBattle.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "framework/Springs/SpringComposite.h"
#include "game/battle/BattleManager.h"
#include "game/battle/Unit.h"
#include "game/data/Profile.h"
#include "game/flow/GameController.h"
#include "game/flow/GameStates.h"
#include "game/level/Level.h"
#include "services/NativeAds/NativeAdsUnit.h"

ENGINE_REGISTER_TYPE(UIFightingMode)
ENGINE_REGISTER_TYPE(UIBattle)
ENGINE_REGISTER_TYPE(CameraBattleRotate)

namespace {
engine::Ref<UIBattle>& InstanceRef() {
    static engine::Ref<UIBattle> ref = [] {
        engine::StaticResets::Register([] { InstanceRef().reset(); });
        return engine::Ref<UIBattle>();
    }();
    return ref;
}

void SetText(const engine::Ref<engine::Text>& t, int value) {
    // A label that is not set is skipped.
    if (engine::Text* text = t.get()) text->text = std::to_string(value);
}
}  // namespace

// ---------------------------------------------------------------------------- banner
engine::Routine UIFightingMode::IE_Show() {
    // A missing controller or level counts as a normal fight. With the default durations the
    // banner takes 0.35 + 0.6 + 0.25 = 1.2 seconds, and a routine awaiting this one waits as long.
    const GameController* gc = GameController::Instance();
    const bool bonus = gc && gc->Level() && gc->Level()->IsLevelBonus();
    if (label) label->text = bonus ? bonusText : fightingText;
    engine::Transform* t = transform();
    gameObject()->SetActive(true);
    // Shrunk before the first tween step, so no frame shows the banner at full size.
    t->setLocalScale(engine::Vector3(0));
    co_await engine::Tweens::To([t] { return t->localScale(); }, [t](engine::Vector3 v) { t->setLocalScale(v); },
                                engine::Vector3(1), inDuration)
        .SetEase(engine::Ease::OutBack)
        .SetTarget(this);
    co_await engine::Wait(holdDuration);
    co_await engine::Tweens::To([t] { return t->localScale(); }, [t](engine::Vector3 v) { t->setLocalScale(v); },
                                engine::Vector3(0), outDuration)
        .SetEase(engine::Ease::InBack)
        .SetTarget(this);
    gameObject()->SetActive(false);
}

// ---------------------------------------------------------------------------- battle screen
void UIBattle::Reflect(engine::TypeBuilder<UIBattle>& t) {
    t.Field("coinGroup", &UIBattle::coinGroup)
        .Field("collectBattleCoinText", &UIBattle::collectBattleCoinText)
        .Field("collectScaleEffect", &UIBattle::collectScaleEffect)
        .Field("armyLiveCountText", &UIBattle::armyLiveCountText)
        .Field("enemyLiveCountText", &UIBattle::enemyLiveCountText)
        .Field("uiFightingMode", &UIBattle::uiFightingMode)
        .Field("rotateButton", &UIBattle::rotateButton)
        .Field("rotateButtonImage", &UIBattle::rotateButtonImage)
        .Field("rotateSpriteOn", &UIBattle::rotateSpriteOn)
        .Field("rotateSpriteOff", &UIBattle::rotateSpriteOff)
        .Field("loseSprite", &UIBattle::loseSprite)
        .Field("armyAvatar", &UIBattle::armyAvatar)
        .Field("enemyAvatar", &UIBattle::enemyAvatar)
        .Field("nativeAnimation", &UIBattle::nativeAnimation)
        .Method("OnRotateButtonClicked", &UIBattle::OnRotateButtonClicked);
}

UIBattle* UIBattle::Instance() { return InstanceRef().get(); }

void UIBattle::Awake() {
    InstanceRef() = this;
    // Zero is the scale the battle-start tween grows from.
    if (coinGroup) {
        coinGroup->SetActive(false);
        coinGroup->transform()->setLocalScale(engine::Vector3(0));
    }
    if (uiFightingMode) uiFightingMode->gameObject()->SetActive(false);
    if (rotateButton) {
        rotateButton->onClick.AddListener(this, &UIBattle::OnRotateButtonClicked);
        // Hidden until IE_Show brings it in.
        rotateButton->gameObject()->SetActive(false);
    }
    DisplayRotateState();
    if (!nativeAnimation)
        nativeAnimation = engine::Ref<NativeBattleAnimation>(world()->FindObjectOfType<NativeBattleAnimation>(true));
}

void UIBattle::OnDestroy() {
    if (InstanceRef().get() == this) InstanceRef().reset();
}

void UIBattle::OnEnable() {
    // The handlers capture this, so their tokens are kept for OnDisable; a listener left behind
    // would call into a screen that may be gone.
    deadToken_ = Unit::OnUnitDead.Add([this](Unit* u) { OnUnitDead(u); });
    completeToken_ = BattleManager::OnComplete.Add([this](bool) {
        if (coinGroup) coinGroup->SetActive(false);
        if (allowShowNative && nativeAnimation) nativeAnimation->FadeOut();
    });
    // GameBattle's signal, not BattleManager::OnBattleStart, which starts the units.
    startToken_ = GameBattle::OnBattleStart.Add([this] {
        if (coinGroup) {
            coinGroup->SetActive(true);
            engine::Transform* t = coinGroup->transform();
            engine::Tweens::To([t] { return t->localScale(); }, [t](engine::Vector3 v) { t->setLocalScale(v); },
                               engine::Vector3(1), 0.3f)
                .SetEase(engine::Ease::OutBack)
                .SetTarget(coinGroup.get());
        }
        if (allowShowNative && nativeAnimation) nativeAnimation->FadeIn();
    });
}

void UIBattle::OnDisable() {
    Unit::OnUnitDead.Remove(deadToken_);
    BattleManager::OnComplete.Remove(completeToken_);
    GameBattle::OnBattleStart.Remove(startToken_);
}

void UIBattle::Init() {
    BattleManager* manager = BattleManager::Instance();
    // Without a manager both counts are zero, which also keeps the ad panel away.
    liveArmyCount = manager ? manager->GetLiveArmyCount() : 0;
    liveEnemyCount = manager ? manager->GetLiveEnemyCount() : 0;
    SetText(armyLiveCountText, liveArmyCount);
    SetText(enemyLiveCountText, liveEnemyCount);
    if (collectBattleCoinText) collectBattleCoinText->text = "0";
    // The start and complete handlers read this flag, so Init has to come before the battle starts
    // or the panel will not fade in.
    allowShowNative = liveArmyCount > 0;
}

engine::Routine UIBattle::IE_Show(UIBattleType type) {
    if (rotateButton) rotateButton->gameObject()->SetActive(true);
    // For Bonus, or with no banner set, the routine ends without waiting.
    if (type == UIBattleType::Fighting && uiFightingMode) {
        uiFightingMode->gameObject()->SetActive(true);
        co_await uiFightingMode->IE_Show();
    }
}

// Runs once per unit, because Unit::Dead ignores a second call; the counts rely on that to drop by
// exactly one per death. Only enemy deaths pay coins.
void UIBattle::OnUnitDead(Unit* unit) {
    if (unit->Team() == Team::Enemy) {
        AddCoin(unit->Stats->KillCoin);
        SetText(enemyLiveCountText, --liveEnemyCount);
        // The portrait changes on the death that brings the count to zero, not on later ones.
        if (liveEnemyCount == 0 && enemyAvatar && loseSprite) enemyAvatar->sprite = loseSprite;
    } else {
        SetText(armyLiveCountText, --liveArmyCount);
        if (liveArmyCount == 0 && armyAvatar && loseSprite) armyAvatar->sprite = loseSprite;
    }
}

void UIBattle::AddCoin(int coin) {
    // Both totals grow by the same amount: kills worth 2 and 3 add 5 to the counter and 5 to
    // LevelRewardBonus.
    collectCoin += coin;
    SetText(collectBattleCoinText, collectCoin);
    GameController::LevelRewardBonus += coin;
    if (collectScaleEffect) collectScaleEffect->Pulse();
}

void UIBattle::RefreshForReinforcementsSkill() {
    BattleManager* manager = BattleManager::Instance();
    // Units that joined through AddBackup are not in the screen's own count, so it is read again;
    // otherwise it would reach zero while they still fight. Without a manager the old count stays.
    liveArmyCount = manager ? manager->GetLiveArmyCount() : liveArmyCount;
    SetText(armyLiveCountText, liveArmyCount);
}

void UIBattle::OnRotateButtonClicked() {
    Profile& p = Profile::Instance();
    // CameraBattleRotate reads the same setting each frame, so the change takes effect without
    // telling the camera.
    p.SetIsRotateCameraOn(!p.IsRotateCameraOn());
    DisplayRotateState();
}

void UIBattle::DisplayRotateState() {
    engine::Image* image = rotateButtonImage.get();
    if (!image) return;
    const engine::SpritePtr& s = Profile::Instance().IsRotateCameraOn() ? rotateSpriteOn : rotateSpriteOff;
    if (s) image->sprite = s;
    // Without sprites the switch shows its state by its strength.
    engine::Color c = image->color;
    // Applied with sprites too; only the alpha changes, the colour itself is kept.
    c.a = Profile::Instance().IsRotateCameraOn() ? 1.0f : 0.45f;
    image->color = c;
}

// ---------------------------------------------------------------------------- camera turn
void CameraBattleRotate::LateUpdate() {
    const BattleManager* manager = BattleManager::Instance();
    engine::Transform* r = rotator.get();
    // Outside a fight yaw is left as it is, so the next turn continues from the same angle.
    if (!manager || !manager->IsFighting() || !r) return;
    // A finger on the screen wins over the automatic turn, even when it rests, and works with the
    // switch off. Moving 30 pixels in a frame of 1/60 second turns 30 * 20 / 60 = 10 degrees; the
    // automatic 5 degrees per second needs 72 seconds for a full circle.
    if (engine::Input::touchCount() > 0)
        yaw += engine::Input::GetTouch(0).deltaPosition.x * rotateSpeed * engine::Time::deltaTime();
    else if (Profile::Instance().IsRotateCameraOn())
        yaw += autoRotateSpeed * engine::Time::deltaTime();
    else
        return;
    // Built from the total yaw rather than added to the current rotation, so any pitch or roll set
    // on the rotator is replaced by zero.
    r->setLocalRotation(engine::Quaternion(engine::Vector3(0, glm::radians(yaw), 0)));
}
