/*
 * Shares ownership of an open archive and closes it on request; listeners are told even when the
 * archive is null.
 */
#include "content/bundles/LoadedAssetBundle.h"

#include "platform/bundle/AssetBundle.h"

namespace AssetBundles {

LoadedAssetBundle::LoadedAssetBundle(std::shared_ptr<AssetBundle> assetBundle)
    : m_AssetBundle(std::move(assetBundle)) {}

void LoadedAssetBundle::OnUnload() {
    if (m_AssetBundle) m_AssetBundle->Unload(true);
    unload.Invoke();
}

}  // namespace AssetBundles
