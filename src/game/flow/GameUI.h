#pragma once
// The game screen's own parts: the bonus level's coin counter (shown for the round, bounced by
// its spring at every coin) and the currency fly-in the popups grant through.
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine
namespace Tavo {
class SpringComposite;
}
class CollectCurrencyManager;

class GameUI : public engine::Component {
    ENGINE_COMPONENT(GameUI)
public:
    engine::Ref<::CollectCurrencyManager> CollectCurrencyManager;
    engine::Ref<engine::GameObject> BonusCoinGroup;
    engine::Ref<engine::Text> LevelBonusCoinText;
    engine::Ref<Tavo::SpringComposite> BonusCoinSpring;

    void ShowGroupLevelBonus();
    // The running total of the bonus level's coins.
    void CollectCoinInLevelBonus(int coin);
    void HideCoinBonusInBattlePig();

    void Start() override;
    static void Reflect(engine::TypeBuilder<GameUI>& t);
};
