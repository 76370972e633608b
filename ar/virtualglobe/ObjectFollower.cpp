/*
 * Each Update writes the followed position and rotation to this object's transform, leaving out a
 * source that is not set.
 */
#include "ar/virtualglobe/ObjectFollower.h"

#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"

GLOBE_REGISTER(ObjectFollower, [](auto& t) {
    t.Field("transPos", &ObjectFollower::transPos);
    t.Field("transRotation", &ObjectFollower::transRotation);
});

void ObjectFollower::Update() {
    if (transPos) {
        // The factor works from the world origin: (10, 0, 0) becomes (13, 0, 0).
        if (SceneManager::GetActiveSceneName() == "SunMoonSystem") {
            // There the follower only takes the spread-out position, never the rotation.
            transform()->set_position(transPos->position() * 1.3f);
            return;
        }
        transform()->set_position(transPos->position());
    }
    if (transRotation) transform()->set_rotation(transRotation->rotation());
}
