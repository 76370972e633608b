#include "platform/core/render/Light.h"

#include "platform/core/physics/LayerMask.h"

GLOBE_REGISTER(Light, [](auto& t) {
    // "type" names the component in a document entry, so the kind of light is "lightType" there.
    t.Field("lightType", &Light::type);
    t.Field("color", &Light::color);
    t.Field("intensity", &Light::intensity);
    t.Field("range", &Light::range);
    t.Field("spotAngle", &Light::spotAngle);
    t.Custom("cullingMask", [](Light& l, const nlohmann::json& j, DocumentContext& ctx) {
        return ReadLayerMaskSetting(j, l.cullingMask, ctx);
    });
});
