/*
 * Keeps the wake log as a function-local static, built on first use, and registers the test types
 * so that content can name them.
 */
#include "ContentTypes.h"

namespace content_test {
std::vector<std::string>& WakeLog() {
    static std::vector<std::string> log;
    return log;
}
}  // namespace content_test

ENGINE_REGISTER_TYPE(content_test::TestStats)
ENGINE_REGISTER_TYPE(content_test::TestSettings)
ENGINE_REGISTER_TYPE(content_test::Weapon)
ENGINE_REGISTER_TYPE(content_test::Fader)
ENGINE_REGISTER_TYPE(content_test::Probe)
ENGINE_REGISTER_TYPE(content_test::Soldier)
ENGINE_REGISTER_TYPE(content_test::TestRect)
