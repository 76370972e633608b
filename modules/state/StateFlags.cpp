#include "modules/state/StateFlags.h"

#include "content/Utilities.h"
#include "platform/resources/Resources.h"
#include "platform/resources/TemplateAsset.h"

std::shared_ptr<Sprite> StateFlags::Load(const std::string& assetName) {
    const std::string path = PathOf(assetName);
    if (auto sprite = Utilities::ResourcesLoadSpriteFromTemplate(path)) return sprite;
    return Resources::Load<Sprite>(path);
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
