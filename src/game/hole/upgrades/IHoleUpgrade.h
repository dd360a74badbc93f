#pragma once
// An upgrade button as the upgrade tutorials see it: where the hand points and whether the
// upgrade can be bought with coins now.
namespace engine {
class RectTransform;
}

class IHoleUpgrade {
public:
    virtual ~IHoleUpgrade() = default;
    virtual engine::RectTransform* PointAtPosition() const = 0;
    virtual bool CanUpgrade() const = 0;
};
