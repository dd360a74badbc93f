#pragma once
// A developer scene's helper: starts the ad network, shows one full-screen ad of the local
// network once it has filled, and prints the game clock, so a screenshot shows the ad on
// screen and the clock held while it is up.
#include <string>

#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class Text;
}

class AdsPreview : public engine::Component {
    ENGINE_COMPONENT(AdsPreview)
public:
    std::string kind = "interstitial";  // or "rewarded"
    float delay = 2;                    // seconds of game time before asking
    engine::Ref<engine::Text> clockLabel;
    int rewards = 0;
    int completions = 0;

    static void Reflect(engine::TypeBuilder<AdsPreview>& t);
    void Start() override;
    void Update() override;

private:
    engine::Routine Run();
};
