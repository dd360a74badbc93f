// The prize wheel and the skin shop on the shipped templates, under a real popup manager,
// tapped through the input layer.
#include <cmath>
#include <vector>

#include "MetaPopupsFixture.h"
#include "engine/content/Prefab.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/data/DataManager.h"
#include "game/data/Profile.h"
#include "game/data/SaveTimerBehaviour.h"
#include "game/flow/GameHubUI.h"
#include "meta/Popups/UIGetMoreGemsPopup.h"
#include "meta/Popups/UIGetMoreGoldPopup.h"
#include "meta/Popups/UINewSkinPopup.h"
#include "meta/Shop/UIInventoryShop.h"
#include "meta/Shop/UIShopItem.h"
#include "meta/Shop/UIShopPopup.h"
#include "meta/Wheel/LotteryWheel.h"
#include "meta/Wheel/UILotteryPiece.h"
#include "meta/Wheel/UISpinWheelPopup.h"
#include "ui/Popups/PopupManager.h"

using namespace meta_testing;
using engine::GameObject;

namespace {

// Drives the prize wheel and the skin shop through their popups and checks the profile, the log
// and the visible buttons afterwards. The wheel tests first rewrite the chances in the shared
// prize table, then open the wheel, which builds its pieces from that table, and either ask it for
// picks directly or tap the spin button and wait for the payout. The shop tests select an item,
// buy it and read the result from the profile. Two tests destroy the world and build another to
// prove that progress comes back from the save.
class WheelShopTest : public MetaPopupsTest {
protected:
    void SetUp() override {
        MetaPopupsTest::SetUp();
        MakePopupManager();
        StartAds();
    }
    // The table's pieces with these chances (the rest of each piece as shipped).
    static void SetChances(const std::vector<float>& chances) {
        // Edits the live table through a reference, so it has to run before OpenWheel. The resize
        // also sets how many pieces the wheel gets: three chances make a wheel of three.
        auto& pieces = DataManager::Instance()->GetLotteryPieces();
        pieces.resize(chances.size());
        for (size_t i = 0; i < chances.size(); ++i) pieces[i].chance = chances[i];
    }
    // The wheel's skin piece as its only outcome; its index, or -1 when the wheel has none.
    static int OnlyTheSkinPieceWins() {
        auto& pieces = DataManager::Instance()->GetLotteryPieces();
        // If several pieces hold a skin, the last one is chosen. With none, every chance stays at
        // zero and -1 comes back, so callers check the index before using it.
        int skinIndex = -1;
        for (size_t i = 0; i < pieces.size(); ++i) {
            if (pieces[i].rewardType == LotteryRewardType::HoleSkin) skinIndex = static_cast<int>(i);
            pieces[i].chance = 0;
        }
        if (skinIndex >= 0) pieces[skinIndex].chance = 100;
        return skinIndex;
    }
    UISpinWheelPopup& OpenWheel() {
        // The wait lets the popup's entry finish, so that taps land on buttons at rest.
        UISpinWheelPopup::Show();
        RunFor(0.6);
        return *UISpinWheelPopup::Instance;
    }
    UIInventoryShop& OpenShop() {
        UIShopPopup::Show();
        RunFor(0.6);
        return *UIShopPopup::Instance->uiInventoryShop;
    }
    // Searches the items of all categories, shown or hidden, and gives null when the type has no
    // item. Finding an item therefore doesn't mean it can be tapped; its tab must be open too.
    static UIShopItem* Item(UIInventoryShop& shop, SkinType type) {
        for (auto& item : shop.uiItemList)
            if (item && item->skinType == type) return item.get();
        return nullptr;
    }
};

TEST_F(WheelShopTest, PickIsTheFirstPieceWhoseRunningWeightReachesTheDraw) {
    // The running weights are 10, 20, 30, 40, 50, 60, 90 and 100. A draw of 0.6 stands for 60,
    // which piece 5 reaches exactly, so it wins; 0.600001 passes it and falls to piece 6, which
    // holds up to 90.
    SetChances({10, 10, 10, 10, 10, 10, 30, 10});
    LotteryWheel& wheel = *OpenWheel().lotteryWheel;
    struct Case {
        double r;
        int piece;
    };
    for (Case c : {Case{0.0, 0}, Case{0.6, 5}, Case{0.600001, 6}, Case{0.9, 6}, Case{0.95, 7}, Case{0.999999, 7}}) {
        SCOPED_TRACE(c.r);
        EXPECT_EQ(wheel.PieceIndexFor(c.r), c.piece);
    }
    int sixes = 0;
    const int draws = 20000;
    for (int i = 0; i < draws; ++i) sixes += wheel.GetRandomPieceIndex() == 6;
    // Piece 6 has 30 of 100, so about 6000 of the 20000 draws. The standard deviation of the share
    // is about 0.0032, so a margin of 0.015 is over four deviations and rarely fails by chance.
    EXPECT_NEAR(static_cast<double>(sixes) / draws, 0.30, 0.015);
}

TEST_F(WheelShopTest, ZeroChancePiecesAreReplacedAndAllZeroLogsAndGivesThePieceZero) {
    SetChances({0, 50, 0, 50});
    LotteryWheel& wheel = *OpenWheel().lotteryWheel;
    // r = 0 reaches the zero-chance first piece; it is replaced by a uniform non-zero one.
    EXPECT_EQ(wheel.PieceIndexFor(0), 0);
    // The non-zero pieces are 1 and 3, and the second argument chooses between them: the lower
    // half of its range gives 1, the upper half 3. So 0.0 and 0.4 give 1, and 0.99 gives 3.
    EXPECT_EQ(wheel.ResolvePick(0, 0.0), 1);
    EXPECT_EQ(wheel.ResolvePick(0, 0.99), 3);
    EXPECT_EQ(wheel.ResolvePick(2, 0.4), 1);
    EXPECT_EQ(wheel.ResolvePick(3, 0.1), 3);  // a non-zero pick stands
    // Some chances are above zero, so the all-zero error must stay silent here.
    EXPECT_FALSE(log.Contains("You can't set all pieces chance to zero"));
}

TEST_F(WheelShopTest, AllZeroChancesLogAtBuildAndThePickFallsToPieceZero) {
    SetChances({0, 0, 0});
    LotteryWheel& wheel = *OpenWheel().lotteryWheel;
    // Checked before any pick, so the message can only come from opening the wheel.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "You can't set all pieces chance to zero"));
    // With no non-zero piece to switch to, the result is piece 0 whatever the draw, and the index
    // stays valid.
    for (double r : {0.0, 0.5, 0.99}) EXPECT_EQ(wheel.ResolvePick(wheel.PieceIndexFor(r), r), 0);
}

TEST_F(WheelShopTest, EightPiecesRestAndSpinAnglesLeaveThePickUnderThePointer) {
    // Even a draw of exactly 0, which picks the zero-chance piece 0, is replaced by piece 5, the
    // only non-zero one.
    SetChances({0, 0, 0, 0, 0, 100, 0, 0});  // every spin lands on piece 5
    UISpinWheelPopup& popup = OpenWheel();
    LotteryWheel& wheel = *popup.lotteryWheel;
    ASSERT_EQ(wheel.uiLotteryPieces.size(), 8u);
    EXPECT_FLOAT_EQ(wheel.PieceAngle(), 45);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const float z = wheel.uiLotteryPieces[i]->transform()->localEulerAngles().z;
        // Adding 720 keeps the fmod argument positive if the angle is reported as negative. Piece
        // 5, for example, rests at 225 + 157.5 = 382.5, which is 22.5 after the wrap.
        EXPECT_NEAR(std::fmod(z + 720, 360), std::fmod(45.0f * i + 157.5f, 360), 1e-3);
    }
    // Turned somewhere first: the reset puts the disc back to its rest angle either way.
    wheel.wheelCircle->setLocalEulerAngles(engine::Vector3(0, 0, 100));
    // Copied before the spin, so the payout is compared with the prize the slot showed when the
    // player tapped.
    const LotteryPiece prize = wheel.uiLotteryPieces[5]->Prize();
    ASSERT_TRUE(prize.IsCurrencyReward());
    const int before = prize.rewardType == LotteryRewardType::Gold ? Profile::Instance().CoinAmount() : Profile::Instance().GemAmount();
    Tap(popup.spinButton->gameObject());
    EXPECT_TRUE(wheel.IsSpinning());
    // While the disc turns the player can neither spin again nor close the popup.
    EXPECT_FALSE(popup.spinButton->interactable);
    EXPECT_FALSE(popup.closeButton->gameObject()->activeSelf());
    RunFor(wheel.spinDuration + 0.1);
    EXPECT_FALSE(wheel.IsSpinning());
    // Disc at 22.5 - (5 * 45 + 8 * 360); piece 5 at 45 * 5 + 157.5 on it: 180 in all.
    const float disc = wheel.wheelCircle->localEulerAngles().z;
    // The disc ends at 22.5 - 3105 = -3082.5, the same as 157.5. With the piece's own 382.5 that
    // makes 540, or 180 after the wrap. The 3600 only keeps the sum positive.
    EXPECT_NEAR(std::fmod(disc + 45 * 5 + 157.5f + 3600, 360), 180, 0.05);
    // One tick per piece border passed: 8 turns of 8 pieces and 5 more.
    EXPECT_EQ(wheel.TickCount(), 8 * 8 + 5);
    // The prize is paid and the close button returns after the disc has stopped, so both are
    // checked only after this wait.
    RunFor(2);
    const int after = prize.rewardType == LotteryRewardType::Gold ? Profile::Instance().CoinAmount() : Profile::Instance().GemAmount();
    EXPECT_EQ(after, before + prize.amount);
    EXPECT_TRUE(popup.closeButton->gameObject()->activeSelf());
}

TEST_F(WheelShopTest, SkinPieceWithNoSkinLeftShowsAndPaysACurrencyPiece) {
    Profile& profile = Profile::Instance();
    // Every skin has to be owned before the wheel opens, because the replacement is chosen while
    // the pieces are built.
    for (const HoleSkinData& s : DataManager::Instance()->holeSkinDataList->skinList) profile.AddHoleSkin(s.skinType);
    const int skinIndex = OnlyTheSkinPieceWins();
    ASSERT_GE(skinIndex, 0);
    UISpinWheelPopup& popup = OpenWheel();
    EXPECT_TRUE(log.Contains("Skin data is null! Generate currency reward instead..."));
    // The slot keeps its index and its chance of 100 but now holds currency, so the spin must pay
    // exactly what the slot shows.
    const LotteryPiece paid = popup.lotteryWheel->uiLotteryPieces[skinIndex]->Prize();
    ASSERT_TRUE(paid.IsCurrencyReward());
    const int coins = profile.CoinAmount(), gems = profile.GemAmount();
    const size_t owned = profile.userData.purchasedHoleSkins.size();
    Tap(popup.spinButton->gameObject());
    RunFor(popup.lotteryWheel->spinDuration + 2.5);
    if (paid.rewardType == LotteryRewardType::Gold)
        EXPECT_EQ(profile.CoinAmount(), coins + paid.amount);
    else
        EXPECT_EQ(profile.GemAmount(), gems + paid.amount);
    // The count proves that no skin was added along with the currency.
    EXPECT_EQ(profile.userData.purchasedHoleSkins.size(), owned);
}

TEST_F(WheelShopTest, WinningASkinShowsTheNewSkinPopupWithoutButtonsAndDrawsAnotherSkin) {
    const int skinIndex = OnlyTheSkinPieceWins();
    ASSERT_GE(skinIndex, 0);
    UISpinWheelPopup& popup = OpenWheel();
    UILotteryPiece& piece = *popup.lotteryWheel->uiLotteryPieces[skinIndex];
    const SkinType won = piece.holeSkinType;
    ASSERT_NE(won, SkinType::None);
    ASSERT_FALSE(Profile::Instance().IsOwnerSkin(won));
    Tap(popup.spinButton->gameObject());
    ASSERT_TRUE(RunUntil([] { return static_cast<bool>(UINewSkinPopup::Instance); }, 600));
    // A skin won on the wheel is already the player's, so there is nothing to refuse, watch or
    // claim. Checking activeInHierarchy also accepts a button hidden through its parent, and a
    // button that isn't set is skipped.
    for (auto* b : {UINewSkinPopup::Instance->refuseButton.get(), UINewSkinPopup::Instance->rewardBonusButton.get(),
                    UINewSkinPopup::Instance->freeSkinButton.get()})
        if (b) {
            EXPECT_FALSE(b->gameObject()->activeInHierarchy());
        }
    EXPECT_TRUE(Profile::Instance().IsOwnerSkin(won));
    EXPECT_TRUE(log.Contains("Received Hole Skin Reward: " + engine::EnumName(won)));
    // After the collect animation the slot shows a skin the player does not own yet.
    ASSERT_TRUE(RunUntil([&] { return piece.holeSkinType != won; }, 1200));
    EXPECT_FALSE(Profile::Instance().IsOwnerSkin(piece.holeSkinType));
}

TEST_F(WheelShopTest, FreeSpinThenVideoSpinsAndTheCountdownGivesItBackAcrossARestart) {
    int64_t now = 1'000'000;
    // Captures the local by reference, so adding to `now` later moves the clock the timer reads
    // without real waiting.
    SaveTimerBehaviour::NowSeconds = [&] { return now; };
    auto makeHub = [] {
        // A small stand-alone hub with a 30-minute countdown. The timer's events are bound by
        // method name to the GameHubUI on the root, and the saveId is the same in every hub built
        // here, so a later hub picks up the earlier countdown.
        return engine::Prefab::InstantiateJson(engine::Json::parse(R"({
            "name": "Hub", "rect": {},
            "components": [{"type": "GameHubUI", "freeSpinTimer": "FreeSpinTimer", "spinNotification": "Dot"}],
            "children": [
              {"name": "Dot", "rect": {}},
              {"name": "FreeSpinTimer", "components": [{"type": "SaveTimerBehaviour", "secondDuration": 1800,
                "saveId": "FreeSpinTimer", "updateTimeOutGame": true,
                "OnTick": [{"target": ":GameHubUI", "method": "OnSpinTimerTick"}],
                "OnTimeComplete": [{"target": ":GameHubUI", "method": "RevieSpin"}]}]}]})"));
    };
    GameObject* hub = makeHub();
    RunFrames(1);
    Profile& profile = Profile::Instance();
    ASSERT_TRUE(profile.CanSpin());
    GameObject* dot = Child(hub, "Dot");
    EXPECT_TRUE(dot->activeSelf());

    UISpinWheelPopup& popup = OpenWheel();
    EXPECT_TRUE(popup.spinButton->gameObject()->activeSelf());
    EXPECT_FALSE(popup.spinAdButton->gameObject()->activeSelf());
    Tap(popup.spinButton->gameObject());
    // The free spin is spent by the tap itself, not when the wheel stops.
    EXPECT_FALSE(profile.CanSpin());
    EXPECT_FALSE(dot->activeSelf()) << "the hub's dot goes with the click";
    EXPECT_EQ(CountEvent("spin_click_free"), 1);
    RunFor(popup.lotteryWheel->spinDuration + 2);
    EXPECT_FALSE(popup.spinButton->gameObject()->activeSelf());
    EXPECT_TRUE(popup.spinAdButton->gameObject()->activeSelf());
    EXPECT_TRUE(popup.timeGroup->activeSelf());
    RunFor(1.1);
    // Started at the tap, 5 s ago.
    EXPECT_EQ(popup.nextFreeSpinText->text, "0:29:55");

    // A video spin: refused, nothing turns; watched, the wheel spins.
    Tap(popup.spinAdButton->gameObject());
    // A video closed early must leave the wheel still and the ad button usable, since the next
    // step taps it again.
    AnswerVideo(false);
    EXPECT_FALSE(popup.lotteryWheel->IsSpinning());
    Tap(popup.spinAdButton->gameObject());
    AnswerVideo(true);
    EXPECT_TRUE(popup.lotteryWheel->IsSpinning());
    RunFor(popup.lotteryWheel->spinDuration + 2);

    // Closed for 20 minutes: the countdown is not done.
    profile.SaveData();
    // Destroying the world stands in for quitting the app; the save just before it is what the
    // next world reads.
    world.reset();
    now += 20 * 60;
    world = std::make_unique<engine::World>();
    // This must come before makeHub, or the new timer would measure its absence with the wrong
    // clock.
    SaveTimerBehaviour::NowSeconds = [&] { return now; };  // the world's reset put the clock back
    MakePopupManager();
    makeHub();
    RunFrames(2);
    EXPECT_FALSE(Profile::Instance().CanSpin());
    // And 11 minutes more: it is, and the free spin is back with its dot.
    Profile::Instance().SaveData();
    world.reset();
    // Together the two absences make 31 minutes, past the 30-minute countdown; the first 20 alone
    // fell short.
    now += 11 * 60;
    world = std::make_unique<engine::World>();
    SaveTimerBehaviour::NowSeconds = [&] { return now; };
    MakePopupManager();
    GameObject* again = makeHub();
    RunFrames(2);
    EXPECT_TRUE(Profile::Instance().CanSpin());
    EXPECT_TRUE(Child(again, "Dot")->activeSelf());
}

TEST_F(WheelShopTest, TheFreeSpinCountdownReadsAsAClock) {
    UISpinWheelPopup& popup = OpenWheel();
    struct Case {
        // Minutes and seconds are padded to two digits while the hour keeps its single one:
        // "0:23:4" becomes "0:23:04". Text that is already padded passes unchanged.
        const char* tick;
        const char* shown;
    } cases[] = {{"0:29:55", "0:29:55"}, {"0:23:4", "0:23:04"}, {"0:5:30", "0:05:30"},
                 {"1:0:0", "1:00:00"},   {"0:0:0", "0:00:00"}};
    for (const Case& c : cases) {
        popup.OnTick(c.tick);
        EXPECT_EQ(popup.nextFreeSpinText->text, c.shown) << c.tick;
    }
    // The hub's own tick, 4 s into a minute.
    popup.OnTick(SaveTimerBehaviour::GetFormatTime(23 * 60 + 4));
    EXPECT_EQ(popup.nextFreeSpinText->text, "0:23:04");
}

// The colour a sprite paints at a point (its last triangle there), transparent outside.
engine::Color SpriteColorAt(const engine::Sprite& sprite, engine::Vector2 p) {
    // Stays fully transparent if no triangle covers the point, which the caller uses to skip empty
    // cells.
    engine::Color color(0, 0, 0, 0);
    const auto& t = sprite.triangles;
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        const engine::Vector2 a = t[i].p, b = t[i + 1].p, c = t[i + 2].p;
        const float d1 = (p.x - b.x) * (a.y - b.y) - (a.x - b.x) * (p.y - b.y);
        const float d2 = (p.x - c.x) * (b.y - c.y) - (b.x - c.x) * (p.y - c.y);
        const float d3 = (p.x - a.x) * (c.y - a.y) - (c.x - a.x) * (p.y - a.y);
        // Each d tells on which side of one edge the point lies. Mixed signs mean outside; equal
        // signs mean inside for either winding, and a zero, a point on an edge, counts as inside.
        // For (0,0), (1,0), (0,1), the point (0.25, 0.25) gives 0.25, 0.5, 0.25 and is inside,
        // while (1, 1) gives 1, -1, 1 and is outside.
        const bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
        // There is no early exit: a later triangle overwrites an earlier one, as it would when
        // painted over it. The first corner's colour stands for the whole triangle.
        if (!(neg && pos)) color = t[i].c;
    }
    return color;
}

// The wheel turns its coin icons with their pieces (the side ones a quarter turn), while the
// amounts stay upright: a coin must read the same turned, not as a minus sign.
TEST_F(WheelShopTest, TheWheelsCoinIconsReadTheSameAQuarterTurned) {
    GameObject* piece = engine::Prefab::Instantiate("UI/WheelPiece");
    engine::Transform* gold = piece->transform()->Find("Content/Gold");
    ASSERT_NE(gold, nullptr);
    ASSERT_GT(gold->childCount(), 0);
    for (int k = 0; k < gold->childCount(); ++k) {
        auto* image = gold->GetChild(k)->gameObject()->GetComponent<engine::Image>();
        ASSERT_TRUE(image && image->sprite) << gold->GetChild(k)->gameObject()->name;
        const engine::Sprite& sprite = *image->sprite;
        constexpr int N = 64;  // cell centres map onto cell centres under a quarter turn
        int painted = 0, differ = 0;
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x) {
                const engine::Vector2 p((x + 0.5f) / N, (y + 0.5f) / N);
                const engine::Color here = SpriteColorAt(sprite, p);
                // A quarter turn about the centre (0.5, 0.5): the cell at column 0, row 0 is
                // compared with the one at column 63, row 0.
                const engine::Color turned = SpriteColorAt(sprite, {1 - p.y, p.x});
                // Only the unturned side is skipped when empty. A painted point that turns onto an
                // empty one is still compared, against black.
                if (here.a <= 0) continue;
                ++painted;
                if (std::abs(here.r - turned.r) + std::abs(here.g - turned.g) + std::abs(here.b - turned.b) > 0.1f)
                    ++differ;
            }
        // Over 2048 of the 4096 cells must be painted, so an almost empty sprite can't pass. It
        // also keeps the limit below, a whole-number hundredth, at 20 or more.
        ASSERT_GT(painted, N * N / 2) << sprite.name;
        EXPECT_LT(differ, painted / 100) << sprite.name << ": " << differ << " of " << painted << " points change";
    }
}

TEST_F(WheelShopTest, ShopOpensOnNoobAndTheSameTabDoesNothing) {
    UIInventoryShop& shop = OpenShop();
    EXPECT_EQ(shop._skinCategory, SkinCategory::Noob);
    // The count is compared with a baseline because opening the shop may already have run the tab
    // animation.
    const int runs = shop.TabAnimationRuns();
    shop.LoadNoobItems();
    EXPECT_EQ(shop.TabAnimationRuns(), runs);
    shop.LoadProItems();
    EXPECT_EQ(shop.TabAnimationRuns(), runs + 1);
    // Changing tabs hides the other category's items but keeps them in the list.
    for (auto& item : shop.uiItemList) EXPECT_EQ(item->gameObject()->activeSelf(), item->category == SkinCategory::Pro);
    UIShopPopup::Dismiss();
    EXPECT_FALSE(UIShopPopup::Instance);
    UIShopPopup::Show();
    // The Pro tab was open at the dismissal, so this shows that the choice of tab isn't carried
    // over to the next opening.
    EXPECT_EQ(UIShopPopup::Instance->uiInventoryShop->_skinCategory, SkinCategory::Noob);

    // The None entry is owned and equipped on a fresh record.
    UIShopItem* none = Item(*UIShopPopup::Instance->uiInventoryShop, SkinType::None);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->isOwner);
    EXPECT_FALSE(none->purchaseButton->gameObject()->activeSelf());
    EXPECT_TRUE(none->selectBorder->activeSelf());
    EXPECT_TRUE(UIShopPopup::Instance->uiInventoryShop->equipedButton->gameObject()->activeSelf());
}

TEST_F(WheelShopTest, BuyingShortOfCoinsOpensGetMoreGoldAndBuyingEquipsAcrossARestart) {
    Profile& profile = Profile::Instance();
    UIInventoryShop& shop = OpenShop();
    UIShopItem* item = Item(shop, SkinType::BiNgo);
    ASSERT_TRUE(item);
    ASSERT_EQ(item->_price, 500);
    // One coin under the price of 500, the nearest amount that must be refused.
    profile.SetCoinAmount(499);
    RunFor(0.5);  // the items' pop-in
    Tap(item->gameObject());
    // Tapping an item only selects it and offers the buy button; no coins move until that is
    // tapped.
    EXPECT_EQ(shop.selectedType, SkinType::BiNgo);
    EXPECT_TRUE(shop.buyButton->gameObject()->activeSelf());
    EXPECT_FALSE(shop.equipButton->gameObject()->activeSelf());
    Tap(shop.buyButton->gameObject());
    EXPECT_TRUE(UIGetMoreGoldPopup::Instance);
    EXPECT_FALSE(UIGetMoreGemsPopup::Instance);
    EXPECT_EQ(profile.CoinAmount(), 499);
    EXPECT_FALSE(profile.IsOwnerSkin(SkinType::BiNgo));
    UIGetMoreGoldPopup::Dismiss();
    // Gives the dismissed popup time to leave before the buy button under it is tapped again.
    RunFor(0.6);

    profile.SetCoinAmount(500);
    Tap(shop.buyButton->gameObject());
    // Exactly the price is enough and leaves zero. The purchase also equips the skin, with no
    // separate tap on the equip button.
    EXPECT_EQ(profile.CoinAmount(), 0);
    EXPECT_TRUE(profile.IsOwnerSkin(SkinType::BiNgo));
    EXPECT_EQ(profile.CurrentSkin(), SkinType::BiNgo);
    EXPECT_TRUE(shop.equipedButton->gameObject()->activeSelf());

    profile.SaveData();
    world.reset();
    world = std::make_unique<engine::World>();
    // The old world is gone, so ownership and the equipped skin can only come from the saved
    // record.
    EXPECT_TRUE(Profile::Instance().IsOwnerSkin(SkinType::BiNgo));
    EXPECT_EQ(Profile::Instance().CurrentSkin(), SkinType::BiNgo);
}

TEST_F(WheelShopTest, GemSkinShortOfGemsOpensGetMoreGems) {
    UIInventoryShop& shop = OpenShop();
    // The item has to be on the open tab to receive the tap, and the wait lets the tab's animation
    // finish.
    shop.LoadProItems();
    RunFor(2);
    UIShopItem* item = Item(shop, SkinType::Element_Dark);
    ASSERT_TRUE(item);
    // Derived from the item's own price, so the test still falls one gem short if the price
    // changes.
    Profile::Instance().SetGemAmount(item->_price - 1);
    Tap(item->gameObject());
    Tap(shop.buyButton->gameObject());
    EXPECT_TRUE(UIGetMoreGemsPopup::Instance);
    EXPECT_FALSE(Profile::Instance().IsOwnerSkin(SkinType::Element_Dark));
}

}  // namespace
