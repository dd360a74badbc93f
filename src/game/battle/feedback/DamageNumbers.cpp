/*
 * Picks the floating number that shows the next value, growing the list up to capacity and after
 * that cutting short numbers still on screen. Entries stay in the list, so those whose object is
 * gone are stepped over.
 */
#include "game/battle/feedback/DamageNumbers.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

engine::FloatingNumber* DamageNumbers::Take(const engine::PrefabRef& prefab, engine::Transform* holder,
                                            int capacity) {
    for (auto& n : numbers_)
        if (n && !n->isShowing()) return n.get();
    if (static_cast<int>(numbers_.size()) < capacity && prefab) {
        engine::GameObject* go = prefab.Instantiate(holder);
        auto* number = go->GetComponent<engine::FloatingNumber>();
        if (!number)
            throw std::runtime_error("Damage number template " + go->name + " has no FloatingNumber");
        // A finished number must survive, so that the first loop can hand it out again.
        number->destroyOnFinish = false;
        numbers_.emplace_back(number);
        return number;
    }
    // Every number is on screen: one of them, in turn, shows the new value.
    for (size_t tries = 0; tries < numbers_.size(); ++tries) {
        engine::FloatingNumber* n = numbers_[next_ % numbers_.size()].get();
        // Wraps at the end: with 48 entries, 47 is followed by 0.
        next_ = (next_ + 1) % numbers_.size();
        if (n) return n;
    }
    return nullptr;
}
