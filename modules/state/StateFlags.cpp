#include "modules/state/StateFlags.h"

#include <algorithm>

#include "content/Utilities.h"
#include "platform/resources/Resources.h"
#include "platform/resources/TemplateAsset.h"

std::shared_ptr<Sprite> StateFlags::Load(const std::string& assetName) {
    const std::string path = PathOf(assetName);
    if (auto sprite = Utilities::ResourcesLoadSpriteFromTemplate(path)) return sprite;
    return Resources::Load<Sprite>(path);
}

std::shared_ptr<Sprite> StateFlags::Fitted(const std::shared_ptr<Sprite>& sprite, float width, float height) {
    if (!sprite || sprite->rect.width <= 0 || sprite->rect.height <= 0 || width <= 0 || height <= 0)
        return sprite;
    const float fit = std::min(width / sprite->rect.width, height / sprite->rect.height);
    // The native size is the picture's pixels over its pixels per unit, against 100 per unit.
    return Sprite::Create(sprite->texture, sprite->rect, sprite->pivot, 100.0f / fit);
}

Task StateFlags::LoadAsync(std::string assetName, std::function<void(std::shared_ptr<Sprite>)> done) {
    const std::string path = PathOf(assetName);
    // The request reads the template (or the picture) into the resource cache; Load then answers
    // from there.
    ResourceRequestPtr request = Resources::LoadAsync<TemplateAsset>(path);
    if (request) co_await request;
    if (!request || !request->asset) {
        request = Resources::LoadAsync<Sprite>(path);
        if (request) co_await request;
    }
    if (done) done(Load(assetName));
}
