#pragma once
// Node animation of a model: keyframed translation, rotation and scale of the nodes it moves.
// Channels address nodes by their index in the model; an Animation component binds those to the
// transforms of one instance.
#include <string>
#include <vector>

#include "platform/core/Quaternion.h"
#include "platform/core/Vector.h"

struct AnimationChannel {
    enum class Path { Translation, Rotation, Scale };
    int node = -1;
    Path path = Path::Translation;
    bool step = false;         // hold each key until the next instead of blending
    std::vector<float> times;  // seconds, ascending
    // x, y, z (and w for rotations) per key.
    std::vector<Vector4> values;

    // The channel's value at `time`: the first key before the start, the last after the end.
    Vector4 Sample(float time) const;
};

struct AnimationClip {
    std::string name;
    float length = 0;  // seconds: the last key of any channel
    std::vector<AnimationChannel> channels;
};
