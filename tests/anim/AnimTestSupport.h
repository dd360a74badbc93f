#pragma once
// Clip sets written inline for tests, and a figure to play them on.
#include <memory>
#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationPlayer.h"
#include "engine/content/Reflection.h"

namespace anim_test {

inline std::shared_ptr<engine::AnimationSet> SetFromJson(const std::string& text,
                                                         const std::string& name = "Test") {
    auto set = std::make_shared<engine::AnimationSet>();
    set->name = name;
    engine::ReadContext ctx;
    ctx.file = name;
    engine::TypeRegistry::Get("AnimationSet").ReadFields(set.get(), engine::Json::parse(text), ctx);
    return set;
}

}  // namespace anim_test
