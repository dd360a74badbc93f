/*
 * Gives the upgrade tests one fixed starting state and short ways to act on a screen. SetUp brings
 * up ads and analytics, then pins the balance and the level, so the prices and event names that
 * tests expect are constants. A test builds its tree with MakeScreen and then reaches nodes by
 * path through Find, TextOf, Shown and Tap, which all start from the root kept in screen.
 * FinishVideo plays out the ad callbacks once a tap has opened a video, and Sent drains queued
 * events before reading them.
 */
#pragma once
// A headless world with the scriptable ad and analytics SDKs, a five-level balance table, and
// screens built from small UI trees that are tapped through the real input.
#include <string>
#include <vector>

#include "engine/content/Prefab.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/data/DataManager.h"
#include "game/data/Profile.h"
#include "services/Analytic.h"
#include "services/ServicesFixture.h"

namespace upgrades_test {

using namespace engine;
using platform::AdFormat;
using Names = std::vector<std::string>;

inline Json RectAt(float x, float y, float w, float h) {
    return Json{{"anchoredPosition", {x, y}}, {"sizeDelta", {w, h}}};
}
inline Json Label(const std::string& name, float y, const std::string& text = "") {
    // Labels and icons are no raycast targets, so a tap on a price button is meant for the button
    // and not for what lies on top of it.
    return Json{
        {"name", name},
        {"rect", RectAt(0, y, 280, 40)},
        {"components", Json::array({Json{{"type", "Text"}, {"text", text}, {"raycastTarget", false}}})}};
}
inline Json Icon(const std::string& name, const std::string& sprite, float x, float y) {
    return Json{{"name", name},
                {"rect", RectAt(x, y, 60, 60)},
                {"components",
                 Json::array({Json{{"$type", "Image"}, {"sprite", sprite}, {"raycastTarget", false}}})}};
}

class UpgradesTest : public services_test::ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        Screen::SetSize(540, 960);  // the 1080 x 1920 canvas at half scale
        StartAds();
        Analytic::Instance();
        RunFrames(1);
        analytics->ResolveDependencies(platform::DependencyStatus::Available);
        RunFrames(1);
        // Five levels for every upgrade: four steps, the last price never charged.
        DataManager& data = *DataManager::Instance();
        data.SizeLevels = {2.0f, 2.3f, 2.6f, 2.9f, 3.2f};
        data.upgradeSizeLevelCoins = {50, 100, 150, 200, 9999};
        // Level n uses entry n - 1: going from level 1 to 2 costs 50, and the four steps to level
        // 5 cost 500 together.
        data.timeLevels = {20, 23, 26, 29, 32};
        data.upgradeTimeLevelCoins = {50, 100, 150, 200, 9999};
        data.upgradeXpLevelCoins = {50, 100, 150, 200, 9999};
        data.timeRewardBonus = 10;
        data.mutilSpeedBonus = 1.5f;
        // This level ends up in the expected event names, as in upgrade_size_level_7.
        Profile::Instance().SetLevel(7);
    }

    // Must run before any path lookup, since screen is null until then.
    GameObject* MakeScreen(Json children) {
        screen = Prefab::InstantiateJson(
            Json{{"name", "Canvas"},
                 {"rect", Json::object()},
                 {"components",
                  Json::array({Json{{"type", "Canvas"}},
                               Json{{"type", "CanvasScaler"}, {"referenceResolution", {1080, 1920}}}})},
                 {"children", std::move(children)}});
        RunFrames(1);
        return screen;
    }

    // A path that does not exist fails the test with the path in the message. TextOf and Shown
    // read through the result, so they need a path that exists.
    GameObject* Find(const std::string& path) const {
        Transform* t = screen->transform()->Find(path);
        EXPECT_NE(t, nullptr) << path;
        return t ? t->gameObject() : nullptr;
    }
    std::string TextOf(const std::string& path) const { return Find(path)->GetComponent<Text>()->text; }
    bool Shown(const std::string& path) const { return Find(path)->activeSelf(); }

    using WorldTest::Tap;
    void Tap(const std::string& path) { Tap(Find(path)); }
    // The rewarded video on screen, watched to the end (rewarded) or closed early.
    void FinishVideo(bool rewarded) {
        mediation->FireDisplayed(AdFormat::Rewarded);
        if (rewarded) mediation->FireRewardReceived();
        // The reward, if there is one, arrives before the video hides. The load that follows
        // readies the next video, so one test can open two.
        mediation->FireHidden(AdFormat::Rewarded);
        mediation->FireLoaded(AdFormat::Rewarded);
        RunFrames(1);
    }
    // Game events that reached the analytics SDK.
    Names Sent() {
        // One frame for each queued event and one more: four events get five frames.
        RunFrames(static_cast<int>(Analytic::Instance()->eventDatas.size()) + 1);
        return analytics->Names();
    }
    static int Coins() { return Profile::Instance().CoinAmount(); }

    GameObject* screen = nullptr;
};

}  // namespace upgrades_test
