#pragma once
// A tween of one value read and written through a getter and a setter: floats, vectors, colours
// (linear, unclamped so that Back and Elastic overshoot) and rotations (spherical).
#include <functional>

#include "platform/core/Color.h"
#include "platform/core/Debug.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector.h"
#include "platform/tween/Tween.h"

// How a tweened type is blended, offset (relative tweens) and repeated (incremental loops).
template <class T>
struct TweenValue {
    static T Lerp(const T& a, const T& b, float t) { return a + (b - a) * t; }
    static T Add(const T& a, const T& offset) { return a + offset; }
    static T Change(const T& from, const T& to) { return to - from; }
    static T Repeat(const T& change, int times) { return change * static_cast<float>(times); }
};

// Rotations: offsets turn about the start's own axes.
template <>
struct TweenValue<Quaternion> {
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) {
        return Quaternion::SlerpUnclamped(a, b, t);
    }
    static Quaternion Add(const Quaternion& a, const Quaternion& offset) { return a * offset; }
    static Quaternion Change(const Quaternion& from, const Quaternion& to) {
        return Quaternion::Inverse(from) * to;
    }
    static Quaternion Repeat(const Quaternion& change, int times) {
        return Quaternion::SlerpUnclamped(Quaternion::identity(), change, static_cast<float>(times));
    }
};

template <class T>
class ValueTween : public Tween {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(T)>;

    ValueTween(Getter get, Setter set, T end, float duration)
        : Tween(duration), m_get(std::move(get)), m_set(std::move(set)), m_endSetting(end) {}

    // Valid once the tween has started (or after From()).
    T StartValue() const { return m_start; }
    T EndValue() const { return m_end; }

protected:
    void Begin() override {
        if (m_fromApplied) return;
        m_start = m_get ? m_get() : T{};
        m_end = m_relative ? TweenValue<T>::Add(m_start, m_endSetting) : m_endSetting;
    }

    void MakeFrom(bool relative) override {
        if (m_begun) {
            Debug::LogError("[Tweens] From() on a tween that has already started");
            return;
        }
        T current = m_get ? m_get() : T{};
        m_end = current;
        m_start = relative ? TweenValue<T>::Add(current, m_endSetting) : m_endSetting;
        m_fromApplied = true;
        if (m_set) m_set(m_start);
    }

    void Apply(int loop, float fraction, float, bool, bool) override {
        if (!m_set) return;
        T a = m_start;
        T b = m_end;
        if (m_loopType == LoopType::Incremental && loop > 0) {
            T offset = TweenValue<T>::Repeat(TweenValue<T>::Change(m_start, m_end), loop);
            a = TweenValue<T>::Add(a, offset);
            b = TweenValue<T>::Add(b, offset);
        }
        m_set(TweenValue<T>::Lerp(a, b, fraction));
    }

private:
    Getter m_get;
    Setter m_set;
    T m_endSetting;
    T m_start{};
    T m_end{};
    bool m_fromApplied = false;
};

// A tween that hands its eased 0..1 progress to a function; `begin` runs when it starts, to take
// whatever start state the function needs. Paths and punches are built on it.
class ProgressTween : public Tween {
public:
    ProgressTween(std::function<void()> begin, std::function<void(float)> apply, float duration)
        : Tween(duration), m_begin(std::move(begin)), m_apply(std::move(apply)) {}

protected:
    void Begin() override {
        if (m_begin) m_begin();
    }
    void Apply(int, float fraction, float, bool, bool) override {
        if (m_apply) m_apply(fraction);
    }

private:
    std::function<void()> m_begin;
    std::function<void(float)> m_apply;
};
