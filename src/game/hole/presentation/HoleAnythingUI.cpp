/*
 * Moves UI items into a hole point one by one, hiding each on arrival, or back out to the
 * positions stored in Awake. Hole and HoleOut both go through Restart, so a new run first ends the
 * old one.
 */
#include "game/hole/presentation/HoleAnythingUI.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"

ENGINE_REGISTER_TYPE(HoleAnythingUI)

void HoleAnythingUI::Reflect(engine::TypeBuilder<HoleAnythingUI>& t) {
    t.Field("items", &HoleAnythingUI::items)
        .Field("holePoint", &HoleAnythingUI::holePoint)
        .Method("Hole", &HoleAnythingUI::Hole)
        .Method("HoleOut", &HoleAnythingUI::HoleOut);
}

void HoleAnythingUI::Awake() {
    startPositions_.clear();
    // A missing item still gets an entry, so that startPositions_[i] keeps belonging to items[i].
    for (auto& item : items) startPositions_.push_back(item ? item->position() : engine::Vector3(0));
}

void HoleAnythingUI::Hole() {
    Restart(IE_Hole());
}

void HoleAnythingUI::HoleOut() {
    Restart(IE_HoleOut());
}

void HoleAnythingUI::Restart(engine::Routine routine) {
    StopCoroutine(running_);
    // Stopping the coroutine only prevents further starts. Moves already begun run on their own,
    // and one left from Hole would hide its item after HoleOut had shown it.
    for (auto& item : items)
        if (item) engine::Tweens::Kill(item.get());
    running_ = StartCoroutine(std::move(routine));
}

engine::Routine HoleAnythingUI::IE_Hole() {
    for (size_t i = 0; i < items.size(); ++i) {
        engine::RectTransform* item = items[i].get();
        if (item && holePoint) {
            // A Ref, as the object may be destroyed before the move ends.
            engine::Ref<engine::GameObject> go(item->gameObject());
            engine::DOMove(item, holePoint->position(), moveDuration).OnComplete([go] {
                if (go) go->SetActive(false);
            });
        }
        // Empty slots wait too, so the fourth item starts about 0.3 s in.
        co_await engine::Wait(interval);
    }
}

engine::Routine HoleAnythingUI::IE_HoleOut() {
    for (size_t i = 0; i < items.size(); ++i) {
        engine::RectTransform* item = items[i].get();
        if (item && i < startPositions_.size()) {
            item->gameObject()->SetActive(true);
            engine::DOMove(item, startPositions_[i], moveDuration);
        }
        co_await engine::Wait(interval);
    }
}
