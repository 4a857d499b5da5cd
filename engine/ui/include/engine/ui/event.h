#pragma once
// A small list of listeners that a control calls when something happens to it (a click, a new value).
// Listeners may add or remove listeners while being called; the change counts from the next call.

#include <functional>
#include <utility>
#include <vector>

#include "engine/core/ref.h"

template <typename... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    // Returns an id for removeListener.
    int addListener(Listener listener) { return add(Ref<Object>(), false, std::move(listener)); }
    // Called only while `owner` exists, then dropped: a handler never runs on a destroyed component.
    int addListener(Object* owner, Listener listener) {
        return add(Ref<Object>(owner), true, std::move(listener));
    }
    void removeListener(int id) {
        std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
    }
    void removeAllListeners() { entries_.clear(); }
    int listenerCount() const { return static_cast<int>(entries_.size()); }

    void invoke(Args... args) {
        std::erase_if(entries_, [](const Entry& e) { return e.owned && !e.owner; });
        auto calls = entries_;
        for (auto& e : calls) {
            // Asked again per call: a listener that builds a scene at once destroys owners on the spot.
            if (!e.owned || e.owner) {
                e.listener(args...);
            }
        }
    }

private:
    struct Entry {
        int id;
        Ref<Object> owner;
        bool owned;
        Listener listener;
    };
    int add(Ref<Object> owner, bool owned, Listener listener) {
        if (!listener) {
            return 0;
        }
        entries_.push_back({nextId_, owner, owned, std::move(listener)});
        return nextId_++;
    }

    std::vector<Entry> entries_;
    int nextId_ = 1;
};
