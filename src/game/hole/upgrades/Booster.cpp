/*
 * Applies a one-time bonus to the scene's hole: extra time, a magnet or speed. The timer and speed
 * boosters read their bonus in Awake and send it out as a caption through onUpdateInfo.
 * Performance then does the work on whatever TargetHole returns, and does nothing when that is
 * null.
 */
#include "game/hole/upgrades/Booster.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/Log.h"
#include "game/data/DataManager.h"
#include "game/flow/GameController.h"
#include "game/hole/Hole.h"
#include "game/hole/HoleMoving.h"

ENGINE_REGISTER_TYPE(TimerBooster)
ENGINE_REGISTER_TYPE(MagnetBooster)
ENGINE_REGISTER_TYPE(SpeedBooster)

void Booster::Reflect(engine::TypeBuilder<Booster>& t) {
    t.Field("onActive", &Booster::onActive)
        .Field("onUpdateInfo", &Booster::onUpdateInfo)
        .Field("hole", &Booster::hole)
        .Method("Performance", &Booster::Performance)
        .Method("Active", &Booster::Active);
}

// An early lookup only; TargetHole repeats it, so a hole that becomes available after Start is
// still found when the booster is applied.
void Booster::Start() {
    if (!hole)
        if (GameController* gc = GameController::Instance()) hole = gc->Hole;
}

::Hole* Booster::TargetHole() {
    if (!hole)
        if (GameController* gc = GameController::Instance()) hole = gc->Hole;
    if (!hole) engine::Debug::LogWarning(name() + ": no hole in the scene to apply the booster to");
    return hole.get();
}

void TimerBooster::Awake() {
    moreTime = DataManager::Instance()->GetTimeRewardBonus();
    // A moreTime of 5 gives the caption "+5s".
    onUpdateInfo.Invoke("+" + std::to_string(moreTime) + "s");
}

void TimerBooster::Performance() {
    if (::Hole* h = TargetHole()) h->AddBoosterTime(moreTime);
}

void MagnetBooster::Performance() {
    if (::Hole* h = TargetHole()) h->ActiveMagnet();
}

void SpeedBooster::Awake() {
    xSpeed = DataManager::Instance()->GetSpeedRewardBonus();
    onUpdateInfo.Invoke("x" + FormatMultiplier(xSpeed) + " Speed");
}

void SpeedBooster::Performance() {
    ::Hole* h = TargetHole();
    if (!h) return;
    if (::HoleMoving* moving = h->HoleMoving.get())
        moving->BoosterSpeed();
    else
        engine::Debug::LogWarning(name() + ": the hole has no moving state to speed up");
}

std::string SpeedBooster::FormatMultiplier(float value) {
    // Working in whole tenths keeps rounding in one place: 1.25 becomes 12.5, then 13, and prints
    // as "1.3". A value of 0.5 gives 5 tenths, so whole is 0 and the text is ".5". Anything that
    // rounds to 0 tenths gives an empty string.
    const long tenths = std::lround(static_cast<double>(value) * 10);  // halves away from zero
    if (tenths == 0) return "";
    const long whole = std::labs(tenths) / 10, fraction = std::labs(tenths) % 10;
    std::string out = tenths < 0 ? "-" : "";
    if (whole != 0) out += std::to_string(whole);
    if (fraction != 0) out += "." + std::to_string(fraction);
    return out;
}
