/*
 * Collects frame durations and round clock readings while the game runs and turns them into text
 * at the end. Add stores one duration per frame, and Summary sorts a copy for the median and p95.
 * WatchRoundClock works separately as a small state machine fed once a frame, which adds a line to
 * rounds_ when a round whose clock ran is over.
 */
#include "app/FrameStats.h"

#include <algorithm>
#include <cstdio>

#if defined(__unix__) || defined(__APPLE__)
#include <sys/resource.h>
#endif

namespace app {

namespace {

// Set while the program's statics are made, before main: as near to exec as we can see.
const FrameStats::Clock::time_point kProcessStart = FrameStats::Clock::now();

// ru_maxrss has a different unit per platform, hence the two divisors. 0 stands for "not known".
double PeakRssMB() {
#if defined(__unix__) || defined(__APPLE__)
    rusage u{};
    if (getrusage(RUSAGE_SELF, &u) != 0) return 0;
#if defined(__APPLE__)
    return static_cast<double>(u.ru_maxrss) / (1024.0 * 1024.0);  // bytes
#else
    return static_cast<double>(u.ru_maxrss) / 1024.0;  // kilobytes
#endif
#else
    return 0;
#endif
}

// The nearest-rank value at fraction q of sorted values.
float Rank(const std::vector<float>& sorted, double q) {
    // Must come first: size() - 1 would wrap around on an empty vector.
    if (sorted.empty()) return 0;
    // Adding 0.5 before the cut rounds to the nearest index. Five values at q 0.95 give 3.8 + 0.5
    // = 4.3, so index 4, the largest.
    const size_t i = static_cast<size_t>(q * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(i, sorted.size() - 1)];
}

}  // namespace

FrameStats::FrameStats() {
    // Room for 65536 frames, about 18 minutes at 60 a second, before the vector has to grow and
    // copy during a run.
    ms_.reserve(1 << 16);
}

void FrameStats::Add(Clock::duration frame) {
    // Relies on being called right after the frame ends: the start is found by going back from now
    // by the frame's length.
    if (ms_.empty()) {
        firstFrameMs_ = std::chrono::duration<float, std::milli>(Clock::now() - kProcessStart).count();
        firstFrameStart_ = Clock::now() - frame;
    }
    ms_.push_back(std::chrono::duration<float, std::milli>(frame).count());
}

std::string FrameStats::Summary(double gameSeconds) const {
    std::vector<float> sorted = ms_;
    std::sort(sorted.begin(), sorted.end());
    const double wall = ms_.empty() ? 0 : std::chrono::duration<double>(Clock::now() - firstFrameStart_).count();
    char line[260];
    std::snprintf(line, sizeof line,
                  "stats: frames %zu, median frame ms %.2f, p95 frame ms %.2f, first frame ms %.1f, peak rss MB %.1f, "
                  "game s %.1f, wall s %.1f",
                  sorted.size(), Rank(sorted, 0.5), Rank(sorted, 0.95), firstFrameMs_, PeakRssMB(), gameSeconds, wall);
    return line;
}

void FrameStats::WatchRoundClock(float secondsLeft) {
    const Clock::time_point now = Clock::now();
    RoundClock& c = clock_;
    // A negative reading closes the round. The reset also makes repeated negative readings
    // harmless, as running is then false.
    if (secondsLeft < 0) {
        if (c.running) {
            char line[120];
            std::snprintf(line, sizeof line, "stats: round clock s %.2f, wall s %.2f", c.counted,
                          std::chrono::duration<double>(c.to - c.from).count());
            rounds_.push_back(line);
        }
        c = RoundClock{};
        return;
    }
    // Only falls are counted. Readings of 10, 9.5, 14.5 and 14 count 0.5 + 0.5 = 1 second; the
    // rise from added time is not subtracted.
    if (c.last >= 0 && secondsLeft < c.last) {
        // The first count happened over the frame since the last one.
        if (!c.running) c.from = c.lastFrame;
        c.running = true;
        c.counted += c.last - secondsLeft;
        // Moves only when the clock falls, so time after the last count is left out of the wall
        // time, while a pause between two counts is in it.
        c.to = now;
    }
    c.last = secondsLeft;
    c.lastFrame = now;
}

}  // namespace app
