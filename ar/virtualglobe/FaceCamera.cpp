/*
 * Each LateUpdate points the object's forward along the line from the main camera to it, then
 * applies the rotation offset; without a main camera the rotation stays as it is.
 */
#include "ar/virtualglobe/FaceCamera.h"

#include "platform/core/Quaternion.h"
#include "platform/core/Transform.h"
#include "platform/core/render/Camera.h"

GLOBE_REGISTER(FaceCamera, [](auto& t) {
    t.Field("rotationOffset", &FaceCamera::rotationOffset);
    t.Field("forceToWorldUp", &FaceCamera::forceToWorldUp);
    t.Field("forceCameraUp", &FaceCamera::forceCameraUp);
});

void FaceCamera::LateUpdate() {
    Camera* main = Camera::main();
    if (!main) return;
    Vector3 direction = (transform()->position() - main->transform()->position()).normalized();
    Quaternion offset = Quaternion::Euler(rotationOffset);
    if (forceCameraUp) {
        transform()->set_rotation(Quaternion::LookRotation(direction, main->transform()->up()) * offset);
    } else if (forceToWorldUp) {
        // The offset goes in before the yaw is taken, so its turn about the vertical counts, while
        // its pitch and roll are dropped.
        Quaternion facing = Quaternion::LookRotation(direction, Vector3::up()) * offset;
        transform()->set_rotation(Quaternion::Euler(0, facing.eulerAngles().y, 0));
    } else {
        transform()->set_rotation(Quaternion::LookRotation(direction) * offset);
    }
}
