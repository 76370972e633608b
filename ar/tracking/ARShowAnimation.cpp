/*
 * Pops a part up by setting its scale to zero and tweening it to endValue after a random delay of
 * up to half a second.
 */
#include "ar/tracking/ARShowAnimation.h"

#include <random>

#include "platform/core/Transform.h"
#include "platform/tween/TransformTweens.h"

GLOBE_REGISTER(ARShowAnimation, [](auto& t) {
    t.Field("endValue", &ARShowAnimation::endValue);
    t.Field("duration", &ARShowAnimation::duration);
});

void ARShowAnimation::Show() {
    // The generator is static, so the instances share one sequence and parts shown together start
    // at different moments.
    static std::mt19937 random{std::random_device{}()};
    m_lastDelay = std::uniform_real_distribution<float>(0.0f, 0.5f)(random);
    transform()->set_localScale(Vector3::zero());
    DOScale(transform(), endValue, duration)->SetDelay(m_lastDelay);
}
