#pragma once
// Runs every callback of a subscriber list, each with the same arguments. The list is copied first:
// a subscriber may add to the list it is called from, or clear it.
template <class List, class... Args>
void RunSubscribers(const List& list, const Args&... args) {
    List copy = list;
    for (const auto& fn : copy)
        if (fn) fn(args...);
}
