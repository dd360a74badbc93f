#pragma once

// A component that prepares itself (builds its views, loads its content) before the level
// starts, so opening it later does not stall.
class ICache {
public:
    virtual ~ICache() = default;
    virtual void PreWarm() = 0;
};
