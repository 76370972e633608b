#pragma once
// The root of a UI tree. A root canvas in screen space is laid out every frame to cover the screen:
// its rectangle is the screen size divided by the scale factor, its scale is the scale factor and
// it sits at the screen centre, so that one world unit under it is one screen pixel. A camera
// canvas with a worldCamera covers that camera's view at planeDistance in front of it, facing it,
// so it is drawn in the camera's perspective and meets 3D content in depth; without a worldCamera it
// is laid out like an overlay one. Every root canvas runs the layout of its groups when laid out.
#include <vector>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Ref.h"
#include "platform/core/render/NamedEnumCodec.h"

class Camera;
class RectTransform;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

inline constexpr EnumName<RenderMode> kRenderModeNames[] = {
    {RenderMode::ScreenSpaceOverlay, "ScreenSpaceOverlay"},
    {RenderMode::ScreenSpaceCamera, "ScreenSpaceCamera"},
    {RenderMode::WorldSpace, "WorldSpace"}};
template <>
struct FieldCodec<RenderMode> : NamedEnumCodec<RenderMode, kRenderModeNames> {};

class Canvas : public Component {
    GLOBE_COMPONENT(Canvas)
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> worldCamera;
    float planeDistance = 100;
    int sortingOrder = 0;
    float referencePixelsPerUnit = 100;

    // Screen pixels per canvas unit; a CanvasScaler on the same object sets it each frame.
    float scaleFactor() const { return m_scaleFactor; }
    void set_scaleFactor(float value);

    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    RectTransform* rectTransform() const;

    // The camera that maps screen points to this canvas: null for overlay canvases, the world
    // camera for a camera canvas (null without one), the world camera (or the main camera) for a
    // world-space one.
    Camera* EventCamera() const;
    // The camera a camera canvas is drawn by: its world camera; null for other modes.
    Camera* DrawCamera() const;

    // Fits a root screen-space canvas to the screen or its camera's view, then lays out the layout
    // groups below any root canvas.
    void UpdateLayout();

    // Lays out every active root canvas now.
    static void ForceUpdateCanvases();
    // Active root canvases, top-most first: overlay, then camera, then world space; higher
    // sortingOrder first; among equals the one enabled last first.
    static std::vector<Canvas*> ActiveRootCanvases();

    void OnEnable() override;
    void OnDisable() override;

private:
    void FitToScreen();
    float m_scaleFactor = 1;
    uint64_t m_enableSerial = 0;
};
