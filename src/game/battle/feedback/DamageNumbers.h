#pragma once
// A fixed ring of floating numbers made from one template under one holder: a busy battle
// reuses numbers still on screen, in turn, instead of making more.
#include <string>
#include <vector>

#include "engine/content/Prefab.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/FloatingNumber.h"

class DamageNumbers {
public:
    // The next number to show: a finished one, a new one below `capacity`, else the next in
    // turn of those showing. Null when there is none and no template.
    engine::FloatingNumber* Take(const engine::PrefabRef& prefab, engine::Transform* holder, int capacity);
    int made() const { return static_cast<int>(numbers_.size()); }

private:
    std::vector<engine::Ref<engine::FloatingNumber>> numbers_;
    size_t next_ = 0;
};
