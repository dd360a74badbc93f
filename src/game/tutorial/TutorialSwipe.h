#pragma once
// The first level's tutorial: the player learns to steer with the home UI out of the way and
// a round that never runs out; it is done once the player reaches the next level.
#include "engine/content/Reflection.h"
#include "game/tutorial/Tutorial.h"

class TutorialSwipe : public Tutorial {
    ENGINE_COMPONENT(TutorialSwipe)
public:
    // The round's clock on start: the largest 32-bit value, seconds.
    static constexpr int EndlessTime = 2147483647;

    bool IsComplete() const override;
    void SetIsComplete(bool value) override;
    // Hides the home UI and the hole's time panel, stops the clock from running out and waits
    // for the next level.
    void OnStart() override;
    void OnComplete() override;

    static void Reflect(engine::TypeBuilder<TutorialSwipe>& t);
    void OnDestroy() override;

private:
    void Unsubscribe();
    int nextLevelToken_ = 0;
};
