#pragma once
// The one way popups grant coins and gems with the fly-in: a burst of icons flies to the
// currency bar, and when the first icon arrives the amount is counted into the profile in 30
// steps over 1.35 s (each step raises OnCoinChanged / OnGemChanged, so the bars follow),
// while a series of ticks raises onGoldCounterCollect / onGemCounterCollect for the bar's
// bump and sound.
//
// Requests made before the first icon arrives are counted together; a later request
// replaces the completion of the one under way, so only the latest completion runs, once,
// after the last step of the count that includes its amount. Coins and gems run
// independently. Leaving the scene mid-way keeps only the steps already counted.
#include <functional>

#include "engine/content/BoundEvent.h"
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class UIParticleEmitter;
}

class CollectCurrencyManager : public engine::Component {
    ENGINE_COMPONENT(CollectCurrencyManager)
public:
    static constexpr float countDuration = 1.35f;  // seconds of the count into the balance
    static constexpr int countSteps = 30;
    static constexpr int soundCounterSteps = 10;

    engine::Ref<engine::UIParticleEmitter> goldParticleImage;
    engine::Ref<engine::UIParticleEmitter> gemParticleImage;
    int _goldAmount = 0;  // waiting for the first icon to arrive
    int _gemAmount = 0;
    std::function<void()> goldCollectComplete;
    std::function<void()> gemCollectComplete;
    int soundCollectCounterNumber = 10;        // ticks per fly-in
    float soundCollectCounterDuration = 1.4f;  // seconds of the tick series
    engine::BoundEvent onGoldCounterCollect;
    engine::BoundEvent onGemCounterCollect;

    // amount 0 runs `complete` at once and changes nothing. A negative amount is refused
    // with an error in the log (and `complete` runs at once).
    void AddCoinWithEffect(int amount, std::function<void()> complete = nullptr);
    void AddGemWithEffect(int amount, std::function<void()> complete = nullptr);

    void Start() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<CollectCurrencyManager>& t);

private:
    struct Channel {
        int* pending;
        std::function<void()>* complete;
        engine::Ref<engine::UIParticleEmitter>* emitter;
        engine::BoundEvent* tick;
        int requests = 0;  // requests made so far
        int listener = 0;
        engine::UIParticleEmitter* hooked = nullptr;
    };
    void Request(Channel& ch, int amount, std::function<void()> complete, const char* what);
    void Arrived(Channel& ch);
    void Hook(Channel& ch);
    bool IsGold(const Channel& ch) const { return &ch == &gold_; }

    Channel gold_{&_goldAmount, &goldCollectComplete, &goldParticleImage, &onGoldCounterCollect};
    Channel gem_{&_gemAmount, &gemCollectComplete, &gemParticleImage, &onGemCounterCollect};
};
