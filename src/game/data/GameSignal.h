#pragma once
// The game's static events: multicast callback lists with add and remove.
//   static GameSignal OnCoinChanged;                  // no arguments
//   static GameSignalOf<bool> OnComplete;            // OnComplete.Invoke(isWin)
// Handlers may add or remove handlers (themselves included) while the event is raised; such
// changes take effect from the next Invoke.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

template <class... Args>
class GameSignalOf {
public:
    using Handler = std::function<void(Args...)>;

    // Returns a token for Remove.
    int Add(Handler handler) {
        Editable().emplace_back(next_, std::move(handler));
        return next_++;
    }
    void Remove(int token) {
        if (!handlers_ || std::none_of(handlers_->begin(), handlers_->end(),
                                       [token](const auto& p) { return p.first == token; }))
            return;
        std::erase_if(Editable(), [token](const auto& p) { return p.first == token; });
    }
    void Invoke(Args... args) const {
        // Holding the list keeps it as it was for this raise; an edit meanwhile makes a new
        // one. Raises (one per hit in a battle) copy nothing.
        const std::shared_ptr<List> list = handlers_;
        if (!list) return;
        for (auto& [token, h] : *list)
            if (h) h(args...);
    }
    size_t Count() const { return handlers_ ? handlers_->size() : 0; }
    void Clear() { handlers_.reset(); }

private:
    using List = std::vector<std::pair<int, Handler>>;
    // The list to change: copied first while a raise is walking it.
    List& Editable() {
        if (!handlers_)
            handlers_ = std::make_shared<List>();
        else if (handlers_.use_count() > 1)
            handlers_ = std::make_shared<List>(*handlers_);
        return *handlers_;
    }
    std::shared_ptr<List> handlers_;
    int next_ = 1;
};

using GameSignal = GameSignalOf<>;
