/*
 * Redraws the gem label from the profile on start, on enabling and on each OnGemChanged signal
 * received while enabled.
 */
#include "game/data/UIGem.h"

#include <string>

#include "engine/ui/Text.h"
#include "game/data/Profile.h"

void UIGem::Reflect(engine::TypeBuilder<UIGem>& t) {
    t.Field("gemValue", &UIGem::gemValue)
        .Field("onCollect", &UIGem::onCollect)
        .Method("Add1000Gem", &UIGem::Add1000Gem);
}

void UIGem::Add1000Gem() {
    Profile& p = Profile::Instance();
    p.SetGemAmount(p.GemAmount() + 1000);
}

void UIGem::Start() {
    Show();
}

void UIGem::OnEnable() {
    // A zero token means not subscribed, so enabling twice adds one listener. It captures this,
    // hence the removal in OnDisable.
    if (token_ == 0) token_ = Profile::OnGemChanged.Add([this] { OnGemChanged(); });
    // Catches up with changes made while no listener was attached.
    Show();
}

void UIGem::OnDisable() {
    if (token_ != 0) Profile::OnGemChanged.Remove(token_);
    token_ = 0;
}

void UIGem::Show() {
    if (gemValue) gemValue->text = std::to_string(Profile::Instance().GemAmount());
}

void UIGem::OnGemChanged() {
    Show();
    onCollect.Invoke();
}

ENGINE_REGISTER_TYPE(UIGem)
