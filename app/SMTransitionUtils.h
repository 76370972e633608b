#pragma once
// Timing helpers of the scene transitions.
enum class SMTransitionState;
class Image;

class SMTransitionUtils {
public:
    // How far `time` is into a span of `duration` that starts at `startOffset`, 0 to 1.
    static float Progress(float startOffset, float duration, float time);
    // Progress eased in and out (smoothstep).
    static float SmoothProgress(float startOffset, float duration, float time);

    // The cover's opacity `elapsedTime` into a fade phase: rising while covering and holding,
    // falling while uncovering.
    static float FadeProgress(SMTransitionState state, float duration, float elapsedTime);
    // Sets the image's alpha, its colour otherwise unchanged; nothing for a missing image.
    static void SetAlpha(Image* image, float alpha);
};
