/*
 * Converts points and rays between world, viewport and screen space, and keeps the list of enabled
 * cameras that main and allCameras read. World points go through the view and projection matrices
 * to the viewport, then through pixelRect to pixels. The way back is worked out from the field of
 * view or orthographic size instead of an inverted projection. Both ways carry z as the distance
 * along the view direction, so a round trip needs the z it was given.
 */
#include "platform/core/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/core/physics/LayerMask.h"

namespace {
// The enabled cameras, in the order they were enabled.
struct CameraList : EngineService {
    std::vector<Ref<Camera>> cameras;

    std::vector<Camera*> Live() {
        std::vector<Camera*> out;
        // Dead references go first, because the loop below dereferences the rest without a check.
        std::erase_if(cameras, [](const Ref<Camera>& r) { return r.Get() == nullptr; });
        for (auto& r : cameras)
            if (r->isActiveAndEnabled()) out.push_back(r.Get());
        return out;
    }
};

bool ReadTargetTexture(Camera& cam, const nlohmann::json& j, DocumentContext& ctx) {
    // A size makes a texture of the camera's own; a name shares one with whatever else shows it.
    if (j.is_object()) {
        int w = 0, h = 0, d = 24;
        // Presence is tested before each read, since operator[] on a const json must not be given
        // a missing key. An absent depth keeps 24.
        bool ok = j.contains("width") && j.contains("height") && FieldCodec<int>::Read(j["width"], w, ctx) &&
                  FieldCodec<int>::Read(j["height"], h, ctx) &&
                  (!j.contains("depth") || FieldCodec<int>::Read(j["depth"], d, ctx));
        // A missing, unreadable, zero or negative size fails before the assignment, so the camera
        // keeps the texture it had.
        if (!ok || w <= 0 || h <= 0) {
            ctx.Fail("expected a render texture { \"width\": w, \"height\": h }, got " +
                     field_codec_detail::Describe(j));
            return false;
        }
        cam.targetTexture = std::make_shared<RenderTexture>(w, h, d);
        return true;
    }
    return FieldCodec<std::shared_ptr<RenderTexture>>::Read(j, cam.targetTexture, ctx);
}
}  // namespace

GLOBE_REGISTER(Camera, [](auto& t) {
    t.Field("orthographic", &Camera::orthographic);
    t.Field("fieldOfView", &Camera::fieldOfView);
    t.Field("orthographicSize", &Camera::orthographicSize);
    t.Field("nearClipPlane", &Camera::nearClipPlane);
    t.Field("farClipPlane", &Camera::farClipPlane);
    t.Field("depth", &Camera::depth);
    t.Custom("cullingMask", [](Camera& c, const nlohmann::json& j, DocumentContext& ctx) {
        return ReadLayerMaskSetting(j, c.cullingMask, ctx);
    });
    t.Field("clearFlags", &Camera::clearFlags);
    t.Field("backgroundColor", &Camera::backgroundColor);
    t.Field("rect", &Camera::rect);
    t.Custom("targetTexture", ReadTargetTexture);
});

void Camera::OnEnable() {
    // A camera already listed keeps its place. One that was disabled has been removed, so it
    // rejoins at the end, which can change which camera main finds first.
    auto& list = Engine::Current().Service<CameraList>().cameras;
    for (auto& r : list)
        if (r.Get() == this) return;
    list.emplace_back(this);
}

void Camera::OnDisable() {
    // FindService can give null, in which case there is no list to clean.
    if (auto* list = Engine::Current().FindService<CameraList>())
        std::erase_if(list->cameras,
                      [this](const Ref<Camera>& r) { return r.Get() == this || r.Get() == nullptr; });
}

Camera* Camera::main() {
    // The order is that of enabling; depth plays no part here.
    for (Camera* c : Engine::Current().Service<CameraList>().Live())
        if (c->CompareTag("MainCamera")) return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out = Engine::Current().Service<CameraList>().Live();
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

Rect Camera::pixelRect() const {
    float w = targetTexture ? static_cast<float>(targetTexture->width) : static_cast<float>(Screen::width());
    float h =
        targetTexture ? static_cast<float>(targetTexture->height) : static_cast<float>(Screen::height());
    // The viewport is clipped to the target, as a rectangle partly off-screen draws only its inside.
    float x0 = Mathf::Clamp01(rect.xMin()), y0 = Mathf::Clamp01(rect.yMin());
    float x1 = Mathf::Clamp01(rect.xMax()), y1 = Mathf::Clamp01(rect.yMax());
    // The max stops a rectangle of negative width or height from turning inside out. With x from
    // 0.5 to 1.5 on 1280 pixels the result runs from 640 to 1280; wholly off-screen it is empty.
    return Rect::MinMax(x0 * w, y0 * h, std::max(x0, x1) * w, std::max(y0, y1) * h);
}

int Camera::pixelWidth() const {
    return static_cast<int>(std::lround(pixelRect().width));
}
int Camera::pixelHeight() const {
    return static_cast<int>(std::lround(pixelRect().height));
}

float Camera::aspect() const {
    Rect r = pixelRect();
    // An empty view answers 1 instead of dividing by zero.
    return r.height > 0 ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::projectionMatrix() const {
    float a = aspect();
    if (orthographic)
        return Matrix4x4::Ortho(-orthographicSize * a, orthographicSize * a, -orthographicSize,
                                orthographicSize, nearClipPlane, farClipPlane);
    return Matrix4x4::Perspective(fieldOfView, a, nearClipPlane, farClipPlane);
}

// The camera's scale plays no part in what it sees.
Matrix4x4 Camera::cameraToWorldMatrix() const {
    return Matrix4x4::TRS(transform()->position(), transform()->rotation(), Vector3::one());
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    return cameraToWorldMatrix().inverse();
}

Vector3 Camera::WorldToViewportPoint(Vector3 position) const {
    Vector3 cam = worldToCameraMatrix().MultiplyPoint3x4(position);
    Vector4 clip = projectionMatrix() * Vector4{cam, 1.0f};
    float w = std::fabs(clip.w) < 1e-12f ? 1e-12f : clip.w;
    return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, cam.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 position) const {
    float a = aspect();
    float nx = position.x * 2.0f - 1.0f, ny = position.y * 2.0f - 1.0f;
    // In perspective the half height grows with depth: 60 degrees at z = 10 gives 10 * tan(30) =
    // 5.77, so viewport y = 1 lies 5.77 up. At z = 0 every viewport point falls on the camera
    // itself.
    float halfH =
        orthographic ? orthographicSize : position.z * std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    Vector3 cam{nx * halfH * a, ny * halfH, position.z};
    return cameraToWorldMatrix().MultiplyPoint3x4(cam);
}

Vector3 Camera::ScreenToViewportPoint(Vector3 position) const {
    Rect r = pixelRect();
    // With a view starting at x = 640 and 640 wide, pixel 960 gives 0.5. An empty view gives 0.
    return {r.width > 0 ? (position.x - r.x) / r.width : 0.0f,
            r.height > 0 ? (position.y - r.y) / r.height : 0.0f, position.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 position) const {
    Rect r = pixelRect();
    return {r.x + position.x * r.width, r.y + position.y * r.height, position.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 position) const {
    return ViewportToScreenPoint(WorldToViewportPoint(position));
}

Vector3 Camera::ScreenToWorldPoint(Vector3 position) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(position));
}

Ray Camera::ViewportPointToRay(Vector3 position) const {
    // The z passed in is ignored; the near plane takes its place.
    Vector3 origin = ViewportToWorldPoint({position.x, position.y, nearClipPlane});
    if (orthographic) return Ray(origin, transform()->forward());
    Vector3 far = ViewportToWorldPoint({position.x, position.y, 1.0f});
    // Measured from the camera's position and not from origin, because with nearClipPlane at 1 the
    // two points would coincide and leave no direction.
    return Ray(origin, far - transform()->position());
}

Ray Camera::ScreenPointToRay(Vector3 position) const {
    return ViewportPointToRay(ScreenToViewportPoint(position));
}
