/*
 * Registers the marker component, with the asset name as its one listed field.
 */
#include "platform/model/ModelRoot.h"

GLOBE_REGISTER(ModelRoot, [](auto& t) { t.Field("asset", &ModelRoot::asset); });
