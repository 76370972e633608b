#pragma once
// What the display benchmarks share: the desktop window at 1280x720 drawn as fast as it goes (no
// vsync), and the camera and sun of a simple view.
#include <iostream>
#include <string>

#include "desktop/DesktopApp.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/render/Camera.h"
#include "platform/core/render/Light.h"

// False, with the reason printed for `program`, when there is no display to open it in.
inline bool OpenBenchWindow(DesktopApp& app, const char* program) {
    DesktopOptions options;
    options.width = 1280;
    options.height = 720;
    options.maxFps = 0;
    std::string error;
    if (!app.Open(options, error)) {
        std::cerr << program << ": " << error << " (run it in a display, e.g. under xvfb-run)\n";
        return false;
    }
    std::cout << program << ": renderer " << app.RendererString() << "\n";
    return true;
}

// The main camera, clearing to `background`, and a directional light turned by `sunAngles`.
inline GameObject* AddBenchView(const std::string& cameraName, Color background, Vector3 sunAngles) {
    GameObject* camGo = GameObject::Create(cameraName);
    camGo->tag = "MainCamera";
    auto* cam = camGo->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = background;
    GameObject* sun = GameObject::Create("Sun");
    sun->AddComponent<Light>()->type = LightType::Directional;
    sun->transform()->set_eulerAngles(sunAngles);
    return camGo;
}
