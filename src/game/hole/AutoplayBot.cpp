#include "game/hole/AutoplayBot.h"

#include "meta/Autoplay/MetaAutoplay.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Button.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "game/battle/BattleManager.h"
#include "game/battle/Unit.h"
#include "game/data/Profile.h"
#include "game/flow/GameController.h"
#include "game/flow/GameStates.h"
#include "game/hole/Hole.h"
#include "game/hole/HoleGenerator.h"
#include "game/hole/MoneyItem.h"
#include "game/level/Level.h"
#include "meta/Popups/UINewSkinPopup.h"
#include "meta/Popups/UIRevivePopup.h"
#include "game/battle/BattleManager.h"
#include "game/skills/SkillBase.h"
#include "game/skills/UISkill.h"
#include "game/skills/UISkillManager.h"
#include "game/skills/UISkillSelection.h"
#include "game/skills/UISkillSelectionPopup.h"
#include "meta/Tutorial/HandTut.h"
#include "meta/Tutorial/PopupBlockOperation.h"
#include "meta/Tutorial/PopupTutorial.h"

ENGINE_REGISTER_TYPE(AutoplayBot)

using engine::Vector2;
using engine::Vector3;

namespace {
// Where the finger goes down: on the map, in the joystick's touch area.
Vector2 MapPoint() {
    return Vector2(engine::Screen::width() * 0.5f, engine::Screen::height() * 0.3f);
}

Vector2 Flat(const Vector3& v) {
    return {v.x, v.z};
}
}  // namespace

std::string AutoplayBot::Format(const RoundReport& r) {
    char left[32];
    // The first level's clock is set to never run out.
    if (r.secondsLeft > Hole::EndlessClockAbove)
        std::snprintf(left, sizeof left, "untimed");
    else
        std::snprintf(left, sizeof left, "%.1f s left", r.secondsLeft);
    const char* revive = r.revive == RoundReport::Revive::Accepted   ? "revive accepted"
                         : r.revive == RoundReport::Revive::Declined ? "revive declined"
                                                                      : "no revive";
    char buf[220];
    std::snprintf(buf, sizeof buf,
                  "Autoplay round: level %d, swallowed %d/%d, growth steps %d, power %d, %s, %d frames, %s%s",
                  r.level, r.swallowed, r.total, r.growthSteps, r.power, left, r.frames, revive,
                  r.celebrated ? ", well done" : "");
    return buf;
}

bool AutoplayBot::Fits(Vector3 size, float openingWidth) {
    std::array<float, 3> d{size.x, size.y, size.z};
    std::sort(d.begin(), d.end());
    return std::hypot(d[0], d[1]) < openingWidth * 0.95f;
}

std::string AutoplayBot::Format(const BattleReport& r) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "Autoplay battle: level %d, army %d vs enemies %d, %s, %.1f s, %d frames, skills %d",
                  r.level, r.army, r.enemies, r.won ? "won" : "lost", r.seconds, r.frames, r.skills);
    return buf;
}

std::string AutoplayBot::Format(const UIRewardPopup::LevelEnd& e) {
    using Outcome = UIRewardPopup::LevelEnd::Outcome;
    const char* outcome = e.outcome == Outcome::Won ? "won" : e.outcome == Outcome::Lost ? "lost" : "bonus";
    char buf[160];
    std::snprintf(buf, sizeof buf, "Autoplay level end: level %d, %s, coins %d, next level %d", e.level, outcome, e.coins,
                  e.nextLevel);
    return buf;
}

std::string AutoplayBot::SkinChange() {
    const SkinType now = Profile::Instance().CurrentSkin();
    const bool changed = lastSkin_ >= 0 && lastSkin_ != static_cast<int>(now);
    lastSkin_ = static_cast<int>(now);
    return changed ? ", skin " + engine::EnumName(now) : std::string();
}

void AutoplayBot::Awake() {
    lastSkin_ = static_cast<int>(Profile::Instance().CurrentSkin());
    if (!transform()->parent()) engine::DontDestroyOnLoad(gameObject());
    levelEndToken_ = UIRewardPopup::OnLevelFinished.Add([this](UIRewardPopup::LevelEnd e) {
        levelEnds.push_back(e);
        engine::Debug::Log(Format(e));
        if (onLevelEnd) onLevelEnd(e);
    });
    battleStartToken_ = GameBattle::OnBattleStart.Add([this] { BattleStarted(); });
    battleEndToken_ = BattleManager::OnComplete.Add([this](bool won) { BattleEnded(won); });
}

void AutoplayBot::OnDestroy() {
    UIRewardPopup::OnLevelFinished.Remove(levelEndToken_);
    GameBattle::OnBattleStart.Remove(battleStartToken_);
    BattleManager::OnComplete.Remove(battleEndToken_);
}

void AutoplayBot::BattleStarted() {
    battle_ = BattleReport{};
    battle_.level = Profile::Instance().Level();
    if (const BattleManager* manager = BattleManager::Instance()) {
        battle_.army = static_cast<int>(manager->Armies().size());
        battle_.enemies = static_cast<int>(manager->Enemies().size());
    }
    battleStart_ = engine::Time::timeAsDouble();
    battleStartFrame_ = engine::Time::frameCount();
}

void AutoplayBot::BattleEnded(bool won) {
    CountFiredSkills();
    battle_.skills = skillsFired_;
    battle_.won = won;
    battle_.seconds = static_cast<float>(engine::Time::timeAsDouble() - battleStart_);
    battle_.frames = static_cast<int>(engine::Time::frameCount() - battleStartFrame_);
    battles.push_back(battle_);
    if (onBattleEnd) onBattleEnd(battle_);
}

bool AutoplayBot::HandleFullscreenAd(float dt) {
    // A full-screen ad: its close button pays a rewarded video only once it has run.
    // A shown ad stops game time, which keeps the search off ordinary frames.
    // The overlay lives for the whole game, hidden between ads: its button is found once, not
    // by a search of every object on each frame the game time stands still.
    engine::Button* close = nullptr;
    if (engine::Time::timeScale() == 0) {
        if (!adClose_)
            for (engine::Button* b : world()->FindObjectsOfType<engine::Button>(true))
                if (b->name() == "CloseButton" && b->transform()->parent() &&
                    b->transform()->parent()->gameObject()->name == "FullscreenAd")
                    adClose_ = b;
        if (adClose_ && adClose_->enabled() && adClose_->gameObject()->activeInHierarchy())
            close = adClose_.get();
    }
    if (close) {
        finger_.Release();
        if ((adTime_ += dt) >= adWatchSeconds) {
            finger_.Tap(close->transform());
            adTime_ = 0;
        }
        return true;
    }
    adTime_ = 0;
    return false;
}

bool AutoplayBot::HandleLevelEnd() {
    if (finger_.EndTap()) return true;
    const float dt = engine::Time::unscaledDeltaTime();
    if (HandleFullscreenAd(dt)) return true;
    auto usable = [](const engine::Button* b) {
        return b && b->interactable && b->gameObject()->activeInHierarchy();
    };
    if (UINewSkinPopup* skin = UINewSkinPopup::Instance.get(); skin && skin->gameObject()->activeInHierarchy()) {
        if ((levelEndTime_ += dt) < decideDelay) return true;
        engine::Button* answer = usable(skin->freeSkinButton.get())                      ? skin->freeSkinButton.get()
                                 : rewardVideo && usable(skin->rewardBonusButton.get()) ? skin->rewardBonusButton.get()
                                                                                          : skin->refuseButton.get();
        if (usable(answer)) {
            finger_.Tap(answer->transform());
            levelEndTime_ = 0;
        }
        return true;
    }
    UIRewardPopup* popup = UIRewardPopup::Instance.get();
    if (!popup || !popup->gameObject()->activeInHierarchy() || popup->IsClosing()) {
        levelEndTime_ = 0;
        videoTried_ = false;
        return false;
    }
    if (!popup->IsShowDone()) return true;
    levelEndTime_ += dt;
    if (rewardVideo && !videoTried_ && usable(popup->rewardBonusButton.get()) && levelEndTime_ >= decideDelay) {
        finger_.Tap(popup->rewardBonusButton->transform());
        videoTried_ = true;
        return true;
    }
    // The plain reward once its button has faded in (also when no video was ready).
    if (usable(popup->refuseButton.get()) && levelEndTime_ >= decideDelay + 3)
        finger_.Tap(popup->refuseButton->transform());
    return true;
}

bool AutoplayBot::HandleInterruptions() {
    if (finger_.EndTap()) return true;
    const float dt = engine::Time::unscaledDeltaTime();
    if (HandleFullscreenAd(dt)) return true;
    if (UIRevivePopup::isShowing && UIRevivePopup::Instance) {
        finger_.Release();
        if ((popupTime_ += dt) >= decideDelay) {
            UIRevivePopup* popup = UIRevivePopup::Instance.get();
            engine::Button* answer = acceptRevive ? popup->reviveButton.get() : popup->refuseButton.get();
            if (answer && answer->interactable) {
                finger_.Tap(answer->transform());
                revive_ = acceptRevive ? RoundReport::Revive::Accepted : RoundReport::Revive::Declined;
                popupTime_ = 0;
            }
        }
        return true;
    }
    popupTime_ = 0;
    return false;
}

bool AutoplayBot::FollowTutorial() {
    if (finger_.EndTap()) return true;
    PopupTutorial* tutorial = PopupTutorial::Instance.get();
    engine::Transform* pointed = tutorial ? tutorial->LiftedElement() : nullptr;
    const bool handShown = pointed && tutorial->HandTut && tutorial->HandTut->bg && tutorial->HandTut->bg->activeSelf();
    if (!handShown) {
        tutorialTime_ = 0;
        // The blocking popup is up until the hand comes: nothing else can be pressed anyway.
        return static_cast<bool>(PopupBlockOperation::Instance);
    }
    if ((tutorialTime_ += engine::Time::unscaledDeltaTime()) < decideDelay) return true;
    engine::Button* button = pointed->GetComponent<engine::Button>();
    if (!button) button = pointed->GetComponentInChildren<engine::Button>();
    finger_.Tap(button ? button->transform() : pointed);
    tutorialTime_ = 0;
    return true;
}

void AutoplayBot::Update() {
    GameController* gc = GameController::Instance();
    if (!gc || !gc->HasCurrentState()) return;
    // A new gameplay scene: a new round to play. (Compared by reference, not address: the next
    // scene's controller may be allocated where the last one was.)
    if (scene_.get() != gc) {
        scene_ = engine::Ref<GameController>(gc);
        // The round is one of the controller's states, which live under it: no search of the
        // whole world (the pools alone hold thousands of objects).
        round_ = engine::Ref<GameHole>(gc->GetComponentInChildren<GameHole>(true));
        ground_.reset();
        items_.clear();
        finger_.Release();
        phase_ = Phase::WaitMenu;
        phaseTime_ = 0;
    }
    phaseTime_ += engine::Time::unscaledDeltaTime();
    const GameState state = gc->CurrentState();
    Hole* hole = gc->Hole.get();

    auto beginRound = [&] {
        phase_ = Phase::Steering;
        roundFrames_ = 0;
        revive_ = RoundReport::Revive::NotOffered;
        target_.reset();
        skipped_.clear();
    };

    switch (phase_) {
        case Phase::WaitMenu:
            // A tap given up on that the menu took after all (one long frame outlasts the
            // wait): the round runs, so play it.
            if (state == GameState::Hole && hole && !(round_ && round_->IsFinished())) {
                beginRound();
                break;
            }
            // The wheel and the shop come first.
            if (const MetaAutoplay* meta = GetComponent<MetaAutoplay>(); meta && meta->Busy()) {
                phaseTime_ = 0;
                break;
            }
            if (state == GameState::Menu && FollowTutorial()) {
                phaseTime_ = 0;
                break;
            }
            if (state == GameState::Menu && phaseTime_ >= menuDelay) {
                finger_.Press(MapPoint());
                phase_ = Phase::Tapped;
                phaseTime_ = 0;
            }
            break;
        case Phase::Tapped:
            if (state == GameState::Hole) {
                beginRound();
            } else if (phaseTime_ > 0.3f) {  // the tap was not taken (the menu was still busy)
                finger_.Release();
                phase_ = Phase::WaitMenu;
                phaseTime_ = 0;
            }
            break;
        case Phase::Steering: {
            ++roundFrames_;
            const GameHole* round = round_.get();
            if (!hole || state != GameState::Hole || (round && round->IsFinished())) {
                if (hole) Report(*hole);
                finger_.Release();
                phase_ = Phase::Reported;
                break;
            }
            if (HandleInterruptions()) break;
            // Back from a popup or an ad: put the finger down again where the stick appears.
            if (!finger_.pressed()) finger_.Press(MapPoint());
            Steer(*hole);
            break;
        }
        case Phase::Reported:
            if (!HandleLevelEnd()) PlayBattle();
            break;
    }
}

// ---------------------------------------------------------------------------- battle
void AutoplayBot::PlayBattle() {
    CountFiredSkills();
    if (HandleInterruptions()) return;
    if (FollowTutorial()) return;
    if (TakeSkillCards()) return;
    FireSkills();
}

bool AutoplayBot::TakeSkillCards() {
    UISkillSelectionPopup* popup = UISkillSelectionPopup::Instance.get();
    if (!popup || !popup->gameObject()->activeInHierarchy()) {
        cardTime_ = 0;
        videoTries_ = 0;
        return false;
    }
    if ((cardTime_ += engine::Time::unscaledDeltaTime()) < decideDelay) return true;
    cardTime_ = 0;
    auto usable = [](const engine::Ref<engine::Button>& b) {
        return b && b->gameObject()->activeInHierarchy() && b->interactable;
    };
    for (const auto& card : popup->_selectList) {
        if (!card || !card->skillBase) continue;
        // Free cards, and the ones the coins cover.
        if (skillCards != SkillCards::None && usable(card->buyButton) &&
            card->skillBase->GetPrice() <= Profile::Instance().CoinAmount()) {
            finger_.Tap(card->buyButton->transform());
            return true;
        }
    }
    // A video that never starts (none ready) is given up after a few tries.
    if (skillCards == SkillCards::Video && videoTries_ < 4)
        for (const auto& card : popup->_selectList)
            if (card && usable(card->adRewardButton)) {
                finger_.Tap(card->adRewardButton->transform());
                ++videoTries_;
                return true;
            }
    if (usable(popup->refuseButton)) finger_.Tap(popup->refuseButton->transform());
    return true;
}

void AutoplayBot::CountFiredSkills() {
    // A new battle counts from 0.
    BattleManager* battle = BattleManager::Instance();
    if (skillBattle_.get() != battle) {
        skillBattle_ = engine::Ref<engine::Object>(battle);
        skillReady_.clear();
        skillsFired_ = 0;
    }
    UISkillManager* row = UISkillManager::Instance();
    if (!row) return;
    for (const auto& button : row->_skillList) {
        if (!button) continue;
        auto it = std::find_if(skillReady_.begin(), skillReady_.end(),
                               [&](const auto& e) { return e.first.get() == button.get(); });
        if (it == skillReady_.end()) {
            skillReady_.emplace_back(engine::Ref<engine::Object>(button.get()), button->canActive);
            continue;
        }
        if (it->second && !button->canActive) ++skillsFired_;
        it->second = button->canActive;
    }
}

void AutoplayBot::FireSkills() {
    BattleManager* battle = BattleManager::Instance();
    UISkillManager* row = UISkillManager::Instance();
    if (!battle || !row || !battle->IsFighting() || engine::Time::timeScale() == 0) return;
    // A look twice a second is enough to catch a group.
    if ((skillCheckTime_ += engine::Time::unscaledDeltaTime()) < 0.5f) return;
    skillCheckTime_ = 0;
    const auto& enemies = battle->Enemies();
    int alive = 0;
    for (const auto& e : enemies) alive += e && !e->IsDead();
    if (alive == 0) return;
    // The biggest group: the most living enemies within 5 units of one of them.
    int group = 0;
    for (const auto& a : enemies) {
        if (!a || a->IsDead()) continue;
        int n = 0;
        const Vector3 pa = a->transform()->position();
        for (const auto& b : enemies)
            if (b && !b->IsDead() && glm::distance(pa, b->transform()->position()) <= 5.0f) ++n;
        group = std::max(group, n);
    }
    const bool grouped = group >= std::min(3, alive);
    for (const auto& button : row->_skillList) {
        if (!button || !button->canActive || !button->_skillBase) continue;
        const SkillName name = button->_skillBase->skillName;
        const bool reinforcement = name == SkillName::CallForBackup || name == SkillName::CallForBackup2 ||
                                   name == SkillName::CallForBackup3;
        if (!reinforcement && !grouped) continue;
        finger_.Tap(button->transform());
        return;  // one tap at a time: the release comes next frame
    }
}

BaseCollectItem* AutoplayBot::PickTarget(const Hole& hole, Vector3& avoid) {
    avoid = Vector3(0);
    const GameController* gc = GameController::Instance();
    const ::Level* level = gc ? gc->Level() : nullptr;
    if (!level) return nullptr;
    const float now = engine::Time::unscaledTime();
    std::erase_if(skipped_, [now](const Skipped& s) { return !s.item || s.until < now; });

    // The hole's floor, found once: a walk of the hole's subtree every frame showed in the profile.
    if (!ground_) ground_ = engine::Ref<HoleGenerator>(hole.GetComponentInChildren<HoleGenerator>(true));
    const HoleGenerator* ground = ground_ && ground_->gameObject()->activeInHierarchy() ? ground_.get() : nullptr;
    const int corners = ground ? ground->circleN : 10;
    const float size = hole.CurrentSize();
    const float opening = size * std::cos(engine::Mathf::PI / static_cast<float>(corners));
    const Vector2 at = Flat(hole.transform()->position());

    BaseCollectItem* best = nullptr;
    float bestDistance = 1e30f;
    auto consider = [&](BaseCollectItem* item) {
        if (!item || !item->gameObject()->activeInHierarchy()) return;
        // What an item is, its collider and its box are looked up once: per item and frame the
        // component and type searches cost more than the rest of the choice.
        auto known = items_.find(item->GetInstanceID());
        if (known == items_.end()) {
            ItemInfo info;
            info.unit = dynamic_cast<const Unit*>(item);
            info.money = info.unit ? nullptr : dynamic_cast<const MoneyItem*>(item);
            known = items_.emplace(item->GetInstanceID(), info).first;
        }
        ItemInfo& info = known->second;
        if (info.unit ? info.unit->IsCollected : info.money && info.money->IsCollected) return;
        const Vector3 p = item->transform()->position();
        if (p.y < -0.3f) return;
        if (!info.collider) info.collider = engine::Ref<engine::Collider>(item->GetComponent<engine::Collider>());
        const engine::Collider* c = info.collider.get();
        if (!c || !c->enabled()) return;
        if (!info.sized) {
            const Vector3 measured = c->bounds().size();
            if (measured == Vector3(0)) return;  // not in the physics world yet
            info.size = measured;
            info.sized = true;
        }
        const Vector3 size3 = info.size;
        const Vector2 offset = at - Flat(p);
        const float distance = glm::length(offset);
        if (Fits(size3, opening)) {
            for (const Skipped& s : skipped_)
                if (s.item.get() == item) return;
            if (distance < bestDistance) {
                bestDistance = distance;
                best = item;
            }
            return;
        }
        // Too wide for now: keep clear of it so it does not sit on the opening.
        const float reach = size * 0.5f + std::max(size3.x, size3.z) * 0.5f + 0.5f;
        if (distance < reach && distance > 1e-3f) {
            const Vector2 away = offset / distance * ((reach - distance) / reach) * 1.5f;
            avoid += Vector3(away.x, 0, away.y);
        }
    };
    for (const auto& u : level->Armies) consider(u.get());
    for (const auto& m : level->MoneyItems) consider(m.get());
    return best;
}

void AutoplayBot::Steer(Hole& hole) {
    const GameController* gc = GameController::Instance();
    const engine::Joystick* stick = gc ? gc->Joystick.get() : nullptr;
    if (!stick || !stick->background || !finger_.pressed()) return;
    // A finger put down while the stick was hidden (under a popup) is not the stick's: lift
    // it, and the next frame puts it down again.
    if (!stick->isHeld() && stick->gameObject()->activeInHierarchy()) {
        finger_.Release();
        return;
    }

    Vector3 avoid;
    BaseCollectItem* target = PickTarget(hole, avoid);
    const Vector2 at = Flat(hole.transform()->position());
    Vector2 desired(0, 0);
    float deflection = 0.6f;
    if (target) {
        const Vector2 d = Flat(target->transform()->position()) - at;
        const float distance = glm::length(d);
        if (distance > 1e-3f) desired = d / distance;
        deflection = std::clamp(distance / std::max(hole.CurrentSize(), 1.0f), 0.3f, 1.0f);
        if (target_.get() != target) {
            target_ = engine::Ref<BaseCollectItem>(target);
            bestDistance_ = distance;
            sinceCloser_ = 0;
        } else if (distance < bestDistance_ - 0.2f) {
            bestDistance_ = distance;
            sinceCloser_ = 0;
        } else if ((sinceCloser_ += engine::Time::deltaTime()) > 2.5f) {
            skipped_.push_back({target_, engine::Time::unscaledTime() + 5});
            target_.reset();
        }
    } else if (glm::length(at) > 1) {
        desired = -glm::normalize(at);  // nothing in reach: back to the middle
    }
    desired += Vector2(avoid.x, avoid.z);
    if (const float l = glm::length(desired); l > 1) desired /= l;

    // Pull and push can balance out (a target behind a too-wide item): when the hole has
    // hardly moved for a while, break away in a random direction for a moment.
    const float dt = engine::Time::deltaTime();
    if (escapeLeft_ > 0) {
        escapeLeft_ -= dt;
        desired = escape_;
        deflection = 1;
    } else if (glm::length(at - stuckFrom_) > 1.0f) {
        stuckFrom_ = at;
        stuckTime_ = 0;
    } else if ((stuckTime_ += dt) > 1.5f) {
        // Its own generator: the bot must not change the game's draws.
        const float a = std::uniform_real_distribution<float>(0, 2 * engine::Mathf::PI)(rng_);
        escape_ = Vector2(std::cos(a), std::sin(a));
        escapeLeft_ = 0.8f;
        stuckTime_ = 0;
        // Another target once it is free.
        if (target_) skipped_.push_back({target_, engine::Time::unscaledTime() + 3});
        target_.reset();
    }

    engine::Vector3 corners[4];
    stick->background->GetWorldCorners(corners);
    const float radius = (corners[2].x - corners[0].x) * 0.5f * stick->handleRange;
    // A move every frame, so the stick hears the drag even when the direction holds.
    flip_ ^= 1;
    const Vector2 p = finger_.at() + desired * deflection * radius + Vector2(flip_ ? 0.5f : -0.5f, 0);
    engine::Input::InjectMousePosition(p);
}

void AutoplayBot::Report(Hole& hole) {
    const GameController* gc = GameController::Instance();
    const ::Level* level = gc ? gc->Level() : nullptr;
    RoundReport r;
    r.level = Profile::Instance().Level();
    r.swallowed = static_cast<int>(hole.collectedItems.size());
    r.total = level ? level->ItemCount() : 0;
    r.growthSteps = hole.RunTimeLevelIndex;
    float power = 0;
    for (const auto& item : hole.collectedItems)
        if (item) power += item->Power();
    r.power = static_cast<int>(std::lround(power));
    r.secondsLeft = hole.currentTime;
    r.revive = revive_;
    if (const GameHole* round = round_.get())
        r.celebrated = round->wellDoneAnimator && round->wellDoneAnimator->activeInHierarchy();
    r.frames = roundFrames_;
    reports.push_back(r);
    engine::Debug::Log(Format(r));
    if (onRoundEnd) onRoundEnd(r);
}
