#pragma once
// The built-in templates of the AR view ("Prefabs/ARCamera", "Prefabs/ARModeMask", ...), built by
// path under `parent` or as a root of the active scene and given `name`.
#include <string>

class GameObject;
class Transform;

// Null, with the path logged, when the template is missing or does not build.
GameObject* CreateFromTemplate(const std::string& path, const std::string& name, Transform* parent = nullptr);
