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

private:
    std::vector<float> ms_;
    float firstFrameMs_ = 0;
    Clock::time_point firstFrameStart_{};
};

}  // namespace app
