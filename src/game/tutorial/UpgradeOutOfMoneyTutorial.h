#pragma once
// Brings the player back to the upgrades (level 4, and after every other loss later on): the
// hand points at the bar's buttons in turn until three upgrades are made or the next button is
// not affordable.
#include <vector>

#include "engine/content/Reflection.h"
#include "engine/core/Object.h"
#include "game/tutorial/Tutorial.h"
#include "game/tutorial/UpgradeTutorialSupport.h"

class HoleUpgrade;

class UpgradeOutOfMoneyTutorial : public Tutorial {
    ENGINE_COMPONENT(UpgradeOutOfMoneyTutorial)
public:
    static constexpr int UpgradesToFinish = 3;

    std::vector<engine::Ref<HoleUpgrade>> _buttonList;
    int _index = 0;  // the next button to point at
    int upgradeCount = 0;

    // Some upgrade of the bar is affordable, and the tutorial is not complete.
    bool CanEnter() const override;
    bool IsComplete() const override;
    void SetIsComplete(bool value) override;
    void OnStart() override;
    void OnComplete() override;
    void PointAtButton();

    static void Reflect(engine::TypeBuilder<UpgradeOutOfMoneyTutorial>& t);
    void OnDestroy() override;

private:
    void OnUpgraded();
    void Finish();
    upgrade_tutorial::Subscriptions subscriptions_;
};
