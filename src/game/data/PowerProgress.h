#pragma once
// The hole round's power bar: the power swallowed so far against the level's total (times
// 1 + GameSetting.increamentPowerProgress), with a marker at the best power of earlier
// attempts at this level (the profile's LeaderPowerNumber, which it also raises).
#include <string>
#include <vector>

#include "engine/content/BoundEvent.h"
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine
class ICollectable;

class UIPowerProgress : public engine::Component {
    ENGINE_COMPONENT(UIPowerProgress)
public:
    static constexpr const char* Format_Number = "D2";

    engine::Ref<engine::Image> fillProgressImage;
    float fillSpeed = 1;  // bar fractions per second
    engine::Ref<engine::Text> leaderPowerText, currentPowerText, levelText;
    engine::Ref<engine::RectTransform> currentPowerGroup, leaderPowerGroup;  // slide along the bar
    float MaxProgressWidth = 0;  // marker x at a full bar, UI units
    float fillOffset = 0.02f;    // fill shown for zero power
    float collectedPower = 0;
    float fillRate = 0;  // the fill the bar moves towards
    // Each raised at most once per round.
    engine::BoundEvent onPassedLeadBoard, onFillMax;
    bool isPassedLeaderBoard = false;
    bool filledMax = false;
    std::vector<engine::Ref<engine::GameObject>> swords;  // shown in a level with a battle
    std::vector<engine::Ref<engine::GameObject>> coins;   // shown in a bonus level
    int totalPower = 0;

    void OnItemCollect(ICollectable* item);
    // The fill drawn now (moves towards fillRate).
    float CurrentFill() const;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    static void Reflect(engine::TypeBuilder<UIPowerProgress>& t);

private:
    void SetMarkerX(engine::RectTransform* marker, float x);
    int collectToken_ = 0;
    float fill_ = 0;
};
