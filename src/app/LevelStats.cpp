/*
 * Adds up CPU and game time per phase and writes one line of text per level. BeginFrame takes the
 * starting readings and EndFrame charges the differences to one phase, so the two must be called
 * in pairs on the same thread. LevelEnded sums the phases into a line and clears them for the next
 * level.
 */
#include "app/LevelStats.h"

#include <cstdio>
#include <ctime>

namespace app {

const char* LevelStats::Name(Phase p) {
    // Indexed by the Phase value, so the strings must keep the enum's order.
    static constexpr const char* names[] = {"scene", "loading", "menu", "hole", "battle", "popups", "other"};
    return names[p];
}

// Counts only the calling thread's CPU time, so sleeping and work on other threads are not in it.
double LevelStats::ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void LevelStats::BeginFrame(double gameTime) {
    game0_ = gameTime;
    wall0_ = std::chrono::steady_clock::now();
    cpu0_ = ThreadCpuSeconds();
}

// The whole frame goes to the one phase given, even if the game changed state midway.
void LevelStats::EndFrame(double gameTime, Phase phase) {
    Acc& a = phases_[phase];
    a.cpu += ThreadCpuSeconds() - cpu0_;
    a.game += gameTime - game0_;
    ++a.frames;
    wall_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0_).count();
}

// When called in the middle of a frame, that frame counts toward the next level, since its
// EndFrame has yet to run.
void LevelStats::LevelEnded(int level) {
    Acc total;
    for (const Acc& a : phases_) {
        total.cpu += a.cpu;
        total.game += a.game;
        total.frames += a.frames;
    }
    char buf[512];
    // The factor is game seconds per CPU second: 60 game seconds on 1.5 CPU seconds print as 40.
    int n = std::snprintf(buf, sizeof buf, "stats: level %d, game s %.1f, cpu s %.3f, wall s %.3f, factor %.0f, frames %d;",
                          level, total.game, total.cpu, wall_, total.cpu > 0 ? total.game / total.cpu : 0.0,
                          total.frames);
    // snprintf returns the length it wanted to write, so n can pass the buffer's size. The loop
    // then stops before the size subtraction could wrap, and the line is merely cut short.
    for (int p = 0; p < PhaseCount && n > 0 && n < static_cast<int>(sizeof buf); ++p) {
        if (phases_[p].frames == 0) continue;
        n += std::snprintf(buf + n, sizeof buf - static_cast<size_t>(n), " %s %.3f/%.1f", Name(static_cast<Phase>(p)),
                           phases_[p].cpu, phases_[p].game);
    }
    lines_.emplace_back(buf);
    phases_ = {};
    wall_ = 0;
}

}  // namespace app
