/*
 * Queues collected amounts by kind and turns them into pooled CollectText objects at a limited
 * rate. The RequestSpawn methods only append; Update waits out the hold and the minimum gap, then
 * takes the front of each non-empty queue and passes it to Spawn, which stamps lastSpawnTime and
 * starts the text. Waiting values are neither merged nor dropped, so a burst goes on playing after
 * the pickups stop.
 */
#include "game/hole/presentation/CollectTextController.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/hole/presentation/CollectText.h"
#include "game/hole/presentation/PowerCollecTextSetting.h"
#include "game/level/PoolManager.h"

ENGINE_REGISTER_TYPE(CollectTextController)

void CollectTextController::Reflect(engine::TypeBuilder<CollectTextController>& t) {
    t.Field("textSetting", &CollectTextController::textSetting)
        .Field("collectTextHolder", &CollectTextController::collectTextHolder)
        .Field("target", &CollectTextController::target)
        .Field("keepClear", &CollectTextController::keepClear);
}

void CollectTextController::Awake() {
    // Needed before lastSpawnTime is worked out from it: a gap of 0.2 gives -1.2, so at time 0 the
    // 1.2 elapsed already passes the check in Update.
    if (!textSetting) textSetting = std::make_shared<PowerCollecTextSetting>();
    if (!target) target = transform();
    // The first value shows at once.
    lastSpawnTime = -textSetting->minSpawnTime - 1;
}

void CollectTextController::RequestSpawnXp(float xp) {
    if (xp != 0) xps.push_back(xp);
}
void CollectTextController::RequestSpawnCoin(int coin) {
    if (coin != 0) coins.push_back(coin);
}
void CollectTextController::RequestSpawnGem(int gem) {
    if (gem != 0) gems.push_back(gem);
}

void CollectTextController::Hold(float seconds) {
    // Replaces an earlier hold instead of extending it, so a later, shorter call can end the wait
    // sooner.
    holdUntil_ = engine::Time::time() + seconds;
    if (engine::Transform* holder = collectTextHolder.get())
        for (int i = 0; i < holder->childCount(); ++i)
            if (holder->GetChild(i)->gameObject()->GetComponent<CollectText>())
                holder->GetChild(i)->gameObject()->SetActive(false);
}

float CollectTextController::LowestY() const {
    const engine::RectTransform* clear = keepClear.get();
    // A missing or hidden element sets no limit: this value loses the max in CollectText::Set to
    // any real screen height.
    if (!clear || !clear->gameObject()->activeInHierarchy()) return -1e9f;
    engine::Vector3 c[4];
    clear->GetWorldCorners(c);
    float top = -1e9f;
    auto& canvases = world()->System<engine::CanvasSystem>();
    for (const engine::Vector3& corner : c) {
        engine::Vector2 screen;
        // A corner that cannot be projected is skipped; if none can, the result again means no
        // limit.
        if (canvases.Project(corner, screen)) top = std::max(top, screen.y);
    }
    return top;
}

void CollectTextController::Update() {
    const float now = engine::Time::time();
    if (now < holdUntil_) return;
    // One gap serves all three kinds and is checked before Spawn stamps a new time, so an XP, a
    // coin and a gem text can start in the same frame.
    if (now - lastSpawnTime <= textSetting->minSpawnTime) return;
    if (xps.empty() && coins.empty() && gems.empty()) return;
    if (!xps.empty()) {
        char buf[32];
        // The tag takes 20 of the 31 usable characters and the plus sign one, which leaves 10 for
        // the number.
        std::snprintf(buf, sizeof buf, "+%.1f<sprite name=energy>", xps.front());
        xps.pop_front();
        Spawn(buf);
    }
    if (!coins.empty()) {
        Spawn("+" + std::to_string(coins.front()) + "<sprite name=coin>");
        coins.pop_front();
    }
    if (!gems.empty()) {
        Spawn("+" + std::to_string(gems.front()) + "<sprite name=gem>");
        gems.pop_front();
    }
}

void CollectTextController::Spawn(const std::string& value) {
    lastSpawnTime = engine::Time::time();
    PoolManager* pools = PoolManager::Instance();
    if (!pools) return;
    CollectText* text = pools->GetCollectText<CollectText>();
    // Attached before Set places it: false keeps the local values, so attaching it afterwards
    // would shift it on screen.
    text->transform()->SetParent(collectTextHolder.get(), false);
    if (!text->setting) text->setting = textSetting;
    text->Set(value, target.get(), LowestY());
}
