#pragma once
// The second level's tutorial: the hand points at the time, size and XP upgrades in turn,
// skipping each one already learnt or not affordable now, while the blocking popup keeps
// every other input away.
#include <vector>

#include "engine/content/Reflection.h"
#include "engine/core/Object.h"
#include "game/tutorial/Tutorial.h"
#include "game/tutorial/UpgradeTutorialSupport.h"

class HoleUpgrade;

class HoleUpgradeTutorial : public Tutorial {
    ENGINE_COMPONENT(HoleUpgradeTutorial)
public:
    std::vector<engine::Ref<HoleUpgrade>> _buttonList;  // still to be shown, time first

    bool IsComplete() const override;
    void SetIsComplete(bool value) override;
    void OnStart() override;
    void OnComplete() override;
    // The first affordable button of the list gets the hand (it and the skipped ones leave
    // the list); with none left the tutorial completes.
    void PointAtButton();

    static void Reflect(engine::TypeBuilder<HoleUpgradeTutorial>& t);
    void OnDestroy() override;

private:
    upgrade_tutorial::Subscriptions subscriptions_;
};
