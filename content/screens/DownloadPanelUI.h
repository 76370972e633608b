#pragma once
// The download offer: the module's picture, its name and the size still to fetch. The tile sets
// OnDownloadClick; the download button calls it and leaves hiding the panel to it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Asset.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Ref.h"

class Image;
class Text;

class DownloadPanelUI : public Component {
    GLOBE_COMPONENT(DownloadPanelUI)
public:
    Ref<Image> module;
    Ref<Text> moduleTitle;
    Ref<Text> sizeText;
    Ref<GameObject> downloadButton;
    Ref<GameObject> closeButton;
    std::function<void()> OnDownloadClick;

    void Start() override;
    void Config(std::shared_ptr<Sprite> sprite, const std::string& text, int64_t size);
};
