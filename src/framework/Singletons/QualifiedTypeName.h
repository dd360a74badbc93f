#pragma once
// The name a class goes by in object names and messages. A class that lives in a namespace
// states it with `static constexpr const char* FullTypeName = "Tavo.TavoSetting";`; any other
// class goes by its StaticTypeName() (ENGINE_COMPONENT / ENGINE_ASSET).
#include <string>

namespace Tavo::Utils {

template <class T>
std::string QualifiedTypeName() {
    if constexpr (requires { T::FullTypeName; })
        return T::FullTypeName;
    else
        return T::StaticTypeName();
}

}  // namespace Tavo::Utils
