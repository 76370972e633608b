/*
 * Loads a template from the asset bundle, takes its sprite and passes that to a callback.
 */
#include "modules/exercises/QuizPictures.h"

#include "content/Utilities.h"
#include "framework/Debuger.h"
#include "platform/resources/TemplateAsset.h"

Task QuizPictures::Load(std::string assetName, std::function<void(std::shared_ptr<Sprite>)> done) {
    std::shared_ptr<Sprite> sprite;
    // The lambda may write to the local `sprite` by reference because the co_await keeps this
    // coroutine's frame alive.
    co_await Utilities::LoadAssetAsyncFromAssetBundle<TemplateAsset>(
        kBundle, assetName,
        [&sprite](std::shared_ptr<TemplateAsset> asset) {
            if (asset) sprite = Utilities::SpriteOfTemplate(*asset);
        },
        true);
    if (!sprite) Debuger::LogError("[Exercises] no picture '" + assetName + "' in " + kBundle);
    if (done) done(std::move(sprite));
}
