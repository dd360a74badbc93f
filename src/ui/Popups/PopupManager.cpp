/*
 * Keeps popups in one place and uses sibling order as the record of which is on top. CreatePopup
 * raises a popup, ShowMask and ShowMaskClose attach the two shared objects to it, and on hiding
 * HidePopupComplete lowers it and scans the manager's children to hand on the masks and the focus.
 * Awake has to run before RequireInstance can succeed. Stored references can outlast their
 * objects, so they are tested with Alive before reuse.
 */
#include "ui/Popups/PopupManager.h"

#include <stdexcept>

#include "engine/content/Prefab.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/UITweens.h"

namespace Merrox::Framework {

namespace {
const char* const kMaskPath = "Popups/Mask";
const char* const kMaskClosePath = "Popups/MaskClose";

// The static's initialiser runs on the first call only, so the reset is registered once; a reset
// empties the reference and leaves the static itself in place.
engine::Ref<PopupManager>& InstanceRef() {
    static engine::Ref<PopupManager> ref = [] {
        engine::StaticResets::Register([] { InstanceRef().reset(); });
        return engine::Ref<PopupManager>();
    }();
    return ref;
}

std::function<void()>& TestPopupShow() {
    static std::function<void()> show = [] {
        engine::StaticResets::Register([] { TestPopupShow() = nullptr; });
        return std::function<void()>();
    }();
    return show;
}

bool Alive(const engine::Ref<engine::GameObject>& r) {
    return r && r->IsAlive();
}

engine::Image& ImageOf(engine::GameObject* go, const char* templatePath) {
    auto* img = go->GetComponent<engine::Image>();
    if (!img) throw engine::ContentError(templatePath, "", "the template needs an Image on its root object");
    return *img;
}
}  // namespace

PopupManager* PopupManager::Instance() {
    return InstanceRef().get();
}

PopupManager& PopupManager::RequireInstance() {
    PopupManager* m = Instance();
    if (!m)
        throw std::logic_error(
            "PopupManager.Instance is not set: put a PopupManager in the scene before showing or hiding a "
            "popup");
    return *m;
}

void PopupManager::Reflect(engine::TypeBuilder<PopupManager>& t) {
    t.Inherit<BaseManager>().Method("TestPopup", &PopupManager::TestPopup);
}

void PopupManager::Awake() {
    BaseManager::Awake();
    InstanceRef() = this;
}

void PopupManager::OnDestroy() {
    // A newer manager's Awake may have taken the slot, and destroying the older one must then
    // leave it alone.
    if (InstanceRef().get() == this) InstanceRef().reset();
}

void PopupManager::GetAllChilds() {
    engine::Transform* own = transform();
    // Goes from last to first, and a later write replaces an earlier one: of two popups both named
    // "Shop" at indices 4 and 1, the one at 1 stays registered, while both are deactivated.
    for (int i = own->childCount() - 1; i >= 0; --i) {
        engine::GameObject* child = own->GetChild(i)->gameObject();
        if (!child->GetComponent<BasePopup>()) continue;
        popupsDict[child->name] = child;
        child->SetActive(false);
    }
}

engine::GameObject* PopupManager::CreatePopup(const std::string& popupName) {
    auto it = popupsDict.find(popupName);
    // An entry whose object was destroyed falls through and is overwritten below. The object found
    // is returned without being activated; ShowPopup does that afterwards.
    if (it != popupsDict.end() && Alive(it->second)) {
        it->second->transform()->SetAsLastSibling();
        return it->second.get();
    }
    const std::string path = "Popups/" + popupName;
    if (!engine::Prefab::Exists(path))
        throw engine::ContentError(engine::Resources::FilePath(path), "",
                                   "no popup template \"" + path + "\" for the popup \"" + popupName + "\"");
    engine::Transform* group = Group ? Group.get() : transform();
    engine::GameObject* go = engine::Prefab::Instantiate(path, group);
    popupsDict[popupName] = go;
    return go;
}

void PopupManager::ShowMask(engine::Transform* popup) {
    if (!Alive(maskRef)) maskRef = engine::Prefab::Instantiate(kMaskPath, popup);
    engine::Transform* t = maskRef->transform();
    t->SetParent(popup);
    // A reused mask may come from another popup, so scale and position are set after SetParent, to
    // hold relative to the new parent.
    t->setLocalScale(engine::Vector3(1));
    t->setLocalPosition(engine::Vector3(0));
    engine::Image& img = ImageOf(maskRef.get(), kMaskPath);
    // A reused mask may still carry the alpha of its last showing, so the fade is put back to its
    // transparent start.
    img.color = engine::Color(0, 0, 0, 0);
    engine::DOFade(&img, 0.5f, 0.3f);
    t->SetAsFirstSibling();
}

engine::GameObject* PopupManager::CreateMaskClose(engine::Transform* basePopup) {
    if (!Alive(maskCloseRef)) maskCloseRef = engine::Prefab::Instantiate(kMaskClosePath, basePopup);
    maskCloseRef->transform()->setLocalScale(engine::Vector3(1));
    maskCloseRef->transform()->setLocalPosition(engine::Vector3(0));
    return maskCloseRef.get();
}

void PopupManager::ShowMaskClose(engine::Transform* basePopup) {
    engine::GameObject* catcher = CreateMaskClose(basePopup);
    catcher->transform()->SetParent(basePopup, true);
    ImageOf(catcher, kMaskClosePath).color = engine::Color(0, 0, 0, 0);
    catcher->transform()->SetAsFirstSibling();
}

void PopupManager::OnHidePopup(PopupType popupType) {
    if (popupType != PopupType::POPUP) return;
    if (Alive(maskCloseRef)) maskCloseRef->transform()->SetAsFirstSibling();
}

void PopupManager::HidePopupComplete(engine::Transform* popup, PopupType popupType) {
    if (popupType == PopupType::POPUP && Alive(maskCloseRef)) maskCloseRef->transform()->SetAsFirstSibling();
    popup->SetAsFirstSibling();

    // Top-most first; hidden popups count too. The hiding popup is now first, so it is met
    // last and is the answer when no other modal popup is left.
    BasePopup* focus = nullptr;
    BasePopup* modalTop = nullptr;
    const auto& children = transform()->children();
    // With children A (POPUP), L (PANEL) and P (POPUP), hiding P makes the order P, A, L: the scan
    // gives L the focus, takes A as modalTop and stops. A POPUP also qualifies for focus, so focus
    // is set by the time of the break.
    for (size_t i = children.size(); i-- > 0;) {
        auto* p = children[i]->gameObject()->GetComponent<BasePopup>();
        if (!p) continue;
        if (!focus && p->popupType != PopupType::PANEL_SUPPORT) focus = p;
        if (p->popupType == PopupType::POPUP) {
            modalTop = p;
            break;
        }
    }

    // Hiding a PANEL or PANEL_SUPPORT leaves the masks where they are.
    if (popupType == PopupType::POPUP && modalTop) {
        for (engine::Ref<engine::GameObject>* shared : {&maskRef, &maskCloseRef}) {
            if (!Alive(*shared)) continue;
            (*shared)->transform()->SetParent(modalTop->transform());
            (*shared)->transform()->SetAsFirstSibling();
        }
    }
    if (focus) focus->OnActiveInHierarchy();
}

void PopupManager::TestPopup() {
    if (TestPopupShow())
        TestPopupShow()();
    else
        engine::Debug::LogWarning("PopupManager.TestPopup: no additional-powers popup in this build");
}

void PopupManager::SetTestPopup(std::function<void()> show) {
    // Replaces an earlier callback; passing an empty one brings back the warning in TestPopup.
    TestPopupShow() = std::move(show);
}

}  // namespace Merrox::Framework

ENGINE_REGISTER_TYPE(Merrox::Framework::PopupManager)
