#pragma once
// The single popup container. It creates popups by name from the templates "Popups/<name>",
// keeps one object per name (hidden popups are deactivated and reused, never destroyed), and
// moves the shared dimming mask ("Popups/Mask") and close-catcher ("Popups/MaskClose") behind
// whichever modal popup is on top. Draw order is sibling order: the last child is on top.
//
// It sits in the scene on a screen-space canvas above the home UI; Instance() is set when it
// is created and must exist before any popup is shown or hidden.
#include <functional>
#include <map>
#include <string>

#include "engine/content/Reflection.h"
#include "engine/core/GameObject.h"
#include "ui/Popups/BaseManager.h"
#include "ui/Popups/BasePopup.h"
#include "ui/Popups/PopupType.h"

namespace Merrox::Framework {

class PopupManager : public BaseManager {
    ENGINE_COMPONENT(PopupManager)
public:
    // Null until a manager is created; throws from RequireInstance.
    static PopupManager* Instance();
    // The manager, or a std::logic_error saying it is missing from the scene.
    static PopupManager& RequireInstance();

    // The popup object registered under popupName, moved to the top; created from
    // "Popups/<popupName>" under Group when there is none (or it was destroyed). A missing
    // template is a ContentError naming it.
    engine::GameObject* CreatePopup(const std::string& popupName);

    // Put the dimming mask (fading in to half black over 0.3 s of game time) and the
    // transparent close-catcher first among the popup's children, behind its content.
    void ShowMask(engine::Transform* popup);
    void ShowMaskClose(engine::Transform* basePopup);
    engine::GameObject* CreateMaskClose(engine::Transform* basePopup);

    // When a modal popup starts to hide: the close-catcher goes to the back of its parent.
    void OnHidePopup(PopupType popupType);
    // When a popup starts to hide: it goes below every other popup, the masks move behind the
    // modal popup now on top, and the popup that has the focus again is told so.
    void HidePopupComplete(engine::Transform* popup, PopupType popupType);

    // Registers (and deactivates) the popups placed under the manager in advance.
    void GetAllChilds() override;
    void Awake() override;
    void OnDestroy() override;

    // A developer hook: shows the additional-powers popup, once that popup has registered its
    // Show through SetTestPopup.
    void TestPopup();
    static void SetTestPopup(std::function<void()> show);

    static void Reflect(engine::TypeBuilder<PopupManager>& t);

private:
    std::map<std::string, engine::Ref<engine::GameObject>> popupsDict;
    engine::Ref<engine::GameObject> maskRef;
    engine::Ref<engine::GameObject> maskCloseRef;
};

// ---------------------------------------------------------------------------- popup protocol
// The popup component of the object registered under popupName, kept in instance from the
// first call on (until the popup is destroyed).
template <class T>
T& PopupInstance(engine::Ref<T>& instance, const std::string& popupName) {
    if (!instance) {
        engine::GameObject* go = PopupManager::RequireInstance().CreatePopup(popupName);
        T* popup = go->GetComponent<T>();
        if (!popup)
            throw engine::ContentError(
                "Popups/" + popupName, "",
                std::string("the popup template has no ") + T::StaticTypeName() + " on its root object");
        instance = popup;
    }
    return *instance;
}

// A concrete popup's whole Show, for popups with nothing else to do: create if needed,
// activate, Init.
template <class T>
T& ShowPopup(engine::Ref<T>& instance, const std::string& popupName) {
    T& popup = PopupInstance(instance, popupName);
    popup.gameObject()->SetActive(true);
    popup.Init();
    return popup;
}

// A concrete popup's Dismiss: hide with the base animation and clear instance.
template <class T>
void DismissPopup(engine::Ref<T>& instance) {
    if (!instance) return;
    instance->Hide(nullptr);
    instance.reset();
}

}  // namespace Merrox::Framework
