#pragma once
// A timeline of tweens, intervals and callbacks, played as one tween: loops, yoyo, ease, delay and
// control apply to the whole. A tween placed in a sequence leaves the top-level list and is driven
// by the sequence only. Nested tweens take their start values when the timeline first reaches
// them. Callbacks on the timeline fire when it passes them going forwards.
//
// Build the timeline before the sequence starts (that is, in the frame it is made).
#include <vector>

#include "platform/tween/Tween.h"

class Sequence : public Tween {
public:
    // Made through Tweens::Sequence(), which registers it for stepping.
    Sequence();

    // At the end of the timeline.
    SequencePtr Append(TweenPtr tween);
    SequencePtr AppendInterval(float seconds);
    SequencePtr AppendCallback(TweenCallback fn);
    // At the same time as the last tween or callback placed.
    SequencePtr Join(TweenPtr tween);
    SequencePtr Insert(float at, TweenPtr tween);
    SequencePtr InsertCallback(float at, TweenCallback fn);
    // At the start; everything placed so far moves later by the tween's length.
    SequencePtr Prepend(TweenPtr tween);
    SequencePtr PrependInterval(float seconds);

protected:
    void Begin() override;
    void Apply(int loop, float fraction, float localTime, bool jumped, bool callbacks) override;
    void OnKilled() override;

private:
    struct Entry {
        float start = 0;
        TweenPtr tween;          // or
        TweenCallback callback;  // a callback at `start`
        bool rendered = false;
        float lastLocal = 0;
    };

    SequencePtr SelfSequence();
    bool Adopt(const TweenPtr& tween, const char* what);
    bool CanChange(const char* what) const;
    void Place(Entry entry);
    static float Length(const Tween& tween) { return tween.Delay() + tween.Duration(true); }
    void RenderChildren(float from, float to, bool callbacks);
    void RenderEntry(Entry& entry, float local, bool callbacks);

    std::vector<Entry> m_entries;
    float m_lastStart = 0;
    float m_localTime = -1;  // where the timeline was last shown; -1 before its start
};
