/*
 * Plays nested tweens and callbacks on one shared timeline. The building methods place entries
 * sorted by start time and extend the duration; they are refused once the sequence has begun.
 * During play, Apply moves the stored local time and RenderChildren brings the entries from the
 * old time to the new one, forward in order or backward in reverse. A nested tween is marked with
 * its parent and rendered from here at its own local time.
 */
#include "platform/tween/Sequence.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Debug.h"

Sequence::Sequence() : Tween(0) {
    m_ease = Ease::Linear;
}

// Works only while a shared_ptr owns the sequence, so it cannot be called from the constructor.
SequencePtr Sequence::SelfSequence() {
    return std::static_pointer_cast<Sequence>(shared_from_this());
}

// A killed sequence refuses changes silently, a started one logs an error. The building methods
// return the sequence either way, so a call chain goes on.
bool Sequence::CanChange(const char* what) const {
    if (m_killed) return false;
    if (m_begun) {
        Debug::LogError(std::string("[Tweens] Sequence.") + what + "() after the sequence started; ignored");
        return false;
    }
    return true;
}

bool Sequence::Adopt(const TweenPtr& tween, const char* what) {
    if (!CanChange(what)) return false;
    if (!tween) {
        Debug::LogError(std::string("[Tweens] Sequence.") + what + "() without a tween");
        return false;
    }
    if (tween.get() == this || tween->m_parent || !tween->IsActive() || tween->m_begun) {
        Debug::LogError(std::string("[Tweens] Sequence.") + what +
                        "(): the tween is killed, started or in a sequence already");
        return false;
    }
    // An endless tween has no finite end from which to work out the duration.
    if (tween->m_loops < 0) {
        Debug::LogWarning("[Tweens] endless loops inside a sequence; the tween plays once");
        tween->m_loops = 1;
    }
    // Set only after all checks, so a rejected tween stays free for use elsewhere.
    tween->m_parent = this;
    return true;
}

void Sequence::Place(Entry entry) {
    // Stable order by start time: what starts together is shown in the order it was placed.
    auto at = std::upper_bound(m_entries.begin(), m_entries.end(), entry.start,
                               [](float s, const Entry& e) { return s < e.start; });
    float end = entry.start + (entry.tween ? Length(*entry.tween) : 0);
    // Callbacks count too: a Join after AppendCallback starts at the time of the callback.
    m_lastStart = entry.start;
    m_entries.insert(at, std::move(entry));
    // An entry that ends inside the sequence leaves the duration alone: one second inserted at 0.5
    // into a sequence of 2 ends at 1.5, and the duration stays 2.
    m_duration = std::max(m_duration, end);
}

SequencePtr Sequence::Append(TweenPtr tween) {
    if (Adopt(tween, "Append")) Place({m_duration, std::move(tween), nullptr});
    return SelfSequence();
}

SequencePtr Sequence::AppendInterval(float seconds) {
    // No entry is placed, so a following Join still lines up with the last placed entry, not with
    // the end of the gap.
    if (CanChange("AppendInterval") && seconds > 0) m_duration += seconds;
    return SelfSequence();
}

SequencePtr Sequence::AppendCallback(TweenCallback fn) {
    if (CanChange("AppendCallback")) Place({m_duration, nullptr, std::move(fn)});
    return SelfSequence();
}

SequencePtr Sequence::Join(TweenPtr tween) {
    if (Adopt(tween, "Join")) Place({m_lastStart, std::move(tween), nullptr});
    return SelfSequence();
}

SequencePtr Sequence::Insert(float at, TweenPtr tween) {
    if (Adopt(tween, "Insert")) Place({std::max(0.0f, at), std::move(tween), nullptr});
    return SelfSequence();
}

SequencePtr Sequence::InsertCallback(float at, TweenCallback fn) {
    if (CanChange("InsertCallback")) Place({std::max(0.0f, at), nullptr, std::move(fn)});
    return SelfSequence();
}

SequencePtr Sequence::Prepend(TweenPtr tween) {
    if (!Adopt(tween, "Prepend")) return SelfSequence();
    float shift = Length(*tween);
    // All entries move by the same amount, so their order holds and the new one can go in front
    // without a search.
    for (Entry& e : m_entries) e.start += shift;
    m_duration += shift;
    m_entries.insert(m_entries.begin(), Entry{0, std::move(tween), nullptr});
    m_lastStart = 0;
    return SelfSequence();
}

SequencePtr Sequence::PrependInterval(float seconds) {
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    if (!CanChange("PrependInterval") || !(seconds > 0)) return SelfSequence();
    for (Entry& e : m_entries) e.start += seconds;
    m_duration += seconds;
    return SelfSequence();
}

// Only the total grows, the start times stay. If an entry at 2 grows from length 1 to 3, the end
// moves from 3 to 5, but a tween appended behind it still starts at 3.
void Sequence::Begin() {
    // Nested tweens may have had loops or delays set after they were placed.
    for (const Entry& e : m_entries)
        if (e.tween) m_duration = std::max(m_duration, e.start + Length(*e.tween));
}

void Sequence::Apply(int, float, float localTime, bool jumped, bool callbacks) {
    if (jumped && m_loopType != LoopType::Yoyo && m_localTime > 0) {
        // A new loop starts over: everything goes back to its start, latest first.
        RenderChildren(m_localTime, 0, false);
        // Lies before every start time, so callbacks placed at 0 fire again in the new loop.
        m_localTime = -1;
    }
    float from = m_localTime;
    m_localTime = localTime;
    RenderChildren(from, localTime, callbacks);
}

// The local time includes the child's delay, the rendered position does not: with a delay of 0.5,
// local 0.2 gives -0.3. A child that has begun is then shown at its start, which is how a rewind
// resets it.
void Sequence::RenderEntry(Entry& entry, float local, bool callbacks) {
    entry.rendered = true;
    entry.lastLocal = local;
    Tween& t = *entry.tween;
    float position = local - t.m_delay;
    if (position < 0) {
        // Still in its own delay: nothing to show until it has started once.
        if (!t.m_begun) return;
        position = 0;
    }
    t.Render(position, callbacks);
}

void Sequence::RenderChildren(float from, float to, bool callbacks) {
    // A callback may drop the last outside reference; this one keeps the sequence alive while
    // m_killed is still read.
    TweenPtr keep = Self();
    if (to >= from) {
        for (size_t i = 0; i < m_entries.size(); ++i) {
            Entry& e = m_entries[i];
            if (!e.tween) {
                // The old time is excluded and the new one included, so a callback at 1 fires on
                // the step from 0.9 to 1 and not again on the next.
                if (callbacks && e.start > from && e.start <= to) {
                    Fire(e.callback);
                    if (m_killed) return;
                }
                continue;
            }
            if (to < e.start) continue;
            // The cap gives a child its final state even when a long step jumps past its end.
            // After that its local time stays the same and it is skipped, so it no longer
            // overwrites the property.
            float local = std::min(to - e.start, Length(*e.tween));
            if (e.rendered && local == e.lastLocal) continue;
            RenderEntry(e, local, callbacks);
            if (m_killed) return;
        }
        return;
    }
    // Latest first, so where several children drive one property, the earliest has the last word.
    // Callbacks do not fire on the way back.
    for (size_t i = m_entries.size(); i-- > 0;) {
        Entry& e = m_entries[i];
        if (!e.tween || !e.rendered) continue;
        float local = std::clamp(to - e.start, 0.0f, Length(*e.tween));
        if (local == e.lastLocal) continue;
        RenderEntry(e, local, callbacks);
        if (m_killed) return;
    }
}

void Sequence::OnKilled() {
    for (Entry& e : m_entries) {
        if (e.tween && e.tween->IsActive()) e.tween->FireKillCallbacks();
        // Releases whatever the callback captured, which could include a pointer back to this
        // sequence.
        e.callback = nullptr;
    }
}
