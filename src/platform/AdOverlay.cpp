#include "platform/AdOverlay.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace platform {

// The cast is unchecked: `go` must carry a RectTransform, which the helpers below rely on
// CreateUIObject to provide.
engine::RectTransform* OverlayRect(engine::GameObject* go) {
    return static_cast<engine::RectTransform*>(go->transform());
}

engine::GameObject* CreateAdOverlay(const char* name, int sortingOrder) {
    engine::GameObject* root = engine::CreateUIObject(name);
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->sortingLayerName = "Top";
    canvas->sortingOrder = sortingOrder;
    engine::DontDestroyOnLoad(root);
    return root;
}

engine::Image* AddAdBottomStrip(engine::GameObject* parent, const char* name, float height) {
    engine::GameObject* go = engine::CreateUIObject(name, parent->transform());
    engine::RectTransform* rt = OverlayRect(go);
    // Anchored to both bottom corners with a zero width delta, the strip stays as wide as its
    // parent, and the pivot on its lower edge makes it grow upwards: under a 1080-wide parent, a
    // height of 150 covers 1080 x 150.
    rt->setAnchorMin({0, 0});
    rt->setAnchorMax({1, 0});
    rt->setPivot({0.5f, 0});
    rt->setSizeDelta({0, height});
    rt->setAnchoredPosition({0, 0});
    auto* image = go->AddComponent<engine::Image>();
    image->raycastTarget = false;
    go->SetActive(false);
    return image;
}

engine::Text* AddAdLabel(engine::GameObject* parent, const char* name, const std::string& text, float size,
                         engine::Vector2 pos, engine::Vector2 box, engine::Color colour) {
    engine::GameObject* go = engine::CreateUIObject(name, parent->transform());
    OverlayRect(go)->setSizeDelta(box);
    OverlayRect(go)->setAnchoredPosition(pos);
    auto* t = go->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = size;
    t->alignment = engine::TextAnchor::MiddleCenter;
    t->raycastTarget = false;
    t->color = colour;
    return t;
}

engine::Button* AddAdButton(engine::GameObject* parent, const char* name, const std::string& label,
                            float labelSize, engine::Vector2 box, std::function<void()> onClick) {
    engine::GameObject* go = engine::CreateUIObject(name, parent->transform());
    OverlayRect(go)->setSizeDelta(box);
    go->AddComponent<engine::Image>()->color = engine::Color(0.92f, 0.92f, 0.92f, 1);
    auto* button = go->AddComponent<engine::Button>();
    button->onClick.AddListener(std::move(onClick));
    // The label fills the button's whole box, but it takes no raycasts, so a tap on the words
    // lands on the button's image.
    AddAdLabel(go, "Label", label, labelSize, {0, 0}, box, engine::Color::Black());
    return button;
}

}  // namespace platform
