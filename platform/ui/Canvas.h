#pragma once
// The root of a UI tree. A root canvas in screen space is laid out every frame to cover the screen:
// its rectangle is the screen size divided by the scale factor, its scale is the scale factor and
// it sits at the screen centre, so that one world unit under it is one screen pixel. A camera
// canvas is laid out like an overlay one.
// FIXME: a camera canvas is not placed at planeDistance in front of worldCamera; it raycasts and
// reports positions as an overlay does.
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

    // The camera that maps screen points to this canvas: null for screen-space canvases, the
    // world camera (or the main camera) for a world-space one.
    Camera* EventCamera() const;

    // Fits the canvas to the screen (root screen-space canvases only).
    void UpdateLayout();

    // Lays out every active root canvas now.
    static void ForceUpdateCanvases();
    // Active root canvases, top-most first: overlay, then camera, then world space; higher
    // sortingOrder first; among equals the one enabled last first.
    static std::vector<Canvas*> ActiveRootCanvases();

    void OnEnable() override;
    void OnDisable() override;

private:
    float m_scaleFactor = 1;
    uint64_t m_enableSerial = 0;
};
