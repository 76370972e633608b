#pragma once
// Tween shortcuts on materials and sprite renderers. A material is an asset, not a scene object: its
// tweens hold it weakly (a released material ends their effect) and have no target; give them one
// with SetTarget when they should end with an object.
#include <memory>
#include <string>

#include "platform/core/render/Material.h"
#include "platform/tween/Tweens.h"

class SpriteRenderer;

// The alpha of a colour property, keeping its colour. "_Color" is the material's main colour.
TweenPtr DOFade(std::shared_ptr<Material> material, float alpha, float duration,
                const std::string& property = "_Color");
TweenPtr DOColor(std::shared_ptr<Material> material, Color to, float duration,
                 const std::string& property = "_Color");
TweenPtr DOFloat(std::shared_ptr<Material> material, float to, const std::string& property, float duration);

TweenPtr DOFade(SpriteRenderer* renderer, float alpha, float duration);
TweenPtr DOColor(SpriteRenderer* renderer, Color to, float duration);
