#pragma once
// SDL events -> engine::Input. Keys map to KeyCode, the mouse to the mouse (which the input
// layer also treats as finger 0), real touches to touches with small finger ids. Positions
// become pixels of the game area with the origin bottom-left.
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/input/Input.h"

namespace engine {

// KeyCode::None for keys the game has no name for.
KeyCode MapSdlKey(SDL_Keycode key);

// Where the game area sits in the window.
struct SdlViewMapping {
    int windowW = 1, windowH = 1;      // window size in SDL's (point) coordinates
    int drawableW = 1, drawableH = 1;  // the same in pixels
    int viewX = 0, viewY = 0, viewW = 1, viewH = 1;  // game area in pixels, y from the bottom

    // A window point (SDL mouse coordinates, y down) in game-area pixels (y up).
    Vector2 FromWindow(float x, float y) const;
    // A normalised touch position (0..1 of the window, y down) in game-area pixels.
    Vector2 FromNormalised(float x, float y) const;
};

class SdlInputMapper {
public:
    // True when the event was an input event (and was passed on).
    bool Handle(const SDL_Event& e, const SdlViewMapping& view);
    // Ends every held touch (window lost focus).
    void CancelTouches(const SdlViewMapping& view);
    // Once a frame, after the events: hands the gamepad's left stick on to the input layer.
    void UpdatePad(const SdlViewMapping& view);
    // Closes every open controller.
    void ClosePads();

private:
    void OpenPad(int deviceIndex);
    int FingerFor(SDL_FingerID id, bool allocate);
    struct Finger {
        SDL_FingerID sdl;
        int id;
        Vector2 last;
    };
    std::vector<Finger> fingers_;
    std::vector<SDL_GameController*> pads_;
    Vector2 stick_{0, 0};  // -1..1, y up
    Vector2 sentStick_{0, 0};
};

}  // namespace engine
