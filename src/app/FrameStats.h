#pragma once
// What --stats prints at exit: how long frames took, how soon the first one was done and the
// most memory the process held.
#include <chrono>
#include <string>
#include <vector>

namespace app {

class FrameStats {
public:
    using Clock = std::chrono::steady_clock;

    FrameStats();
    // One frame from its start to the end of its drawing (pacing sleeps are not in it).
    void Add(Clock::duration frame);
    // "stats: frames N, median frame ms M, p95 frame ms P, first frame ms F, peak rss MB R,
    // game s G, wall s W"; the first frame is counted from the start of the process, W from
    // the first frame's start to now and G is the game time that passed meanwhile (so a
    // window that keeps real time shows G close to W, less any pauses).
    std::string Summary(double gameSeconds) const;
    // Once a frame with the round clock's seconds left, or a negative number outside a round:
    // measures what the clock counted down against the wall clock over the same frames.
    void WatchRoundClock(float secondsLeft);
    // "stats: round clock s C, wall s W", one for each round whose clock ran.
    const std::vector<std::string>& RoundClocks() const { return rounds_; }

private:
    std::vector<float> ms_;
    float firstFrameMs_ = 0;
    Clock::time_point firstFrameStart_{};
    struct RoundClock {
        float last = -1;  // seconds left at the last frame, -1 outside a round
        float counted = 0;
        bool running = false;
        Clock::time_point lastFrame{}, from{}, to{};
    } clock_;
    std::vector<std::string> rounds_;
};

}  // namespace app
