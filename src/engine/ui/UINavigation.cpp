/*
 * Turns keys, pad and stick into focus moves or injected touches. Process first lets a real touch
 * hide the focus, then handles stick, d-pad, Tab and submit, and finally Keep checks that the
 * focus is still on something a tap would reach. Reachable is the shared test: moving, tapping,
 * picking and restoring the focus all depend on it, and it raycasts through the EventSystem.
 * Activation goes through Input::InjectTouch, with one finger id for taps and another for
 * steering. The highlight object is created when the focus is first shown.
 */
#include "engine/ui/UINavigation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
// A focused element covered for less than this (a coin flying over it) keeps the focus.
constexpr double kCoverGrace = 0.15;  // seconds of real time
// With nothing focusable on screen, how often to look again.
constexpr double kPickInterval = 0.2;
// The stick's finger starts here: the middle of the map, between the top bar and the bottom
// buttons (fractions of the screen), and full tilt moves it this far (of the screen's width),
// past the joystick's rim, so it reads as full deflection.
constexpr float kStickSpotX = 0.5f, kStickSpotY = 0.42f;
constexpr float kStickReach = 0.2f;
// An element covering this much of the screen is a tap-catcher (a popup's mask), not a button.
constexpr float kCatcherArea = 0.8f;

// One of the four screen directions nearest to `v`.
Vector2 FourWay(Vector2 v) {
    // A tie goes to the horizontal axis, and a zero vector would come out as left, so callers pass
    // only a non-zero direction. (0.6, -0.8) becomes (0, -1).
    if (std::abs(v.x) >= std::abs(v.y)) return {v.x > 0 ? 1.0f : -1.0f, 0};
    return {0, v.y > 0 ? 1.0f : -1.0f};
}

// Takes the bounding box of the four corners, so a rotated element gets its enclosing rectangle.
// World x and y are used directly as screen pixels, which is why Reachable rejects world-space
// canvases. On false, out is untouched.
bool ScreenRect(const Selectable* s, Rect& out) {
    const auto* rt = dynamic_cast<const RectTransform*>(s->transform());
    if (!rt) return false;
    Vector3 c[4];
    rt->GetWorldCorners(c);
    Vector2 mn(c[0].x, c[0].y), mx = mn;
    for (const Vector3& p : c) {
        mn = glm::min(mn, Vector2(p.x, p.y));
        mx = glm::max(mx, Vector2(p.x, p.y));
    }
    out = Rect::MinMax(mn, mx);
    return true;
}

// Disabled canvases on the way up are passed over. The result is the root canvas, whose render
// mode Reachable checks.
const Canvas* CanvasOf(const GameObject* go) {
    for (const Transform* t = go->transform(); t; t = t->parent())
        if (const auto* c = t->gameObject()->GetComponent<Canvas>(); c && c->isActiveAndEnabled())
            return c->rootCanvas();
    return nullptr;
}

// The frame drawn around the focused element, above every popup and ad.
class FocusHighlight : public Graphic {
    ENGINE_COMPONENT(FocusHighlight)
public:
    // Not owned; EnsureHighlight sets it after adding the component, and Populate draws nothing
    // while it is null.
    UINavigation* navigation = nullptr;

    void Populate(UIDrawContext& ctx) override {
        if (!navigation || !navigation->shown()) return;
        GameObject* go = navigation->selected();
        const Selectable* s = go ? go->GetComponent<Selectable>() : nullptr;
        Rect r;
        if (!s || !ScreenRect(s, r)) return;
        // Sizes follow the shorter screen side: at 540 px one unit is 1 px, at 1080 px it is 2 px.
        const float unit = static_cast<float>(std::min(Screen::width(), Screen::height())) / 540.0f;
        const float gap = 3 * unit, line = 5 * unit, rim = 1.5f * unit;
        // A slow pulse says "this one" without flashing.
        const float pulse = 0.85f + 0.15f * std::sin(static_cast<float>(Time::realtimeSinceStartup()) * 5.0f);
        const Color dark(0.1f, 0.08f, 0, 0.7f);
        // The bands touch without overlapping. At unit 1 they lie 9.5 to 8, 8 to 3 and 3 to 2 px
        // outside the element.
        Frame(ctx, Grow(r, gap + line + rim), rim, dark);
        // The pulse moves the alpha between 0.70 and 1.00, about once every 1.26 seconds.
        Frame(ctx, Grow(r, gap + line), line, Color(1, 0.92f, 0.2f, pulse));
        Frame(ctx, Grow(r, gap), 1 * unit, dark);
    }

private:
    static Rect Grow(const Rect& r, float by) { return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by}; }
    // A band `width` wide inside `outer`'s edge.
    static void Frame(UIDrawContext& ctx, const Rect& outer, float width, const Color& c) {
        auto quad = [&](Vector2 a, Vector2 b) {
            ctx.AddScreenTriangle(a, {b.x, a.y}, b, c, c, c);
            ctx.AddScreenTriangle(a, b, {a.x, b.y}, c, c, c);
        };
        // The side bands stop where the top and bottom ones begin; overlapping corners would blend
        // twice and look denser.
        const Vector2 mn = outer.min(), mx = outer.max();
        quad(mn, {mx.x, mn.y + width});                          // bottom
        quad({mn.x, mx.y - width}, mx);                          // top
        quad({mn.x, mn.y + width}, {mn.x + width, mx.y - width});  // left
        quad({mx.x - width, mn.y + width}, {mx.x, mx.y - width});  // right
    }
};
}  // namespace

UINavigation::UINavigation(World& world, EventSystem& events) : world_(world), events_(events) {}

GameObject* UINavigation::selected() const {
    return selected_.get();
}

// ============================================================================ the frame's work
void UINavigation::Process() {
    InputSystem& in = world_.System<InputSystem>();
    // Unscaled time keeps key repeat and the cover delay running at the same pace when game time
    // is slowed or paused.
    const double now = world_.time().unscaledTime;
    // A finger of the player's own (or the mouse) takes over from the keys.
    for (int i = 0, n = in.TouchCount(); i < n; ++i) {
        const Touch t = in.GetTouch(i);
        // The two injected finger ids are excluded, since otherwise the focus's own tap would hide
        // it.
        if (t.phase == TouchPhase::Began && t.fingerId != kTapFinger && t.fingerId != kStickFinger) Hide();
    }
    UpdateStick(in, now);
    UpdateDpad(in, now);
    if (in.KeyDown(KeyCode::Tab)) Next(in.Key(KeyCode::LeftShift) || in.Key(KeyCode::RightShift));
    UpdateSubmit(in);
    // Runs last so that it judges the focus after this frame's touches and moves.
    if (shown_) Keep(now);
}

void UINavigation::UpdateStick(InputSystem& in, double now) {
    Vector2 tilt = in.PadStick();
    if (arrowKeys) {
        // Held arrow keys win over the pad: a digital stick at full tilt.
        const Vector2 keys(static_cast<float>(in.Key(KeyCode::RightArrow) - in.Key(KeyCode::LeftArrow)),
                           static_cast<float>(in.Key(KeyCode::UpArrow) - in.Key(KeyCode::DownArrow)));
        // Normalising gives a diagonal length 1 rather than 1.41. Opposite keys cancel to zero,
        // which must not be normalised and leaves the pad's tilt in force.
        if (keys != Vector2(0, 0)) tilt = glm::normalize(keys);
    }
    const float amount = glm::length(tilt);
    // The choice between steering and moving the focus is made when the stick leaves Idle and
    // holds until it is let go, even if a popup opens meanwhile. The gap between stickPress and
    // stickRelease stops flicker: with the defaults, a tilt of 0.2 starts nothing but also ends
    // nothing.
    switch (stick_) {
        case Stick::Idle: {
            if (amount <= stickPress) return;
            const Vector2 screen(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
            stickAnchor_ = {screen.x * kStickSpotX, screen.y * kStickSpotY};
            if (OnMap(stickAnchor_)) {
                stickAt_ = stickAnchor_;
                // The finger lands on the anchor itself, without the tilt, which follows as a
                // Moved on the next call.
                Input::InjectTouch(kStickFinger, TouchPhase::Began, stickAt_);
                stick_ = Stick::Steering;
            } else {
                stick_ = Stick::Navigating;
                stickDir_ = FourWay(tilt);
                stickRepeat_ = now + repeatDelay;
                Move(stickDir_);
            }
            return;
        }
        case Stick::Steering: {
            // The width scales both axes, so equal tilts travel equally far in any direction. On a
            // screen 1000 px wide, full tilt is 200 px from the anchor.
            const Vector2 at = stickAnchor_ + tilt * (kStickReach * static_cast<float>(Screen::width()));
            if (amount < stickRelease) {
                // Ends at the last position sent, so letting go adds no jump back towards the
                // anchor.
                Input::InjectTouch(kStickFinger, TouchPhase::Ended, stickAt_);
                stick_ = Stick::Idle;
            } else if (at != stickAt_) {
                stickAt_ = at;
                Input::InjectTouch(kStickFinger, TouchPhase::Moved, stickAt_);
            }
            return;
        }
        case Stick::Navigating: {
            if (amount < stickRelease) {
                stick_ = Stick::Idle;
                return;
            }
            const Vector2 dir = FourWay(tilt);
            if (dir != stickDir_) {
                stickDir_ = dir;
                stickRepeat_ = now + repeatDelay;
                Move(dir);
            } else if (now >= stickRepeat_) {
                // Counted from now, so a long frame causes one step and not a burst. With the
                // defaults, a direction held from 0 s steps at about 0, 0.45, 0.63 and 0.81 s.
                stickRepeat_ = now + repeatInterval;
                Move(dir);
            }
            return;
        }
    }
}

void UINavigation::UpdateDpad(InputSystem& in, double now) {
    const Vector2 held(static_cast<float>(in.Key(KeyCode::PadRight) - in.Key(KeyCode::PadLeft)),
                       static_cast<float>(in.Key(KeyCode::PadUp) - in.Key(KeyCode::PadDown)));
    if (held == Vector2(0, 0)) {
        // Clearing the direction makes a new press of the same key move at once instead of waiting
        // for the repeat time.
        dpadDir_ = {0, 0};
        return;
    }
    // With right and up held together the tie goes to right.
    const Vector2 dir = FourWay(held);
    if (dir != dpadDir_) {
        dpadDir_ = dir;
        dpadRepeat_ = now + repeatDelay;
        Move(dir);
    } else if (now >= dpadRepeat_) {
        dpadRepeat_ = now + repeatInterval;
        Move(dir);
    }
}

void UINavigation::UpdateSubmit(InputSystem& in) {
    static constexpr KeyCode kSubmit[] = {KeyCode::Return, KeyCode::Space, KeyCode::JoystickButton0};
    bool pressed = false, held = false;
    for (KeyCode k : kSubmit) {
        pressed = pressed || in.KeyDown(k);
        held = held || in.Key(k);
    }
    // The tap lasts until all submit keys are up and ends where it began, even if the focus has
    // moved or been hidden since. A press and release within one frame still gives a Began now and
    // an Ended on the next call.
    if (tapDown_ && !held) {
        Input::InjectTouch(kTapFinger, TouchPhase::Ended, tapAt_);
        tapDown_ = false;
    }
    if (!pressed || tapDown_) return;
    // The first press only shows where the focus is.
    if (!shown_) {
        Show();
        return;
    }
    Selectable* s = selected_ ? selected_->GetComponent<Selectable>() : nullptr;
    Rect r;
    // During the cover delay the focused element can be out of reach; a tap then would land on
    // whatever covers it.
    if (!s || !Reachable(s, &r)) return;
    tapAt_ = r.center();
    tapDown_ = true;
    Input::InjectTouch(kTapFinger, TouchPhase::Began, tapAt_);
}

// ============================================================================ focus
void UINavigation::Focus(GameObject* go) {
    // Refocusing the same object does nothing, so SetFocused is called only on a real change and a
    // running cover delay is not reset.
    if (selected_.get() == go) return;
    if (GameObject* old = selected_.get())
        if (auto* s = old->GetComponent<Selectable>()) s->SetFocused(false);
    selected_ = go;
    lostAt_ = -1;
    if (go)
        if (auto* s = go->GetComponent<Selectable>()) s->SetFocused(true);
}

void UINavigation::Select(GameObject* go) {
    // With null, shown_ is left alone, so while the focus is shown a later Keep can pick another
    // element.
    Focus(go);
    if (go) {
        shown_ = true;
        EnsureHighlight();
    }
}

void UINavigation::Show() {
    shown_ = true;
    // Lets Keep look for an element at once instead of waiting out the pick interval.
    nextPick_ = 0;
    EnsureHighlight();
    Keep(world_.time().unscaledTime);
}

void UINavigation::Hide() {
    shown_ = false;
    Focus(nullptr);
    // Forgets the covered elements too, so the next Show starts from a fresh pick. A tap or
    // steering finger still down is not touched here and ends through its own update.
    covered_.clear();
}

bool UINavigation::Move(Vector2 direction) {
    Selectable* current = selected_ ? selected_->GetComponent<Selectable>() : nullptr;
    Rect from;
    // When the focus is hidden or out of reach, the press only brings it back and takes no step.
    if (!shown_ || !current || !Reachable(current, &from)) {
        Show();
        return selected_.get() != nullptr;
    }
    std::vector<Selectable*> all;
    Candidates(all);
    const Vector2 d = glm::normalize(direction);
    Selectable* best = nullptr;
    float bestScore = 0;
    for (Selectable* s : all) {
        if (s == current) continue;
        Rect r;
        // The result needs no check, as Candidates lists only elements whose rectangle was found.
        ScreenRect(s, r);
        const Vector2 off = r.center() - from.center();
        const float along = glm::dot(off, d);
        // Within 45 degrees of the direction: a button below and to the right is not "right".
        const float aside = std::abs(off.x * d.y - off.y * d.x);
        // Requiring more than one pixel forward rules out elements behind or at the same centre,
        // and keeps the divisor below from being zero.
        if (along <= 1 || aside > along) continue;
        // Near and in line beats far or askew.
        const float score = along / glm::dot(off, off);
        if (score > bestScore) {
            bestScore = score;
            best = s;
        }
    }
    if (!best) return false;
    Select(best->gameObject());
    return true;
}

bool UINavigation::Next(bool backwards) {
    Selectable* current = selected_ ? selected_->GetComponent<Selectable>() : nullptr;
    if (!shown_ || !current || !Reachable(current)) {
        Show();
        return selected_.get() != nullptr;
    }
    std::vector<Selectable*> all;
    Candidates(all);
    auto it = std::find(all.begin(), all.end(), current);
    if (all.size() < 2 || it == all.end()) return false;
    const size_t i = static_cast<size_t>(it - all.begin());
    const size_t n = all.size();
    // Adding n - 1 steps back without the unsigned index going below zero: from 0 of 4 it gives 3.
    Select(all[backwards ? (i + n - 1) % n : (i + 1) % n]->gameObject());
    return true;
}

void UINavigation::Keep(double now) {
    if (GameObject* go = selected_.get()) {
        auto* s = go->GetComponent<Selectable>();
        if (s && Reachable(s)) {
            lostAt_ = -1;
            return;
        }
        // An object that was deactivated skips the delay and is not remembered. One that is active
        // but covered or not interactable gets both.
        if (s && go->activeInHierarchy()) {
            if (lostAt_ < 0) lostAt_ = now;
            // Lost at 10.00 s, it still has the focus at 10.10 s and gives it up at 10.16 s.
            if (now - lostAt_ < kCoverGrace) return;
            // Covered, not gone: it has the focus back once the cover goes.
            std::erase_if(covered_, [&](const Ref<GameObject>& r) { return r.get() == go; });
            // The earlier entry was removed first, so each object is listed once and the latest is
            // at the back.
            covered_.emplace_back(go);
        }
        Focus(nullptr);
        nextPick_ = 0;
    }
    // Reached only with nothing focused. A look can cost a raycast per selectable, so failed looks
    // are spaced out.
    if (now < nextPick_) return;
    nextPick_ = now + kPickInterval;
    // The element covered last that a tap reaches again.
    for (size_t i = covered_.size(); i-- > 0;) {
        GameObject* go = covered_[i].get();
        auto* s = go ? go->GetComponent<Selectable>() : nullptr;
        if (!s || !go->activeInHierarchy()) {
            covered_.erase(covered_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (Reachable(s)) {
            // Later entries were just found out of reach and go too. With A, B, C covered and B
            // the first to be reachable from the back, only A stays.
            covered_.erase(covered_.begin() + static_cast<std::ptrdiff_t>(i), covered_.end());
            Focus(go);
            return;
        }
    }
    if (Selectable* s = PickFresh()) Focus(s->gameObject());
}

Selectable* UINavigation::PickFresh() {
    std::vector<Selectable*> all;
    Candidates(all);
    const Vector2 centre(Screen::width() * 0.5f, Screen::height() * 0.5f);
    // Squared distance is enough for comparing. Ties keep the first in reading order, and no
    // candidates gives null.
    Selectable* best = nullptr;
    float bestDistance = 0;
    for (Selectable* s : all) {
        Rect r;
        ScreenRect(s, r);
        const Vector2 off = r.center() - centre;
        const float distance = glm::dot(off, off);
        if (!best || distance < bestDistance) {
            best = s;
            bestDistance = distance;
        }
    }
    return best;
}

// ============================================================================ what can be focused
bool UINavigation::Reachable(const Selectable* s, Rect* screen) {
    // Cheap checks come first and the raycast last, since this runs for every selectable in
    // Candidates.
    if (!s || !s->isActiveAndEnabled() || !s->IsInteractable()) return false;
    const GameObject* go = s->gameObject();
    const Canvas* canvas = CanvasOf(go);
    if (!canvas || canvas->renderMode == RenderMode::WorldSpace) return false;
    if (CanvasGroup::EffectiveAlpha(go) < 0.05f) return false;
    Rect r;
    if (!ScreenRect(s, r) || r.width < 4 || r.height < 4) return false;
    const float sw = static_cast<float>(Screen::width()), sh = static_cast<float>(Screen::height());
    const Vector2 c = r.center();
    if (c.x <= 0 || c.y <= 0 || c.x >= sw || c.y >= sh) return false;
    // On a 1000 by 500 screen, anything larger than 400,000 square pixels is left out.
    if (r.width * r.height > kCatcherArea * sw * sh) return false;
    std::vector<RaycastResult> hits;
    events_.RaycastAll(c, hits);
    if (hits.empty()) return false;
    GameObject* top = hits.front().gameObject;
    // The topmost hit may be a child such as a label, so what counts is which object handles the
    // click or the press for it; either one being this object is enough.
    if (EventSystem::GetEventHandler<IPointerClickHandler>(top) != go &&
        EventSystem::GetEventHandler<IPointerDownHandler>(top) != go)
        return false;
    // Written only on success, so a caller's rectangle is unchanged when the result is false.
    if (screen) *screen = r;
    return true;
}

void UINavigation::Candidates(std::vector<Selectable*>& out) {
    out.clear();
    struct Entry {
        Selectable* s;
        Rect r;
    };
    std::vector<Entry> found;
    for (Selectable* s : events_.selectables()) {
        Rect r;
        if (Reachable(s, &r)) found.push_back({s, r});
    }
    // Rows top-down: an element whose centre is within half a height of a row's first joins it.
    std::stable_sort(found.begin(), found.end(),
                     [](const Entry& a, const Entry& b) { return a.r.center().y > b.r.center().y; });
    // Each row is measured from its first element, so a slowly descending line of buttons cannot
    // chain into one row. With a first centre at y 500 and height 40, a centre at 485 joins and
    // one at 470 starts the next row.
    for (size_t i = 0; i < found.size();) {
        size_t j = i + 1;
        const float rowY = found[i].r.center().y, tolerance = found[i].r.height * 0.5f;
        while (j < found.size() && rowY - found[j].r.center().y <= tolerance) ++j;
        std::stable_sort(found.begin() + static_cast<std::ptrdiff_t>(i), found.begin() + static_cast<std::ptrdiff_t>(j),
                         [](const Entry& a, const Entry& b) { return a.r.center().x < b.r.center().x; });
        i = j;
    }
    for (const Entry& e : found) out.push_back(e.s);
}

bool UINavigation::OnMap(Vector2 screen) {
    std::vector<RaycastResult> hits;
    events_.RaycastAll(screen, hits);
    // Only the topmost hit counts, so a popup over the spot makes the stick move the focus.
    // Hitting nothing also counts as not on the map.
    return !hits.empty() && hits.front().graphic->raycastBehindUI;
}

void UINavigation::EnsureHighlight() {
    if (highlight_) return;
    GameObject* go = CreateUIObject("FocusHighlight");
    auto* canvas = go->AddComponent<Canvas>();
    canvas->sortingLayerName = "Top";
    canvas->sortingOrder = 32000;  // above the popups and the ad overlays
    auto* frame = go->AddComponent<FocusHighlight>();
    // As a raycast target the frame could become the topmost hit over the focused element, and
    // Reachable would then fail for it.
    frame->raycastTarget = false;
    frame->navigation = this;
    // Keeps the frame across scene loads, so it need not be rebuilt for each scene.
    world_.DontDestroyOnLoad(go);
    highlight_ = go;
}

}  // namespace engine
