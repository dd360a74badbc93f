#pragma once
// A container component: children are created into Group (its own object unless the content
// says otherwise), and the children placed in it in advance are registered when it is created.
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"

namespace Merrox::Framework {

class BaseManager : public engine::Component {
    ENGINE_COMPONENT(BaseManager)
public:
    engine::Ref<engine::Transform> Group;

    // Defaults Group to the own object, then registers the children.
    void Awake() override;
    virtual void GetAllChilds() {}

    static void Reflect(engine::TypeBuilder<BaseManager>& t);
};

}  // namespace Merrox::Framework
