// Popups through real frames and real taps: the manager, the shared mask and close-catcher,
// the show and hide animations and the concrete-popup protocol.
#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/content/Prefab.h"
#include "engine/content/Resources.h"
#include "engine/core/Paths.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/Events/OnOpacityMaskChanged.h"
#include "framework/Events/Server.h"
#include "ui/Popups/BasePopup.h"
#include "ui/Popups/PopupManager.h"

using namespace engine;
using namespace Merrox::Framework;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

namespace {

using Names = std::vector<std::string>;

// What the probe popups did, as "<object>:<what>".
std::vector<std::string>& Journal() {
    // One list for the whole test process, so entries outlive a test; SetUp clears it before each
    // one.
    static std::vector<std::string> j;
    return j;
}

// A concrete popup that notes its init, focus and close, and closes from its close button.
class ProbePopup : public BasePopup {
public:
    // Filled from content through Reflect: WritePopup binds it to "Panel/CloseButton". It stays
    // null for a probe whose content sets no such field, hence the checks below.
    Ref<Button> closeButton;

    // Noted once per Init call, not once per object, so a popup shown twice leaves two "init"
    // entries.
    void Init() override {
        BasePopup::Init();
        Note("init");
    }
    void AddListener() override {
        BasePopup::AddListener();
        if (closeButton)
            closeButton->onClick.AddListener([this] {
                // The note must come before Close: hiding hands the focus to another popup at
                // once, and the tests expect "UIProbeB:close" ahead of "UIProbeA:focus".
                Note("close");
                Close();
            });
    }
    // Clears the button's whole click event rather than one handler, so a listener that a test
    // adds to this button goes too.
    void RemoveListener() override {
        BasePopup::RemoveListener();
        if (closeButton) closeButton->onClick.RemoveAllListeners();
    }
    void OnActiveInHierarchy() override { Note("focus"); }
    // Left to the concrete class because Dismiss works on that class's own static Instance, which
    // this base cannot name.
    virtual void Close() = 0;

    static void Reflect(TypeBuilder<ProbePopup>& t) {
        t.Inherit<BasePopup>().Field("closeButton", &ProbePopup::closeButton);
    }

private:
    // Uses the object's name, not the class's, so the entries read as expected only when the popup
    // object is named after its popup.
    void Note(const char* what) { Journal().push_back(name() + ":" + what); }
};

// One class per popup name, each with its own Instance, Show and Dismiss.
#define PROBE_POPUP(Name)                                                      \
    class Name : public ProbePopup {                                           \
        ENGINE_COMPONENT(Name)                                                 \
    public:                                                                    \
        static Ref<Name> Instance;                                             \
        static void Show() { ShowPopup(Instance, #Name); }                     \
        static void Dismiss() { DismissPopup(Instance); }                      \
        void Close() override { Dismiss(); }                                   \
        static void Reflect(TypeBuilder<Name>& t) { t.Inherit<ProbePopup>(); } \
    };                                                                         \
    Ref<Name> Name::Instance;                                                  \
    ENGINE_REGISTER_TYPE(Name)

// The macro argument serves as class name, registered type and, through #Name, the popup name
// given to ShowPopup. A test must therefore use that same string for the template it writes or the
// child it places under the manager.
PROBE_POPUP(UIProbeA)
PROBE_POPUP(UIProbeB)
PROBE_POPUP(UIProbeSupport)

class PopupTest : public testing_support::WorldTest {
protected:
    // Builds a private assets directory that looks like the real one but has a writable Popups
    // folder, then points the engine at it. The base SetUp runs first, before dataDir is used.
    void SetUp() override {
        WorldTest::SetUp();
        Screen::SetSize(540, 960);  // the 1080 x 1920 canvas at half scale
        Journal().clear();
        // The real content, plus popup templates the tests write beside the real ones.
        const fs::path real = fs::path(SINKHOLE_SOURCE_DIR) / "assets";
        root_ = dataDir / "assets";
        // Popups is made as a real directory, not a link, so that new templates land here and not
        // in the source tree.
        fs::create_directories(root_ / "Popups");
        for (auto& e : fs::directory_iterator(real))
            if (e.path().filename() != "Popups") fs::create_symlink(e.path(), root_ / e.path().filename());
        // The shipped popups are linked one by one, so they load beside the templates written by a
        // test.
        for (auto& e : fs::directory_iterator(real / "Popups"))
            fs::create_symlink(e.path(), root_ / "Popups" / e.path().filename());
        Paths::SetAssetsDir(root_.string());
        // Both caches are emptied after the switch, so nothing loaded from another assets
        // directory is served under the same path.
        Resources::ClearCache();
        Prefab::ClearCache();
        std::ifstream in(real / "Popups/PopupTemplate.json");
        template_ = Json::parse(in);
    }
    // The world goes first, then the path and the caches, so templates written by this test cannot
    // turn up in the next.
    void TearDown() override {
        WorldTest::TearDown();
        Paths::SetAssetsDir("");
        Resources::ClearCache();
        Prefab::ClearCache();
    }

    // Popups/<name>: the shipped template with its popup component replaced by `type` (the
    // template's fields kept) and `fields` written over it.
    void WritePopup(const std::string& name, const std::string& type, const Json& fields = Json::object()) {
        // Works on a copy, because one test writes several popups from the same template_.
        Json j = template_;
        for (auto& c : j["components"])
            if (c.value("type", "") == "BasePopup") {
                c["type"] = type;
                // Only the probes reflect a closeButton field; a plain BasePopup must not be given
                // one.
                if (type != "BasePopup") c["closeButton"] = "Panel/CloseButton";
                // Applied last, so a caller can override anything set above. A null value is
                // written as null over the template's binding, which is how tests take away
                // maskCloseButton, bgScale or canvasGroup.
                for (auto& [k, v] : fields.items()) c[k] = v;
            }
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a popup is created from it. Use a name no shipped popup has: the stream would follow the
        // link and write into the source tree.
        std::ofstream(root_ / "Popups" / (name + ".json")) << j.dump(2);
    }

    // The manager as the gameplay scene has it: a screen-space canvas above the home UI.
    GameObject* MakeManager(const Json& children = Json::array()) {
        // Popups passed as children are part of the same instantiation, so they already sit under
        // the manager when it first looks.
        manager = Prefab::InstantiateJson(Json{
            {"name", "PopupManager"},
            {"rect", Json::object()},
            {"components", Json::array({Json{{"type", "Canvas"}, {"sortingOrder", 10}},
                                        Json{{"type", "CanvasScaler"}, {"referenceResolution", {1080, 1920}}},
                                        Json{{"type", "PopupManager"}}})},
            {"children", children}});
        return manager;
    }

    // Names in sibling order, bottom first and top last. Inactive children are listed as well, so
    // hidden popups still show their place.
    static Names ChildNames(const GameObject* go) {
        Names out;
        for (Transform* c : go->transform()->children()) out.push_back(c->gameObject()->name);
        return out;
    }
    // Gives null when the path leads nowhere; the helpers below use the result unchecked and so
    // need the child to exist.
    static GameObject* Child(const GameObject* go, const std::string& path) {
        Transform* t = go->transform()->Find(path);
        return t ? t->gameObject() : nullptr;
    }
    static float PanelScale(const GameObject* popup) {
        return Child(popup, "Panel")->transform()->localScale().x;
    }
    // Valid only for the popup that holds the mask at the moment, since a single mask moves from
    // popup to popup.
    static float MaskAlpha(const GameObject* popup) {
        return Child(popup, "Mask")->GetComponent<Image>()->color.a;
    }
    static float GroupAlpha(const GameObject* popup) { return popup->GetComponent<CanvasGroup>()->alpha; }


    // Set by MakeManager and not owned here; null until a test calls it.
    GameObject* manager = nullptr;

private:
    fs::path root_;
    // The parsed shipped template, read once in SetUp and left unchanged afterwards.
    Json template_;
};

TEST_F(PopupTest, EachPopupIsCreatedOnceThenReusedAndBroughtBackOnTop) {
    WritePopup("UIProbeA", "UIProbeA");
    WritePopup("UIProbeB", "UIProbeB");
    MakeManager();

    UIProbeA::Show();
    // Long enough for the show animation, which other tests find finished after 0.55 s.
    RunFor(0.6);
    GameObject* a = UIProbeA::Instance->gameObject();
    EXPECT_EQ(a->transform()->parent(), manager->transform());
    UIProbeB::Show();
    RunFor(0.6);
    EXPECT_EQ(ChildNames(manager), (Names{"UIProbeA", "UIProbeB"}));

    // Asking again returns the same object, moved on top.
    EXPECT_EQ(PopupManager::Instance()->CreatePopup("UIProbeA"), a);
    EXPECT_EQ(ChildNames(manager), (Names{"UIProbeB", "UIProbeA"}));

    UIProbeA::Dismiss();
    // Dismiss clears Instance at once, while the object stays active until its hide animation has
    // run.
    EXPECT_FALSE(UIProbeA::Instance);
    RunFor(0.6);
    EXPECT_FALSE(a->activeSelf());
    UIProbeA::Show();
    EXPECT_EQ(UIProbeA::Instance->gameObject(), a);
    EXPECT_TRUE(a->activeSelf());
    // Passing true counts inactive objects too, so a hidden duplicate would be caught.
    EXPECT_EQ(world->FindObjectsOfType<UIProbeA>(true).size(), 1u);
    // One init for each of the two Show calls; the bare CreatePopup between them adds none.
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "UIProbeA:init"), 2);

    // A destroyed popup is replaced by a fresh one, with fresh masks.
    const int oldId = a->GetInstanceID();
    engine::Destroy(a);
    // Gives the destroy a frame to take effect before the manager is asked for the same name.
    RunFrames(1);
    GameObject* fresh = PopupManager::Instance()->CreatePopup("UIProbeA");
    // Compares ids, not pointers, because a new object may be given the freed address.
    EXPECT_NE(fresh->GetInstanceID(), oldId);
    // CreatePopup alone already places the masks; neither Show nor Init has run on this object.
    EXPECT_EQ(ChildNames(fresh)[0], "MaskClose");
    EXPECT_EQ(ChildNames(fresh)[1], "Mask");
}

TEST_F(PopupTest, PopupsPlacedUnderTheManagerAreRegisteredHiddenAndShownInPlace) {
    // No template file exists for it: showing must use the object already there.
    MakeManager(Json::array(
        {Json{{"name", "UIProbeA"},
              {"rect", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}}},
              {"components", Json::array({Json{{"type", "UIProbeA"}, {"popupType", "PANEL"}}})}}}));
    GameObject* placed = Child(manager, "UIProbeA");
    // Checked without running a frame: the manager hides placed popups as it is set up.
    EXPECT_FALSE(placed->activeSelf());
    UIProbeA::Show();
    EXPECT_EQ(UIProbeA::Instance->gameObject(), placed);
    EXPECT_TRUE(placed->activeSelf());
    // The content gives this object no children, so any name listed here would be a mask put in by
    // the manager.
    EXPECT_EQ(ChildNames(placed), Names{}) << "a panel takes no mask";
}

TEST_F(PopupTest, ShowAndHideAnimationsRunOnGameOrRealTimeAsSet) {
    struct Case {
        const char* name;
        bool setUpdateTween;
        float timeScale;
        bool plays;
    };
    // The popup animates if it uses real time or game time is running: false with scale 1 plays,
    // true with scale 0 plays, false with scale 0 does not.
    const Case cases[] = {
        {"GameTime", false, 1, true},
        {"RealTimeWhilePaused", true, 0, true},
        {"GameTimeWhilePaused", false, 0, false},
    };
    MakeManager();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WritePopup(c.name, "BasePopup", {{"setUpdateTween", c.setUpdateTween}});
        // Set before the popup exists, so creation and Init already happen under the case's clock.
        Time::setTimeScale(c.timeScale);
        GameObject* go = PopupManager::Instance()->CreatePopup(c.name);
        auto* popup = go->GetComponent<BasePopup>();
        popup->Init();
        // Init puts the popup into its starting pose itself; no frame has run yet.
        EXPECT_FLOAT_EQ(PanelScale(go), 0.25f);
        EXPECT_FLOAT_EQ(GroupAlpha(go), 0);

        RunFor(0.55);
        EXPECT_NEAR(PanelScale(go), c.plays ? 1 : 0.25f, 1e-4);
        EXPECT_NEAR(GroupAlpha(go), c.plays ? 1 : 0, 1e-4);
        EXPECT_NEAR(popup->AlphaValue(), GroupAlpha(go), 1e-6);
        // The mask fades on game time whatever the popup does.
        EXPECT_NEAR(MaskAlpha(go), c.timeScale > 0 ? 0.5f : 0, 1e-4);

        int closed = 0;
        // The callback holds references to closed and go. Both must live until the hide completes,
        // which for the paused case is only after the clock restarts below.
        popup->Hide([&] {
            ++closed;
            EXPECT_FALSE(go->activeSelf()) << "deactivated before the callback";
        });
        RunFor(0.55);
        // With game time held the hide has not completed, so the popup is still active and the
        // callback has not been called.
        EXPECT_EQ(closed, c.plays ? 1 : 0);
        EXPECT_EQ(go->activeSelf(), !c.plays);
        if (c.plays) {
            EXPECT_NEAR(PanelScale(go), 0, 1e-4);
            EXPECT_NEAR(GroupAlpha(go), 0, 1e-4);
        }
        // A held hide finishes once game time runs again.
        Time::setTimeScale(1);
        // For the two cases already closed, this extra time also shows that the callback does not
        // come a second time.
        RunFor(0.55);
        EXPECT_EQ(closed, 1);
        EXPECT_FALSE(popup->OnClose) << "the completion action is held only while finishing";
    }
}

TEST_F(PopupTest, MaskAndCatcherStayBehindTheModalPopupOnTop) {
    WritePopup("UIProbeA", "UIProbeA");
    WritePopup("UIProbeB", "UIProbeB");
    WritePopup("UIProbeSupport", "UIProbeSupport", {{"popupType", "PANEL_SUPPORT"}});
    MakeManager();

    // The only modal popup keeps them when it hides, and they vanish with it.
    UIProbeA::Show();
    RunFor(0.6);
    GameObject* a = UIProbeA::Instance->gameObject();
    EXPECT_EQ(ChildNames(a), (Names{"MaskClose", "Mask", "Panel"}));
    EXPECT_NEAR(MaskAlpha(a), 0.5f, 1e-4);
    // The catcher is fully transparent yet still receives taps; only Mask is visible.
    EXPECT_EQ(Child(a, "MaskClose")->GetComponent<Image>()->color.a, 0);
    // Kept to prove further down that the very same object ends up under B.
    GameObject* mask = Child(a, "Mask");
    UIProbeA::Dismiss();
    RunFor(0.6);
    // With no other modal popup to go to, the masks stay as children and become inactive through
    // their parent.
    EXPECT_EQ(mask->transform()->parent(), a->transform());
    EXPECT_FALSE(mask->activeInHierarchy());

    // A, a support panel over it, then B on top: the masks go to B only.
    UIProbeA::Show();
    UIProbeSupport::Show();
    UIProbeB::Show();
    RunFor(0.6);
    GameObject* support = UIProbeSupport::Instance->gameObject();
    GameObject* b = UIProbeB::Instance->gameObject();
    EXPECT_EQ(ChildNames(support), Names{"Panel"});
    EXPECT_EQ(ChildNames(a), Names{"Panel"});
    EXPECT_EQ(ChildNames(b), (Names{"MaskClose", "Mask", "Panel"}));
    EXPECT_EQ(Child(b, "Mask"), mask) << "one mask travels between popups";

    // Hiding B reorders at once: B to the bottom, the masks behind A, and A (not the support
    // panel above it) gets the focus.
    Journal().clear();
    UIProbeB::Dismiss();
    // No frame has run since Dismiss: order, masks and focus change immediately, while B itself is
    // still fading out below.
    EXPECT_EQ(ChildNames(manager), (Names{"UIProbeB", "UIProbeA", "UIProbeSupport"}));
    EXPECT_EQ(ChildNames(a), (Names{"MaskClose", "Mask", "Panel"}));
    EXPECT_EQ(Journal(), Names{"UIProbeA:focus"});
    RunFor(0.6);
    EXPECT_FALSE(b->activeSelf());
    // The mask left B before B was deactivated, so it stays visible behind A.
    EXPECT_TRUE(mask->activeInHierarchy());

    // A hiding support panel leaves the masks where they are.
    UIProbeSupport::Dismiss();
    EXPECT_EQ(ChildNames(manager), (Names{"UIProbeSupport", "UIProbeB", "UIProbeA"}));
    EXPECT_EQ(ChildNames(a), (Names{"MaskClose", "Mask", "Panel"}));
    // Hiding the support panel reorders as well, and A, the topmost modal popup, is given the
    // focus a second time.
    EXPECT_EQ(Journal(), (Names{"UIProbeA:focus", "UIProbeA:focus"}));
}

TEST_F(PopupTest, TapsBesideThePanelOrOnTheCloseButtonHideTheTopPopup) {
    // The home screen below: a button over the whole screen.
    GameObject* home = Prefab::InstantiateJson(Json{
        {"name", "Home"},
        {"rect", Json::object()},
        {"components", Json::array({Json{{"type", "Canvas"}, {"sortingOrder", 0}}})},
        {"children",
         Json::array(
             {Json{{"name", "Play"},
                   {"rect", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}}},
                   {"components", Json::array({Json{{"$type", "Image"}}, Json{{"type", "Button"}}})}}})}});
    // Stays at zero as long as no tap gets through to the screen below.
    int homeTaps = 0;
    Child(home, "Play")->GetComponent<Button>()->onClick.AddListener([&] { ++homeTaps; });
    WritePopup("UIProbeA", "UIProbeA");
    WritePopup("UIProbeB", "UIProbeB", {{"maskCloseButton", nullptr}});  // taps beside it are only blocked
    MakeManager();
    // In screen pixels: at half scale this is 60, 60 on the canvas, well beside the panel.
    const Vector2 corner(30, 30);

    UIProbeA::Show();
    UIProbeB::Show();
    RunFor(0.6);
    GameObject* a = UIProbeA::Instance->gameObject();
    GameObject* b = UIProbeB::Instance->gameObject();

    Tap(corner);
    // The panel lies over the catcher, so a tap on it must not count as a tap beside it.
    Tap(ScreenCentre(Child(b, "Panel")));
    RunFor(0.6);
    EXPECT_TRUE(b->activeSelf()) << "neither the catcher without a button nor the panel closes B";
    Tap(ScreenCentre(Child(b, "Panel/CloseButton")));
    RunFor(0.6);
    EXPECT_FALSE(b->activeSelf());
    EXPECT_TRUE(a->activeSelf());

    // A button of the template that the probe does not listen to; it takes the tap and leaves A
    // open.
    Tap(ScreenCentre(Child(a, "Panel/OkButton")));
    RunFor(0.6);
    EXPECT_TRUE(a->activeSelf());
    Tap(corner);
    RunFor(0.6);
    EXPECT_FALSE(a->activeSelf());
    // "UIProbeA:close" is noted only by the close button's click handler, so the tap on the
    // catcher worked by raising that click. The last entry shows that focus goes to the next modal
    // popup in order even when it is hidden: with A moved to the bottom, B is on top again.
    EXPECT_EQ(Journal(), (Names{"UIProbeA:init", "UIProbeB:init", "UIProbeB:close", "UIProbeA:focus",
                                "UIProbeA:close", "UIProbeB:focus"}));
    EXPECT_EQ(homeTaps, 0) << "the popups took every tap";

    // Both popups are inactive now, and the catcher with them, so the same spot reaches the home
    // button.
    Tap(corner);
    EXPECT_EQ(homeTaps, 1);
}

TEST_F(PopupTest, PopupWithoutPanelShowsAndHidesAtOnceStillReordering) {
    WritePopup("UIProbeA", "UIProbeA");
    WritePopup("Plain", "BasePopup", {{"bgScale", nullptr}, {"canvasGroup", nullptr}});
    MakeManager();
    UIProbeA::Show();
    GameObject* a = UIProbeA::Instance->gameObject();
    GameObject* plain = PopupManager::Instance()->CreatePopup("Plain");
    auto* popup = plain->GetComponent<BasePopup>();
    popup->Init();
    // The helpers read the template's own CanvasGroup and Panel, which remain but are no longer
    // bound; untouched values mean no animation started.
    EXPECT_EQ(GroupAlpha(plain), 1);
    EXPECT_EQ(PanelScale(plain), 1);
    EXPECT_EQ(ChildNames(plain)[1], "Mask");

    int closed = 0;
    popup->Hide([&] { ++closed; });
    // No frames run anywhere in this test: without a panel to animate, the callback comes within
    // the Hide call.
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(plain->activeSelf());
    EXPECT_EQ(ChildNames(manager), (Names{"Plain", "UIProbeA"}));
    EXPECT_EQ(ChildNames(a), (Names{"MaskClose", "Mask", "Panel"}));
}

TEST_F(PopupTest, MisuseAndMissingTemplatesAreClearErrors) {
    // Returns the exception's text. A call that throws nothing gives no matching text, so the
    // HasSubstr check then fails.
    auto thrown = [](auto&& fn) -> std::string {
        try {
            fn();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "";
    };
    WritePopup("UIProbeA", "BasePopup");  // the template carries the wrong class
    // No manager exists yet, and that is reported before the wrong class in the template can
    // matter.
    EXPECT_THAT(thrown([] { UIProbeA::Show(); }), HasSubstr("put a PopupManager in the scene"));

    MakeManager();
    EXPECT_THAT(thrown([] { PopupManager::Instance()->CreatePopup("UINoSuchPopup"); }),
                HasSubstr("no popup template \"Popups/UINoSuchPopup\""));
    // With a manager the template is found and instantiated, and the missing component is the
    // error.
    EXPECT_THAT(thrown([] { UIProbeA::Show(); }), HasSubstr("the popup template has no UIProbeA"));
    // A failed Show must not leave Instance set.
    EXPECT_FALSE(UIProbeA::Instance);
}

TEST_F(PopupTest, MaskFollowsTheOpacityEventOnlyWhileActive) {
    WritePopup("UIProbeA", "UIProbeA");
    MakeManager();
    UIProbeA::Show();
    RunFor(0.4);
    auto& event = Server::Get<OnOpacityMaskChanged>();
    // The count covers every subscriber, so this also shows that the mask is the sole listener
    // while a popup is open.
    EXPECT_EQ(event.ListenerCount(), 1);
    GameObject* mask = Child(UIProbeA::Instance->gameObject(), "Mask");
    Image* img = mask->GetComponent<Image>();
    event.Dispatch(false);
    // Applied within Dispatch, with no fade and no frame in between.
    EXPECT_EQ(img->color, Color(0, 0, 0, 0));
    event.Dispatch(true);
    // The event restores 128/255, about 0.502, whereas the show fade ends at 0.5; the two values
    // are distinct, and the tolerance of 1e-4 used elsewhere tells them apart.
    EXPECT_EQ(img->color, Color(0, 0, 0, 128 / 255.0f)) << "the template's own colour";

    UIProbeA::Dismiss();
    RunFor(0.6);
    // Hiding deactivates the mask, which unsubscribes it, so the dispatch below leaves its colour
    // alone.
    EXPECT_EQ(event.ListenerCount(), 0);
    event.Dispatch(false);
    EXPECT_EQ(img->color.a, 128 / 255.0f);
}

TEST_F(PopupTest, DelayedCallbacksWaitOnTheirOwnClock) {
    WritePopup("Plain", "BasePopup");
    MakeManager();
    auto* popup = PopupManager::Instance()->CreatePopup("Plain")->GetComponent<BasePopup>();
    bool game = false, real = false, endOfFrame = false;
    // Paused before the coroutines start, so the game-time delay gains nothing until the last
    // checkpoint.
    Time::setTimeScale(0);
    popup->StartCoroutine(popup->DelayCallback(0.3f, [&] { game = true; }));
    popup->StartCoroutine(popup->DelayCallbackRealTime(0.3f, [&] { real = true; }));
    popup->StartCoroutine(popup->DelayCallbackEndOfFrame([&] { endOfFrame = true; }));
    popup->StartCoroutine(popup->DelayCallback(0, nullptr));  // no callback: nothing to call

    struct Checkpoint {
        double runFor;
        float timeScale;
        bool game, real, endOfFrame;
    };
    // Steps add up. After 1/60 s only the end-of-frame callback has come; about 0.37 s of real
    // time passes the 0.3 s delay; another paused second changes nothing; then 0.35 s at scale 1
    // releases the game-time one.
    const Checkpoint checkpoints[] = {
        {1.0 / 60, 0, false, false, true},
        {0.35, 0, false, true, true},
        {1.0, 0, false, true, true},
        {0.35, 1, true, true, true},
    };
    for (const Checkpoint& c : checkpoints) {
        Time::setTimeScale(c.timeScale);
        RunFor(c.runFor);
        EXPECT_EQ(game, c.game);
        EXPECT_EQ(real, c.real);
        EXPECT_EQ(endOfFrame, c.endOfFrame);
    }
}

}  // namespace
