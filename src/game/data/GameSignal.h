#pragma once
// The game's static events: multicast callback lists with add and remove.
//   static GameSignal OnCoinChanged;                  // no arguments
//   static GameSignalOf<bool> OnComplete;            // OnComplete.Invoke(isWin)
// Handlers may add or remove handlers (themselves included) while the event is raised; such
// changes take effect from the next Invoke.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

template <class... Args>
class GameSignalOf {
public:
    using Handler = std::function<void(Args...)>;

    // Returns a token for Remove.
    int Add(Handler handler) {
        handlers_.emplace_back(next_, std::move(handler));
        return next_++;
    }
    void Remove(int token) {
        std::erase_if(handlers_, [token](const auto& p) { return p.first == token; });
    }
    void Invoke(Args... args) const {
        auto copy = handlers_;
        for (auto& [token, h] : copy)
            if (h) h(args...);
    }
    size_t Count() const { return handlers_.size(); }
    void Clear() { handlers_.clear(); }

private:
    std::vector<std::pair<int, Handler>> handlers_;
    int next_ = 1;
};

using GameSignal = GameSignalOf<>;
