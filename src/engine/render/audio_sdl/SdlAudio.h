#pragma once
// Sound through SDL2 for the window build.

namespace engine {

class World;

// Opens the default audio device and makes the world's audio heard through it. Without a
// device (no sound card, a CI machine) it logs one warning and the world keeps its headless
// backend, so the game runs the same, silently. True when a device was opened.
bool InstallSdlAudio(World& world);

}  // namespace engine
