#pragma once
// A list of callbacks fired together, as widgets report clicks and value changes.
// Listeners added while the event fires are not called until the next Invoke; listeners removed
// while it fires are not called any more, even later in the same Invoke.
#include <functional>
#include <memory>
#include <vector>

template <class... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;

    // Returns an id for RemoveListener; an empty function is ignored and gets 0.
    int AddListener(Listener fn) {
        if (!fn) return 0;
        int id = m_nextId++;
        m_listeners.push_back(std::make_shared<Entry>(Entry{id, std::move(fn), false}));
        return id;
    }

    void RemoveListener(int id) {
        for (auto it = m_listeners.begin(); it != m_listeners.end(); ++it)
            if ((*it)->id == id) {
                (*it)->removed = true;
                m_listeners.erase(it);
                return;
            }
    }

    void RemoveAllListeners() {
        for (auto& e : m_listeners) e->removed = true;
        m_listeners.clear();
    }

    int GetListenerCount() const { return static_cast<int>(m_listeners.size()); }

    void Invoke(Args... args) {
        // A snapshot, so that a listener may add or remove listeners (or clear the event).
        auto snapshot = m_listeners;
        for (auto& e : snapshot)
            if (!e->removed) e->fn(args...);
    }

private:
    struct Entry {
        int id;
        Listener fn;
        bool removed;
    };
    std::vector<std::shared_ptr<Entry>> m_listeners;
    int m_nextId = 1;
};
