/*
 * Turns a grant into a particle burst followed by a timed count into the profile. A request adds
 * its amount to the channel's pending total and plays the emitter; the emitter's first-particle
 * event then leads to Arrived, which takes the total and starts two coroutines, one for the
 * balance and one for the ticks. Both currencies run through the same code, each with its own
 * Channel pointing at the public fields.
 */
#include "game/data/CollectCurrencyManager.h"

#include <memory>
#include <string>
#include <utility>

#include "audio/AudioManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/UIParticleEmitter.h"
#include "framework/Helpers/NumberCounter.h"
#include "game/data/Profile.h"

void CollectCurrencyManager::Reflect(engine::TypeBuilder<CollectCurrencyManager>& t) {
    t.Field("goldParticleImage", &CollectCurrencyManager::goldParticleImage)
        .Field("gemParticleImage", &CollectCurrencyManager::gemParticleImage)
        .Field("soundCollectCounterNumber", &CollectCurrencyManager::soundCollectCounterNumber)
        .Field("soundCollectCounterDuration", &CollectCurrencyManager::soundCollectCounterDuration)
        .Field("onGoldCounterCollect", &CollectCurrencyManager::onGoldCounterCollect)
        .Field("onGemCounterCollect", &CollectCurrencyManager::onGemCounterCollect);
}

void CollectCurrencyManager::Start() {
    Hook(gold_);
    Hook(gem_);
}

void CollectCurrencyManager::Hook(Channel& ch) {
    engine::UIParticleEmitter* e = ch.emitter->get();
    // Start and each burst both come here, so an emitter assigned after Start is still hooked, and
    // one already hooked does not get a second listener.
    if (!e || e == ch.hooked) return;
    ch.hooked = e;
    ch.listener = e->onFirstParticleFinished.AddListener([this, &ch] { Arrived(ch); });
}

void CollectCurrencyManager::OnDestroy() {
    // The listener captures this object, so it must not outlive it. The stored id belongs to the
    // hooked emitter, hence the comparison.
    for (Channel* ch : {&gold_, &gem_})
        if (engine::UIParticleEmitter* e = ch->emitter->get(); e && e == ch->hooked)
            e->onFirstParticleFinished.RemoveListener(ch->listener);
}

void CollectCurrencyManager::AddCoinWithEffect(int amount, std::function<void()> complete) {
    Request(gold_, amount, std::move(complete), "AddCoinWithEffect");
}

void CollectCurrencyManager::AddGemWithEffect(int amount, std::function<void()> complete) {
    Request(gem_, amount, std::move(complete), "AddGemWithEffect");
}

void CollectCurrencyManager::Request(Channel& ch, int amount, std::function<void()> complete,
                                     const char* what) {
    if (amount < 0)
        engine::Debug::LogError(std::string(what) + ": the amount must not be negative (got " +
                                std::to_string(amount) + "); nothing granted");
    if (amount <= 0) {
        if (complete) complete();
        return;
    }
    *ch.complete = std::move(complete);
    *ch.pending += amount;
    // Counted even when the amount joins a pending one, so a count already running can tell that
    // it is no longer the latest.
    ++ch.requests;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySeparateSfx();
    engine::UIParticleEmitter* e = ch.emitter->get();
    // Without a burst that can fly (no emitter, or a hidden one) the count starts at once, so
    // the grant still reaches the profile.
    if (!e || !e->isActiveAndEnabled()) {
        Arrived(ch);
        return;
    }
    Hook(ch);
    e->ArmFirstParticle();
    e->Play();
}

void CollectCurrencyManager::Arrived(Channel& ch) {
    const int amount = *ch.pending;
    // An arrival with nothing pending starts no count. While this component is inactive the amount
    // stays pending and joins the next arrival.
    if (amount <= 0 || !isActiveAndEnabled()) return;
    *ch.pending = 0;
    const bool gold = IsGold(ch);
    const int covers = ch.requests;
    engine::Ref<CollectCurrencyManager> self(this);
    auto count = NumberCounter::Create(amount, countDuration, countSteps);
    StartCoroutine(count->IE_Counter(
        [gold](int32_t step) {
            // The balance is read afresh at each step, so coins or gems spent or won during the
            // count are kept.
            Profile& p = Profile::Instance();
            if (gold)
                p.SetCoinAmount(p.CoinAmount() + step);
            else
                p.SetGemAmount(p.GemAmount() + step);
        },
        [self, &ch, covers] {
            // A request made after this count began is finished by its own count.
            if (!self || covers != ch.requests) return;
            // The slot is emptied before the call, so a completion that makes a new request can
            // store its own there.
            std::function<void()> done = std::exchange(*ch.complete, nullptr);
            if (done) done();
        }));
    auto ticks =
        NumberCounter::Create(soundCollectCounterNumber, soundCollectCounterDuration, soundCounterSteps);
    engine::BoundEvent* tick = ch.tick;
    StartCoroutine(ticks->IE_Counter(
        [self, tick](int32_t) {
            if (self) tick->Invoke();
        },
        nullptr));
}

ENGINE_REGISTER_TYPE(CollectCurrencyManager)
