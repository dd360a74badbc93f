#pragma once
// The meta popups on the shipped content, with the ad and analytics SDKs as scriptable
// doubles: taps go through the real input layer, videos are answered by the test.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/content/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "meta/Popups/MetaHooks.h"
#include "platform/FakeAdMediation.h"
#include "platform/FakeSecondAdNetwork.h"
#include "platform/FakeServices.h"
#include "platform/Platform.h"
#include "services/Ads.h"
#include "services/Analytic.h"

namespace meta_testing {

class MetaPopupsTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        for (auto* hook : AllHooks()) savedHooks_.push_back(*hook);
        engine::Screen::SetSize(540, 960);  // the 1080 x 1920 canvas at half scale
        using platform::Platform;
        mediation = Platform::Install(std::make_unique<platform::FakeAdMediation>());
        Platform::Install(std::make_unique<platform::FakeSecondAdNetwork>());
        Platform::Install(std::make_unique<platform::FakeAnalytics>());
        Platform::Install(std::make_unique<platform::FakeRemoteConfig>());
        Platform::Install(std::make_unique<platform::FakeAttribution>());
    }

    // The popups' wiring outlives worlds, so whatever a test hooks in is put back after it.
    void TearDown() override {
        const auto hooks = AllHooks();
        for (size_t i = 0; i < hooks.size(); ++i) *hooks[i] = savedHooks_[i];
        WorldTest::TearDown();
    }

    // The scene's popup layer, as the gameplay scene holds it.
    static void MakePopupManager() {
        engine::Prefab::InstantiateJson(engine::Json{
            {"name", "PopupManager"},
            {"rect", engine::Json::object()},
            {"components", engine::Json::array(
                               {engine::Json{{"type", "Canvas"}, {"sortingOrder", 10}},
                                engine::Json{{"type", "CanvasScaler"}, {"referenceResolution", {1080, 1920}}},
                                engine::Json{{"type", "PopupManager"}}})}});
    }
    // The ads facade running with a rewarded video ready.
    void StartAds() {
        Ads* ads = Ads::Instance();
        RunFrames(1);
        ads->Initialize(true);
        mediation->FireSdkInitialized();
        mediation->FireLoaded(platform::AdFormat::Rewarded);
    }
    // Answers the video on screen: watched to the end (reward) or closed early; the reward
    // reaches the game the frame after.
    void AnswerVideo(bool watched) {
        using platform::AdFormat;
        mediation->FireDisplayed(AdFormat::Rewarded);
        if (watched) mediation->FireRewardReceived();
        mediation->FireHidden(AdFormat::Rewarded);
        RunFrames(1);
        mediation->FireLoaded(AdFormat::Rewarded);
    }
    int VideosShown() const { return mediation->Count("ShowRewardedAd"); }

    static engine::GameObject* Child(const engine::GameObject* go, const std::string& path) {
        engine::Transform* t = go->transform()->Find(path);
        return t ? t->gameObject() : nullptr;
    }

    std::vector<std::string> QueuedEvents() const {
        std::vector<std::string> out;
        auto copy = Analytic::Instance()->eventDatas;
        for (; !copy.empty(); copy.pop()) out.push_back(copy.front().EventName);
        return out;
    }
    int CountEvent(const std::string& name) const {
        int n = 0;
        for (const auto& e : QueuedEvents()) n += e == name;
        return n;
    }

    platform::FakeAdMediation* mediation = nullptr;

private:
    // Every hook, in one order, so they are saved and put back alike.
    static std::vector<std::function<void()>*> AllHooks() {
        return {&MetaHooks::PlayRevivePopupSfx,   &MetaHooks::PlayReviveSfx,
                &MetaHooks::PlaySeparateSfx,
                &MetaHooks::TimerBoosterGetPower, &MetaHooks::MagnetBoosterGetPower,
                &MetaHooks::SpeedBoosterGetPower};
    }
    std::vector<std::function<void()>> savedHooks_;
};

}  // namespace meta_testing
