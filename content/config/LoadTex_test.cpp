/*
 * Plays image files through LoadTex and reads back the frame on the renderer. Each picture's width
 * encodes its frame number, so Shown can tell the frames apart by the loaded texture.
 */
#include "content/config/LoadTex.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/core/GameObject.h"
#include "platform/core/render/MeshRenderer.h"
#include "platform/resources/ResourceFolderFixture.h"

class LoadTexScene : public ResourceFolderFixture {
protected:
    // Writes the pictures before the component is made, so that the folder is full when Init loads
    // it. Two-digit numbers keep name order equal to frame order for up to 100 frames. Init is
    // called after the fields are set, so n takes the given startFrame.
    LoadTex* Make(int frames, int startFrame) {
        for (int i = 0; i < frames; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "Pic/frame%02d.png", i);
            Write(name, SolidPng(i + 1, 1));  // frame i is i + 1 pixels wide
        }
        GameObject* go = GameObject::Create("Flash");
        go->AddComponent<MeshRenderer>();
        LoadTex* tex = go->AddComponent<LoadTex>();
        tex->startFrame = startFrame;
        tex->playSpeed = 0.1f;
        StepFrames(1);
        tex->Init();
        return tex;
    }
    // The frame the renderer shows, or -1 while hidden.
    int Shown(LoadTex* tex) {
        auto* r = tex->GetComponent<MeshRenderer>();
        if (!tex->gameObject()->activeSelf() || !r->enabled()) return -1;
        auto t = r->material()->mainTexture;
        return t ? t->width - 1 : -1;
    }
};

TEST_F(LoadTexScene, PlaysAllButTheLastFrameAndCallsTheMiddleOnce) {
    LoadTex* tex = Make(10, 0);
    ASSERT_EQ(tex->frames().size(), 10u);
    EXPECT_EQ(Shown(tex), -1) << "hidden until started";
    std::vector<int> shown;
    std::vector<int> middleAfter;
    tex->onMiddleAnimationAction = [&] { middleAfter.push_back(Shown(tex)); };
    tex->startAnimation();
    shown.push_back(Shown(tex));
    // The cap of 200 steps ends the loop if playback does not stop; a frame may stay up over
    // several steps, so only changes are recorded.
    for (int i = 0; i < 200 && tex->isPlaying; ++i) {
        StepFrames(1);
        int now = Shown(tex);
        if (now != -1 && now != shown.back()) shown.push_back(now);
    }
    EXPECT_FALSE(tex->isPlaying);
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    // Frame 4 is the fifth one shown, half of 10.
    EXPECT_EQ(middleAfter, (std::vector<int>{4}));
    EXPECT_EQ(Shown(tex), -1) << "hidden again at the end";
    EXPECT_EQ(tex->n, 0);
}

TEST_F(LoadTexScene, StartFrameAndStop) {
    LoadTex* tex = Make(6, 2);
    int middle = 0;
    tex->onMiddleAnimationAction = [&] { ++middle; };
    tex->startAnimation();
    EXPECT_EQ(Shown(tex), 2);
    // 0.15 seconds is more than one playSpeed and less than two, so one frame change is due.
    StepSeconds(0.15);
    EXPECT_EQ(Shown(tex), 3);
    EXPECT_EQ(middle, 0);
    tex->StopAnimation();
    EXPECT_EQ(Shown(tex), -1);
    StepSeconds(1);
    EXPECT_EQ(Shown(tex), -1);
    EXPECT_FALSE(tex->isPlaying);
}
