#include "game/data/CoinBar.h"

#include <string>

#include "engine/ui/Text.h"
#include "game/data/Profile.h"

void CoinBar::Reflect(engine::TypeBuilder<CoinBar>& t) {
    t.Field("coinText", &CoinBar::coinText).Field("onCollect", &CoinBar::onCollect);
}

void CoinBar::Start() {
    Show();
}

// Also shown on becoming active: the balance may have changed while the bar was hidden.
void CoinBar::OnEnable() {
    if (token_ == 0) token_ = Profile::OnCoinChanged.Add([this] { OnCoinChanged(); });
    Show();
}

void CoinBar::OnDisable() {
    if (token_ != 0) Profile::OnCoinChanged.Remove(token_);
    token_ = 0;
}

void CoinBar::Show() {
    if (coinText) coinText->text = std::to_string(Profile::Instance().CoinAmount());
}

void CoinBar::OnCoinChanged() {
    Show();
    onCollect.Invoke();
}

ENGINE_REGISTER_TYPE(CoinBar)
