#pragma once
// The desktop consent form: a dialog in the window, drawn above everything. First the age
// gate (under 16 gets no personalised ads and no further question), then the choice: accept,
// decline, or manage, where the ad partner can be switched on or off before confirming.
// The answer is stored as the SDK on a phone stores it (ConsentStrings).
#include <functional>

#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace platform {

class ConsentDialog : public engine::Component {
    ENGINE_COMPONENT(ConsentDialog)
public:
    static constexpr const char* PrefabPath = "Popups/ConsentDialog";

    engine::Ref<engine::GameObject> agePage, choicePage, managePage;
    engine::Ref<engine::Button> olderButton, youngerButton;
    engine::Ref<engine::Button> acceptButton, declineButton, manageButton;
    engine::Ref<engine::Button> partnerToggle, confirmButton;
    engine::Ref<engine::Text> partnerLabel;

    // Runs once with the answer, after it was stored; the dialog then destroys itself.
    std::function<void(bool accepted)> onAnswer;
    bool partnerOn = false;

    // The dialog from its prefab, kept across scene loads.
    static ConsentDialog* Open(std::function<void(bool accepted)> onAnswer);

    void ShowPage(int page);  // 0 age gate, 1 choice, 2 manage
    void Answer(bool accepted);
    void TogglePartner();

    static void Reflect(engine::TypeBuilder<ConsentDialog>& t);
    void Start() override;

private:
    void ShowPartner();
    engine::Color partnerOnColor_{0.23f, 0.48f, 0.88f, 1};  // the switch's authored colour
    bool answered_ = false;
};

}  // namespace platform
