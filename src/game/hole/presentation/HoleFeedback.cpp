/*
 * Holds four separate feedback components, each set off by a call such as Pulse, HoleLevelUp or
 * Show. The flash and the bounce push a spring: HoleCollectEffect steps its own and writes the
 * position to two renderers, while HoleSpring passes the pulse to a SpringComposite that it
 * enables on first use. The shake fires an impulse source. The level-up text comes from the pool
 * and makes CollectTextController hold back its own texts meanwhile.
 */
#include "game/hole/presentation/HoleFeedback.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/VirtualCamera.h"
#include "engine/ui/FloatingNumber.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/Springs/SpringComposite.h"
#include "framework/Springs/SpringScale.h"
#include "game/hole/presentation/CollectTextController.h"
#include "game/level/PoolManager.h"

ENGINE_REGISTER_TYPE(HoleCollectEffect)
ENGINE_REGISTER_TYPE(HoleSpring)
ENGINE_REGISTER_TYPE(ShakeController)
ENGINE_REGISTER_TYPE(LevelUpTextController)

// ---------------------------------------------------------------------------- flash
void HoleCollectEffect::Reflect(engine::TypeBuilder<HoleCollectEffect>& t) {
    t.Field("damping", &HoleCollectEffect::damping)
        .Field("frequency", &HoleCollectEffect::frequency)
        .Field("force", &HoleCollectEffect::force)
        .Field("holeRender", &HoleCollectEffect::holeRender)
        .Field("innerFaceRender", &HoleCollectEffect::innerFaceRender)
        .Method("Pulse", &HoleCollectEffect::Pulse);
}

void HoleCollectEffect::Update() {
    // Passed on every frame, so changed field values take effect while running.
    collectSpring.SetDamping(damping).SetFrequency(frequency);
    collectSpring.OnUpdate(engine::Time::deltaTime());
    // Through property blocks: the skin colours live on the shared materials.
    const float flash = collectSpring.Pos();
    for (engine::Renderer* r : {holeRender.get(), innerFaceRender.get()}) {
        if (!r) continue;
        // Reading the renderer's block first keeps its other properties, as only _Flash is
        // changed. It also lets one block_ serve both renderers in turn.
        r->GetPropertyBlock(block_);
        block_.SetFloat("_Flash", flash);
        r->SetPropertyBlock(block_);
    }
}

// ---------------------------------------------------------------------------- bounce
void HoleSpring::Reflect(engine::TypeBuilder<HoleSpring>& t) {
    t.Field("springScale", &HoleSpring::springScale)
        .Field("composite", &HoleSpring::composite)
        .Method("Active", &HoleSpring::Active)
        .Method("Pulse", &HoleSpring::Pulse);
}

void HoleSpring::Awake() {
    // Off until Active has measured the full size, which a running composite could already have
    // altered.
    if (Tavo::SpringComposite* c = composite.get()) c->setEnabled(false);
}

void HoleSpring::Active() {
    // Measured once only: a later call could catch the model in mid-bounce and take that scale for
    // the full size.
    if (active) return;
    Tavo::SpringComposite* c = composite.get();
    Tavo::SpringScale* s = springScale.get();
    // Leaves active false, so a call made before both references are set can be repeated.
    if (!c || !s) return;
    active = true;
    // Only x is read and then used for all three axes, so the model's scale is taken to be
    // uniform. maxPos must be set before the composite is enabled.
    const float full = s->transform()->localScale().x;
    s->maxPos = engine::Vector3(full, full, full);
    c->SetTarget(1);
    c->setEnabled(true);
}

void HoleSpring::Pulse() {
    Active();
    if (Tavo::SpringComposite* c = composite.get()) c->Pulse();
}

// ---------------------------------------------------------------------------- shake
void ShakeController::Reflect(engine::TypeBuilder<ShakeController>& t) {
    t.Field("holeLevelupImpulse", &ShakeController::holeLevelupImpulse)
        .Method("HoleLevelUp", &ShakeController::HoleLevelUp);
}

void ShakeController::Awake() {
    instance_ = this;
}

void ShakeController::OnDestroy() {
    // If a newer controller has already registered itself in Awake, the old one's destruction
    // leaves it in place.
    if (instance_.get() == this) instance_.reset();
}

void ShakeController::HoleLevelUp() {
    if (engine::CameraImpulseSource* impulse = holeLevelupImpulse.get()) impulse->GenerateImpulse();
}

// ---------------------------------------------------------------------------- level-up text
void LevelUpTextController::Reflect(engine::TypeBuilder<LevelUpTextController>& t) {
    t.Field("levelupHolder", &LevelUpTextController::levelupHolder)
        .Field("collectTexts", &LevelUpTextController::collectTexts)
        .Method("Show", &LevelUpTextController::Show);
}

void LevelUpTextController::Show() {
    PoolManager* pools = PoolManager::Instance();
    engine::Transform* holder = levelupHolder.get();
    // Checked before a text is taken from the pool, so none is taken without a holder to show it.
    if (!pools || !holder) return;
    engine::RectTransform* rect = pools->CreateLevelupText();
    rect->SetParent(holder, false);
    // SetParent with false keeps the old local placement, so a reused text is put back at the
    // holder's origin here.
    rect->setAnchoredPosition(engine::Vector2(0, 0));
    // The pooled text animates itself and deactivates back into its pool.
    if (auto* number = rect->GetComponent<engine::FloatingNumber>()) {
        const engine::Vector3 p = holder->position();
        // A label keeps the wording it already has; the literal is used only when the number has
        // no label.
        number->Show(number->text ? number->text->text : std::string("LEVEL UP!"), engine::Vector2(p.x, p.y));
        // The hold equals this text's lifetime, so queued values start to appear again once it is
        // over.
        if (CollectTextController* texts = collectTexts.get()) texts->Hold(number->lifeTime);
    }
}
