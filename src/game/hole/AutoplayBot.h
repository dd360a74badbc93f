#pragma once
// The autoplay bot's hole round: it plays through the real input layer as a player would. In
// the menu it taps the map (the mouse, which the game takes as the first touch) and keeps the
// finger down; in the round it drags the joystick each frame toward the nearest item that fits
// the opening, bending away from the ones that do not; when the round ends it lifts the finger
// and reports the round. It lives across scene loads and picks up each new gameplay scene.
// When the clock runs out it answers the revive offer (acceptRevive), and while a full-screen
// ad plays it waits for the reward and taps the ad's close button.
#include <functional>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/content/Reflection.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "meta/Autoplay/BotFinger.h"
#include "meta/Popups/UIRewardPopup.h"

namespace engine {
class Button;
class Collider;
}

class BaseCollectItem;
class GameController;
class GameHole;
class Hole;
class MoneyItem;
class Unit;
class HoleGenerator;

class AutoplayBot : public engine::Component {
    ENGINE_COMPONENT(AutoplayBot)
public:
    struct RoundReport {
        int level = 0;
        int swallowed = 0;  // items swallowed...
        int total = 0;      // ...of the level's
        int growthSteps = 0;
        int power = 0;  // of the swallowed items
        float secondsLeft = 0;
        enum class Revive { NotOffered, Accepted, Declined } revive = Revive::NotOffered;
        bool celebrated = false;  // the well-done celebration of a fully swallowed level
        int frames = 0;  // frames the round ran
    };

    float menuDelay = 0.3f;  // seconds in the menu before the tap
    bool acceptRevive = false;
    float decideDelay = 0.8f;  // seconds a popup shows before the bot answers it
    // Seconds a full-screen ad stays up before the bot closes it: the rewarded video's
    // length plus a little, so the reward is paid.
    float adWatchSeconds = 10.5f;
    std::vector<RoundReport> reports;
    std::function<void(const RoundReport&)> onRoundEnd;

    // The battle that follows a round: the bot only watches it.
    struct BattleReport {
        int level = 0;
        int army = 0, enemies = 0;  // when the fight started
        bool won = false;
        float seconds = 0;  // of game time, from the start of the fight to its end
        int frames = 0;
        int skills = 0;  // skills fired
    };
    std::vector<BattleReport> battles;
    std::function<void(const BattleReport&)> onBattleEnd;
    // "Autoplay battle: level 3, army 24 vs enemies 13, won, 21.4 s, 1284 frames, skills 2"
    static std::string Format(const BattleReport& r);
    // Which skill cards the bot takes before a battle: none; the free ones and those its coins
    // cover; or those and the rest by video.
    enum class SkillCards { None, Free, Video };
    SkillCards skillCards = SkillCards::Free;
    // Skills fired in the current (or last) battle.
    int SkillsFired() const { return skillsFired_; }

    // "Autoplay round: level 3, swallowed 42/50, growth steps 4, power 310, 0.0 s left,
    //  1502 frames, revive declined" (", well done" after a celebration)
    static std::string Format(const RoundReport& r);
    // Whether an item of this world-space box could pass an opening of that inscribed
    // diameter: its two smallest sides' diagonal must be narrower.
    static bool Fits(engine::Vector3 size, float openingWidth);

    // The level's end, from the reward popup: "Autoplay level end: level 3, won, coins 120,
    // next level 4". The bot takes the plain reward, or the video's multiple with rewardVideo,
    // and takes a skin the track offers (by video only with rewardVideo).
    bool rewardVideo = false;
    std::vector<UIRewardPopup::LevelEnd> levelEnds;
    std::function<void(const UIRewardPopup::LevelEnd&)> onLevelEnd;
    static std::string Format(const UIRewardPopup::LevelEnd& e);
    // ", skin <Name>" when the equipped skin changed since the last level end, else "".
    std::string SkinChange();

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    enum class Phase { WaitMenu, Tapped, Steering, Reported };
    // Answers the revive offer and closes finished ads; true while they keep the bot busy.
    bool HandleInterruptions();
    // Taps what a tutorial's hand points at; true while a tutorial keeps the bot busy.
    bool FollowTutorial();
    // Closes a full-screen ad once its video has run; true while one is up.
    bool HandleFullscreenAd(float dt);
    // The reward and new-skin popups; true while they keep the bot busy.
    bool HandleLevelEnd();
    // The battle: the skill cards before it, then each skill as soon as it is ready and a
    // group of enemies is in reach.
    void PlayBattle();
    // True while the skill selection is up.
    bool TakeSkillCards();
    void FireSkills();
    // Counts the skill buttons that went from ready to cooling down.
    void CountFiredSkills();
    void Steer(Hole& hole);
    void Report(Hole& hole);
    BaseCollectItem* PickTarget(const Hole& hole, engine::Vector3& avoid);

    void BattleStarted();
    void BattleEnded(bool won);
    BattleReport battle_;
    double battleStart_ = 0;
    uint64_t battleStartFrame_ = 0;
    int battleStartToken_ = 0, battleEndToken_ = 0;
    float cardTime_ = 0, skillCheckTime_ = 0;
    int videoTries_ = 0, skillsFired_ = 0;
    std::vector<std::pair<engine::Ref<engine::Object>, bool>> skillReady_;
    engine::Ref<engine::Object> skillBattle_;  // the battle manager the count is for

    Phase phase_ = Phase::WaitMenu;
    float phaseTime_ = 0;
    int roundFrames_ = 0;
    BotFinger finger_;
    int flip_ = 0;
    float popupTime_ = 0, adTime_ = 0, tutorialTime_ = 0;
    engine::Ref<engine::Button> adClose_;  // the full-screen ad's close button, once found
    RoundReport::Revive revive_ = RoundReport::Revive::NotOffered;
    // Stuck detection: a target that does not come closer is left alone for a while.
    engine::Ref<BaseCollectItem> target_;
    float bestDistance_ = 1e9f, sinceCloser_ = 0;
    engine::Vector2 stuckFrom_{0, 0}, escape_{0, 0};
    float stuckTime_ = 0, escapeLeft_ = 0;
    std::minstd_rand rng_{7};
    struct Skipped {
        engine::Ref<BaseCollectItem> item;
        float until;
    };
    std::vector<Skipped> skipped_;
    engine::Ref<GameController> scene_;  // the controller of the scene being played
    engine::Ref<GameHole> round_;
    engine::Ref<HoleGenerator> ground_;  // the hole's floor, found once per scene
    // Per item (by instance id): its kind and collider, and its box as the physics first
    // reported it (asking every frame would cost a physics sync per item).
    struct ItemInfo {
        const Unit* unit = nullptr;
        const MoneyItem* money = nullptr;
        engine::Ref<engine::Collider> collider;
        engine::Vector3 size{0};
        bool sized = false;
    };
    std::unordered_map<int, ItemInfo> items_;
    int levelEndToken_ = 0;
    int lastSkin_ = -1;  // the equipped skin at the last level end (as int), -1 before the first
    float levelEndTime_ = 0;
    bool videoTried_ = false;
};
