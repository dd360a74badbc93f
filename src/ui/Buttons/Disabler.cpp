/*
 * Each activation starts a coroutine that waits for duration, then deactivates its own object.
 */
#include "ui/Buttons/Disabler.h"

#include "engine/core/GameObject.h"

void Disabler::OnEnable() {
    StartCoroutine(Run());
}

engine::Routine Disabler::Run() {
    co_await engine::Wait(duration);
    gameObject()->SetActive(false);
}

ENGINE_REGISTER_TYPE(Disabler)
