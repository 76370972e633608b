#pragma once
// A frame-by-frame texture animation on the object's renderer: the frames are the textures of a
// built-in folder, shown one every `playSpeed` seconds once startAnimation() is called (from an
// animation event or a screen's binding). The object stays hidden while not playing, and the last
// texture of the folder is never shown.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/ComponentRegistry.h"

class Renderer;

class LoadTex : public Component {
    GLOBE_COMPONENT(LoadTex)
public:
    std::string PathPic = "Pic";
    int startFrame = 0;
    float playSpeed = 0.1f;
    // Called once per run, when half of the frames after startFrame have been shown.
    std::function<void()> onMiddleAnimationAction;

    void Awake() override;
    void Update() override;

    void startAnimation();
    void StopAnimation();
    // Loads the frames and hides the object; done when the component wakes.
    void Init();

    int n = 0;
    float myTime = 0;
    bool isPlaying = false;
    const std::vector<std::shared_ptr<Texture2D>>& frames() const { return m_frames; }

private:
    void Advance();
    void Show(bool visible);

    Renderer* m_renderer = nullptr;
    std::vector<std::shared_ptr<Texture2D>> m_frames;
};
