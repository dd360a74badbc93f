#pragma once
// The home screen's stage bar: the six level cards of the current stage (normal, bonus or
// boss; passed, current or coming). The bar shows the stage of the profile's
// prevLevelProgress, which only moves when the bar turns over to a new stage: once, on the
// first showing of the home screen at the first level of a stage after a boss (7, 13, ...),
// when the level-progress panel has faded in.
#include <optional>
#include <functional>
#include <vector>

#include "engine/content/Enum.h"
#include "engine/content/Prefab.h"
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/data/DataManager.h"
#include "game/data/GameSignal.h"

namespace engine {
class GameObject;
class RectTransform;
class Text;
}  // namespace engine
class UICanvasGroupFade;

// One card of the stage bar.
class UILevelProgress : public engine::Component {
    ENGINE_COMPONENT(UILevelProgress)
public:
    ENGINE_NESTED_ENUM(State, Passed = 0, Current = 1, Next = 2)

    // One look of a card (normal, bonus, boss).
    struct GroupHolder {
        engine::Ref<engine::GameObject> mainGroup;     // the look's root
        engine::Ref<engine::GameObject> passedGo;      // passed mark
        engine::Ref<engine::GameObject> selection;     // current-level highlight
        engine::Ref<engine::GameObject> passedBorder;  // connector drawn after a passed card

        static void Reflect(engine::TypeBuilder<GroupHolder>& t) {
            t.Field("mainGroup", &GroupHolder::mainGroup)
                .Field("passedGo", &GroupHolder::passedGo)
                .Field("selection", &GroupHolder::selection)
                .Field("passedBorder", &GroupHolder::passedBorder);
        }
    };

    static constexpr float BossExtraWidth = 40;        // UI units a boss card is wider
    static constexpr float BorderAfterBossWidth = 25;  // connector width after a boss card

    State currentState = State::Next;
    ::LevelType levelType = ::LevelType::Normal;
    int level = 0;

    engine::Ref<engine::RectTransform> childRect;  // widened for a boss card; flips and flies
    GroupHolder normalGroup, bonusGroup, bossGroup;
    GroupHolder* group = nullptr;  // the look in use; null before Initialize
    engine::Ref<engine::Text> levelText;
    engine::Color levelPassedColor = engine::Color::White();
    engine::Color levelColor = engine::Color::White();
    // The fly-down move: scaled up to flyDownScale while moving to flyDownPosition.
    engine::Vector2 flyDownPosition{0, 0};
    float flyDownDuration = 0.5f;  // seconds, each way
    float flyDownScale = 2;
    float flyUpDelay = 1;  // real seconds before flying back

    void Initialize(const LevelData& data);
    // From the player's live level.
    State GetCurrentState() const;
    GroupHolder& GetGroup();
    void ResizePassedBorderForPrevItemIsBoss();
    // A full turn of the card about its vertical axis in 1 s.
    void CardRotate();
    // Flies the card down and back; onFlewDown runs when it arrives.
    void FlyDown(std::function<void()> onFlewDown);

    void Start() override;
    static void Reflect(engine::TypeBuilder<UILevelProgress>& t);

private:
    engine::Vector2 originPosition_{0, 0};
    std::optional<float> normalWidth_;  // the authored width, before any boss widening
};

// Marks the connector objects between cards.
class LevelProgressBorder : public engine::Component {
    ENGINE_COMPONENT(LevelProgressBorder)
public:
    static void Reflect(engine::TypeBuilder<LevelProgressBorder>&) {}
};

class LevelProgressManager : public engine::Component {
    ENGINE_COMPONENT(LevelProgressManager)
public:
    static constexpr int PROGRESS_RANGE = 6;
    // Declared for listeners of a card's state; nothing raises it.
    static GameSignal OnChangedStateLevel;

    std::vector<LevelData> _dataList;                          // the rows shown now
    std::vector<engine::Ref<UILevelProgress>> uiProgressList;  // left to right; reused
    engine::PrefabRef cardTemplate;                            // CreateUIList only
    engine::Ref<engine::RectTransform> cardParent;             // CreateUIList only
    // The panel whose fade-in plays the turn-over; when unset, the home screen's
    // level-progress fade (of the UIAnimationsController above), else one on this object.
    engine::Ref<UICanvasGroupFade> levelProgressFade;

    void LoadData(int currentLevel, bool hasAnimation);
    // The rows of the stage of currentLevel: six, fewer only where the table ends.
    std::vector<LevelData> GetListData(int currentLevel) const;
    static int GetProgressStartLevel(int currentLevel);
    void TryPlayNewBossAnimation();
    // Fills an empty card list with one new card per shown row.
    void CreateUIList();

    void Awake() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<LevelProgressManager>& t);

private:
    engine::Ref<UICanvasGroupFade> subscribed_;
    int fadeToken_ = 0;
};
