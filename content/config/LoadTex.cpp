/*
 * Steps an index through the loaded textures on a timer. startAnimation shows the first frame at
 * once, Update calls Advance when the time is up, and Advance ends the run itself at the last
 * texture.
 */
#include "content/config/LoadTex.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/render/Renderer.h"
#include "platform/resources/Resources.h"

GLOBE_REGISTER(LoadTex, [](auto& t) {
    t.Field("PathPic", &LoadTex::PathPic);
    t.Field("startFrame", &LoadTex::startFrame);
    t.Field("playSpeed", &LoadTex::playSpeed);
});

void LoadTex::Awake() {
    Init();
}

void LoadTex::Init() {
    n = startFrame;
    m_renderer = GetComponent<Renderer>();
    m_frames = Resources::LoadAll<Texture2D>(PathPic);
    isPlaying = false;
    Show(false);
}

void LoadTex::Update() {
    if (!isPlaying) return;
    myTime += Time::deltaTime();
    if (myTime > playSpeed) {
        Advance();
        // Time beyond playSpeed is dropped, so one update moves at most one frame.
        myTime = 0;
    }
}

void LoadTex::startAnimation() {
    isPlaying = true;
    n = startFrame;
    myTime = 0;
    Advance();
}

void LoadTex::StopAnimation() {
    isPlaying = false;
    Show(false);
    n = 0;
}

void LoadTex::Advance() {
    const int count = static_cast<int>(m_frames.size());
    // With 10 frames the run ends when n is 9, so frame 8 is the last one shown; an empty folder
    // ends it at once.
    if (n >= count - 1 || n < 0) {
        StopAnimation();
        return;
    }
    if (m_renderer) m_renderer->material()->mainTexture = m_frames[n];
    Show(true);
    ++n;
    // n is already past the shown frame: with 10 frames from 0, n is 5 here while frame 4 is on
    // screen.
    if (n - startFrame == count / 2 && onMiddleAnimationAction) onMiddleAnimationAction();
}

void LoadTex::Show(bool visible) {
    if (m_renderer) m_renderer->set_enabled(visible);
    gameObject()->SetActive(visible);
}
