#pragma once

namespace Merrox::Framework {

// The common type of every BaseEvent, as the hub stores them.
class IBaseEvent {
public:
    virtual ~IBaseEvent() = default;
};

}  // namespace Merrox::Framework
