// The component types of content delivery and its screens, registered at engine start, and the
// loaders of bundle clips and bundle scenes.
#include "platform/core/ComponentRegistry.h"

void RegisterAudioClipBundleLoader();
void RegisterBundleSceneLoader();
void RegisterContentVerbs();

#define CONTENT_COMPONENT_TYPES(X) \
    X(AssetBundleManager) \
    X(DeleteModuleUI) \
    X(DownloadManagerUI) \
    X(DownloadPanelUI) \
    X(ErrorPanel) \
    X(HasNewPanelUI) \
    X(LoadTex) \
    X(ModelLoader) \
    X(ModuleDownloader) \
    X(ModuleItem) \
    X(NetworkPanelUI) \
    X(TileGrid)

CONTENT_COMPONENT_TYPES(GLOBE_DECLARE_TYPE)

void RegisterContentTypes() {
    CONTENT_COMPONENT_TYPES(GLOBE_CALL_TYPE)
    RegisterAudioClipBundleLoader();
    RegisterBundleSceneLoader();
    RegisterContentVerbs();
}
