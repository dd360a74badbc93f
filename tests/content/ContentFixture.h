#pragma once
#include <functional>
#include <string>

#include "ContentTypes.h"
#include "TestWorld.h"
#include "engine/core/Paths.h"

namespace content_test {

// A world whose resources root is tests/fixtures/content.
class ContentTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        engine::Paths::SetAssetsDir(SINKHOLE_FIXTURES_DIR "/content");
        WorldTest::SetUp();
        WakeLog().clear();
    }
    void TearDown() override {
        WorldTest::TearDown();
        engine::Paths::SetAssetsDir("");
    }
    static std::string Fixture(const std::string& rel) {
        return std::string(SINKHOLE_FIXTURES_DIR "/content/") + rel;
    }
};

// The ContentError fn raises (a test failure when it raises none).
inline engine::ContentError ExpectContentError(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const engine::ContentError& e) {
        return e;
    }
    ADD_FAILURE() << "expected a ContentError";
    return engine::ContentError("", "", "");
}

}  // namespace content_test
