#pragma once
// --stats in an autoplay run: where each level's time went. One line per level end, printed at
// exit so the bot's own lines stay as they are:
// "stats: level N, game s G, cpu s C, wall s W, factor X, frames F; menu c/g, hole c/g, ..."
// (the CPU seconds and game seconds of each phase; the factor is game time over CPU time).
#include <array>
#include <chrono>
#include <string>
#include <vector>

namespace app {

class LevelStats {
public:
    enum Phase { Scene, Loading, Menu, Hole, Battle, Popups, Other, PhaseCount };
    static const char* Name(Phase p);

    // Call before and after each frame; the phase is what the frame ended in.
    void BeginFrame(double gameTime);
    void EndFrame(double gameTime, Phase phase);
    // Closes the level the bot just saw end.
    void LevelEnded(int level);
    const std::vector<std::string>& Lines() const { return lines_; }

    static double ThreadCpuSeconds();

private:
    struct Acc {
        double cpu = 0, game = 0;
        int frames = 0;
    };
    std::array<Acc, PhaseCount> phases_{};
    double wall_ = 0;
    double cpu0_ = 0, game0_ = 0;
    std::chrono::steady_clock::time_point wall0_{};
    std::vector<std::string> lines_;
};

}  // namespace app
