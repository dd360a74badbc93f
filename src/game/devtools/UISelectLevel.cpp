#include "game/devtools/UISelectLevel.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/data/Profile.h"
#include "game/devtools/DeveloperKeys.h"
#include "game/level/PoolManager.h"

ENGINE_REGISTER_TYPE(UISelectLevel)

void UISelectLevel::Reflect(engine::TypeBuilder<UISelectLevel>& t) {
    t.Field("prevButton", &UISelectLevel::prevButton)
        .Field("nextButton", &UISelectLevel::nextButton)
        .Field("levelText", &UISelectLevel::levelText)
        .Method("Next", &UISelectLevel::Next)
        .Method("Prev", &UISelectLevel::Prev);
}

void UISelectLevel::Awake() {
    // The developer run installs the developer keys; without them this tool is not there.
    // (A player's run has none: no search of the whole world on every scene load.)
    if (DeveloperKeys::LiveCount() == 0 || !world()->FindObjectOfType<DeveloperKeys>()) gameObject()->SetActive(false);
}

void UISelectLevel::Start() {
    if (engine::Button* b = prevButton.get()) prevListener_ = b->onClick.AddListener([this] { Prev(); });
    if (engine::Button* b = nextButton.get()) nextListener_ = b->onClick.AddListener([this] { Next(); });
    if (engine::Text* label = levelText.get())
        label->text = "Lv " + std::to_string(Profile::Instance().Level());
}

void UISelectLevel::OnDestroy() {
    if (engine::Button* b = prevButton.get(); b && prevListener_) b->onClick.RemoveListener(prevListener_);
    if (engine::Button* b = nextButton.get(); b && nextListener_) b->onClick.RemoveListener(nextListener_);
}

void UISelectLevel::Next() {
    Load(Profile::Instance().Level() + 1);
}

void UISelectLevel::Prev() {
    Load(std::max(1, Profile::Instance().Level() - 1));
}

void UISelectLevel::Load(int level) {
    Profile& profile = Profile::Instance();
    profile.SetLevel(level);
    // The stage bar follows the level reached by play; a jump puts it on the jumped-to stage,
    // without the new-stage flip a boss win earns.
    profile.SetPrevLevelProgress(level);
    profile.SetLoadedNewLevelStage(true);
    engine::Debug::Log("Developer level select: level " + std::to_string(level));
    // Pooled objects lent to this scene go home before it goes, as on every scene change.
    if (PoolManager* pools = PoolManager::Instance()) pools->RePoolAll();
    engine::SceneManager::LoadScene("Gameplay");
}
