/*
 * Numbers each object and creates, on first request, the block its Refs share.
 */
#include "engine/core/Object.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<int> nextInstanceId{1};
}

Object::Object() : instanceId_(nextInstanceId.fetch_add(1, std::memory_order_relaxed)) {}

Object::~Object() { ClearRefs(); }

const std::shared_ptr<detail::RefBlock>& Object::RefBlockPtr() {
    if (!refBlock_) {
        refBlock_ = std::make_shared<detail::RefBlock>();
        refBlock_->target = this;
    }
    return refBlock_;
}

void Object::ClearRefs() {
    if (refBlock_) {
        // Refs may still hold the block, so its target is nulled before this object drops its
        // share; that makes them test false.
        refBlock_->target = nullptr;
        refBlock_.reset();
    }
}

}  // namespace engine
