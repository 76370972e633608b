/*
 * Advances a clip's time each frame and poses the bound nodes from its channels. Play picks the
 * clip and Update moves the clock; both leave the posing to Sample.
 */
#include "platform/model/Animation.h"

#include <cmath>

#include "platform/core/Time.h"

GLOBE_REGISTER(Animation, [](auto& t) {
    t.Field("playAutomatically", &Animation::playAutomatically);
    t.Field("loop", &Animation::loop);
});

bool Animation::Play(const std::string& clipName) {
    for (auto& c : clips) {
        // An empty name accepts the first clip that is not null.
        if (!c || (!clipName.empty() && c->name != clipName)) continue;
        m_clip = c;
        m_time = 0;
        m_playing = true;
        Sample(0);
        return true;
    }
    return false;
}

void Animation::Start() {
    // A clip started by hand before Start runs is not restarted.
    if (playAutomatically && !m_playing) Play();
}

void Animation::Update() {
    if (!m_playing || !m_clip) return;
    m_time += Time::deltaTime();
    if (!loop && m_time >= m_clip->length) {
        // Lands exactly on the end pose, however far the frame overshot.
        Sample(m_clip->length);
        m_playing = false;
        return;
    }
    Sample(m_time);
}

void Animation::Sample(float seconds) {
    if (!m_clip) return;
    float length = m_clip->length;
    // m_time keeps growing while looping and is wrapped only here: 5 s into a 2 s clip samples at
    // 1 s.
    float at = loop && length > 0 ? std::fmod(seconds, length) : seconds;
    for (const AnimationChannel& channel : m_clip->channels) {
        if (channel.node < 0 || static_cast<size_t>(channel.node) >= nodes.size()) continue;
        Transform* t = nodes[static_cast<size_t>(channel.node)].Get();
        if (!t) continue;
        Vector4 v = channel.Sample(at);
        switch (channel.path) {
            case AnimationChannel::Path::Translation:
                t->set_localPosition(v.xyz());
                break;
            case AnimationChannel::Path::Rotation:
                t->set_localRotation(Quaternion::Normalize({v.x, v.y, v.z, v.w}));
                break;
            case AnimationChannel::Path::Scale:
                t->set_localScale(v.xyz());
                break;
        }
    }
}
