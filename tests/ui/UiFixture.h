/*
 * Gives UI tests a known screen and a default canvas, and turns pointer activity into strings that
 * are easy to compare. SetUp creates the canvas, the Make helpers hang objects under it unless
 * given another parent, and Px converts canvas units to the pixels that touches and ray-casts
 * take. Recorders write to the shared journal and buttons to clicks, so both keep the order of
 * events across objects.
 */
#pragma once
// A headless world with a screen-space canvas, helpers to build UI and to tap, and a
// component that records the pointer events it receives.
#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace ui_test {

using namespace engine;

// Appends "<object>:<event>" for every pointer event but drags.
class PointerRecorder : public Component,
                        public IPointerEnterHandler,
                        public IPointerExitHandler,
                        public IPointerDownHandler,
                        public IPointerUpHandler,
                        public IPointerClickHandler {
    ENGINE_COMPONENT(PointerRecorder)
public:
    // Not owned; Record points it at the fixture's vector. While null, events are dropped.
    std::vector<std::string>* journal = nullptr;
    void OnPointerEnter(PointerEventData&) override { Note("enter"); }
    void OnPointerExit(PointerEventData&) override { Note("exit"); }
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerClick(PointerEventData&) override { Note("click"); }
    void Note(const char* what) {
        if (journal) journal->push_back(name() + ":" + what);
    }
};

class UiTest : public testing_support::WorldTest {
protected:
    // The base must run first because MakeCanvas needs its world, and the screen size is set
    // before the canvas exists.
    void SetUp() override {
        WorldTest::SetUp();
        Screen::SetSize(540, 960);
        canvas = MakeCanvas("Canvas");
    }
    void TearDown() override {
        WorldTest::TearDown();
        // The screen size is static state, so a test that changed it would otherwise affect the
        // next one.
        Screen::SetSize(540, 960);
    }

    Canvas* MakeCanvas(const std::string& name, int order = 0, const std::string& layer = "Default",
                       Transform* parent = nullptr) {
        GameObject* go = CreateUIObject(name, parent);
        auto* c = go->AddComponent<Canvas>();
        c->sortingOrder = order;
        c->sortingLayerName = layer;
        // Only a nested canvas needs this for its own order to count instead of its parent's.
        if (parent) c->overrideSorting = true;
        return c;
    }
    // An image centred at `pos` (canvas units from the parent's centre), `size` canvas units.
    Image* MakeImage(const std::string& name, Transform* parent, Vector2 pos = {0, 0},
                     Vector2 size = {200, 200}) {
        // A null parent means the fixture's default canvas, not a root object.
        GameObject* go = CreateUIObject(name, parent ? parent : canvas->transform());
        auto* rt = static_cast<RectTransform*>(go->transform());
        rt->setSizeDelta(size);
        rt->setAnchoredPosition(pos);
        return go->AddComponent<Image>();
    }
    Button* MakeButton(const std::string& name, Transform* parent, Vector2 pos = {0, 0},
                       Vector2 size = {200, 200}) {
        Image* img = MakeImage(name, parent, pos, size);
        auto* b = img->gameObject()->AddComponent<Button>();
        // Each click appends the name, so repeated clicks show up as repeated entries. The
        // listener captures the fixture and must not be invoked after it is gone.
        b->onClick.AddListener([this, name] { clicks.push_back(name); });
        return b;
    }
    PointerRecorder* Record(GameObject* go) {
        auto* r = go->AddComponent<PointerRecorder>();
        r->journal = &journal;
        return r;
    }
    // Screen pixels of a canvas point given from the canvas centre (default screen: half scale).
    static Vector2 Px(Vector2 canvasFromCentre) { return Vector2(270, 480) + canvasFromCentre * 0.5f; }

    // Takes screen pixels, so pass canvas points through Px first.
    void Touch(TouchPhase phase, Vector2 screen, int finger = 0) {
        Input::InjectTouch(finger, phase, screen);
    }
    // Returns the events since the last call. It clears the vector in place, so the recorders'
    // pointers to it stay valid.
    std::vector<std::string> TakeJournal() {
        auto j = journal;
        journal.clear();
        return j;
    }
    // Names of the hit objects, topmost first.
    std::vector<std::string> TopNames(Vector2 screen) {
        std::vector<std::string> out;
        for (auto& r : world->System<EventSystem>().RaycastAll(screen)) out.push_back(r.gameObject->name);
        return out;
    }

    Canvas* canvas = nullptr;
    std::vector<std::string> journal;
    std::vector<std::string> clicks;
};

using Names = std::vector<std::string>;

}  // namespace ui_test
