#pragma once
// Plays a model's node animation on one instance: each frame the clip's channels set the local
// position, rotation and scale of the transforms they were bound to. Clips loop by default.
//
//   auto* animation = root->GetComponent<Animation>();
//   animation->Play();            // the first clip, from the start
//   animation->Play("walk");      // a clip by name; false when there is none
#include <memory>
#include <string>
#include <vector>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/model/AnimationClip.h"

class Animation : public Component {
    GLOBE_COMPONENT(Animation)
public:
    bool playAutomatically = true;
    bool loop = true;

    std::vector<std::shared_ptr<AnimationClip>> clips;
    // The transform of each model node, by node index; a destroyed one is skipped.
    std::vector<Ref<Transform>> nodes;

    bool Play(const std::string& clipName = "");
    void Stop() { m_playing = false; }
    bool isPlaying() const { return m_playing; }
    const AnimationClip* clip() const { return m_clip.get(); }
    float time() const { return m_time; }
    // Poses the nodes as the clip has them at `seconds` (wrapped when looping).
    void Sample(float seconds);

    void Start() override;
    void Update() override;

private:
    std::shared_ptr<AnimationClip> m_clip;
    float m_time = 0;
    bool m_playing = false;
};
