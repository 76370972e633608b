#pragma once
// Searches and joins over lists, as the screens use them on their configuration items.
#include <cstddef>
#include <vector>

class ArrayUtility {
public:
    // The first element satisfying `predicate`, or null.
    template <class T, class Pred>
    static const T* FindItem(const std::vector<T>& array, Pred predicate) {
        for (const T& item : array)
            if (predicate(item)) return &item;
        return nullptr;
    }
    template <class T, class Pred>
    static T* FindItem(std::vector<T>& array, Pred predicate) {
        for (T& item : array)
            if (predicate(item)) return &item;
        return nullptr;
    }

    // Every element satisfying `predicate`, in order.
    template <class T, class Pred>
    static std::vector<T> FindItems(const std::vector<T>& array, Pred predicate) {
        std::vector<T> out;
        for (const T& item : array)
            if (predicate(item)) out.push_back(item);
        return out;
    }

    // `action` on each element; a missing (null) list does nothing.
    template <class T, class Action>
    static void Foreach(const std::vector<T>* array, Action action) {
        if (!array) return;
        for (const T& item : *array) action(item);
    }
    template <class T, class Action>
    static void Foreach(const std::vector<T>& array, Action action) {
        Foreach(&array, action);
    }

    // The elements of a, then those of b.
    template <class T>
    static std::vector<T> Concat(const std::vector<T>& a, const std::vector<T>& b) {
        std::vector<T> out;
        out.reserve(a.size() + b.size());
        out.insert(out.end(), a.begin(), a.end());
        out.insert(out.end(), b.begin(), b.end());
        return out;
    }

    // Index of the first element satisfying `predicate`, or -1.
    template <class T, class Pred>
    static int IndexOf(const std::vector<T>& array, Pred predicate) {
        for (std::size_t i = 0; i < array.size(); ++i)
            if (predicate(array[i])) return static_cast<int>(i);
        return -1;
    }

    // Whether an element equals `value`.
    template <class T, class U>
    static bool Contains(const std::vector<T>& array, const U& value) {
        for (const T& item : array)
            if (item == value) return true;
        return false;
    }
};
