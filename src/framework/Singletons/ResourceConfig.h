#pragma once
// A config asset reached through Instance: loaded once, on first use, from the resources root
// under the class's short name (assets/<Name>.json), and kept until the world goes.
//   class DataManager : public Tavo::Utils::ResourceConfig<DataManager> { ENGINE_ASSET(DataManager) ... };
//   ENGINE_REGISTER_TYPE(DataManager)
// A missing asset throws "<qualified name> ResourceConfig not exsit ".
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/content/Reflection.h"
#include "engine/content/Resources.h"
#include "engine/core/World.h"
#include "framework/Singletons/ConfigPathAttribute.h"
#include "framework/Singletons/QualifiedTypeName.h"

namespace Tavo::Utils {

template <class T>
class ResourceConfig : public engine::ScriptableObject {
public:
    static constexpr ConfigPathAttribute ConfigPath{"assets"};

    static std::string GetName() { return T::StaticTypeName(); }

    static T* Instance() {
        if (!instance) {
            RegisterReset();
            instance = engine::Resources::Load<T>(GetName());
            if (!instance) throw std::runtime_error(QualifiedTypeName<T>() + " ResourceConfig not exsit ");
        }
        return instance.get();
    }

protected:
    static inline std::shared_ptr<T> instance;

private:
    static void RegisterReset() {
        static bool registered = false;
        if (registered) return;
        registered = true;
        engine::StaticResets::Register([] { instance.reset(); });
    }
};

}  // namespace Tavo::Utils
