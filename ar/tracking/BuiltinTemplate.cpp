/*
 * Builds a named object from the template asset at a path. A missing asset and a failed
 * instantiation share one exit that logs the path and returns null, so callers must test the
 * result.
 */
#include "ar/tracking/BuiltinTemplate.h"

#include "framework/Debuger.h"
#include "platform/core/GameObject.h"
#include "platform/resources/Instantiate.h"
#include "platform/resources/Resources.h"
#include "platform/resources/TemplateAsset.h"

GameObject* CreateFromTemplate(const std::string& path, const std::string& name, Transform* parent) {
    auto asset = Resources::Load<TemplateAsset>(path);
    GameObject* go = asset ? Instantiate(asset, parent) : nullptr;
    if (!go) {
        Debuger::LogError("AR view: no template \"" + path + "\"");
        return nullptr;
    }
    go->name = name;
    return go;
}
