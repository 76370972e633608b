// Narration and game sounds live in bundles; the audio service (a lower layer) reaches them through
// the loader registered here.
#include "content/Utilities.h"
#include "framework/AudioController.h"
#include "platform/audio/AudioClip.h"

void RegisterAudioClipBundleLoader() {
    AudioController::RegisterBundleClipLoader(
        [](std::string bundle, std::string clip, std::function<void(std::shared_ptr<AudioClip>)> done) {
            return Utilities::LoadAssetAsyncFromAssetBundle<AudioClip>(std::move(bundle), std::move(clip),
                                                                       std::move(done), true);
        });
}
