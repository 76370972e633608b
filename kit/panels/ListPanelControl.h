#pragma once
// A side panel with a row of tabs on top and a scrolling list of rows (countries by continent,
// cities by route). The owner supplies the tabs and reacts to a tab click by filling the list:
//
//   panel->TagsProvider = [] { return std::vector<ListPanelControl::TabItem>{{"asia", "亚洲"}, ...}; };
//   panel->onTagClick = [panel](const std::string& key) {
//       for (Tag* tag : panel->Tags()) tag->set_IsOn(false);
//       panel->RemoveListContent();
//       panel->GenerateListContent(RowsOf(key));
//       panel->ScrollViewToTop();
//   };
//
// The tabs are built on the panel's first frame and the first one is clicked, so the owner's handler
// runs once with the first key. Closing hides the panel and brings the module navigation bar back.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Ref.h"
#include "platform/resources/TemplateAsset.h"

class ButtonController;
class ScrollRect;
class Sprite;
class Tag;
class Text;

class ListPanelControl : public Component {
    GLOBE_COMPONENT(ListPanelControl)
public:
    struct TabItem {
        std::string Key;
        std::string Label;
    };
    struct ListContentItem {
        std::shared_ptr<Sprite> Icon;  // optional
        std::string Label;
        std::function<void()> OnClick;
    };

    // Settings.
    Ref<GameObject> TagsPanel;
    Ref<GameObject> CloseBtn;
    Ref<ScrollRect> ContentScrollView;
    Ref<Text> Title;
    bool NoTags = false;
    std::shared_ptr<TemplateAsset> TagTemplate;
    std::shared_ptr<TemplateAsset> ContentItemTemplate;

    // Set by the owner before the panel's first frame.
    std::function<std::vector<TabItem>()> TagsProvider;
    std::function<void(const std::string&)> onTagClick;
    std::function<void()> OnClose;

    Ref<ButtonController> buttonControler;  // found in the parents on the first frame

    void GenerateTabByProvider();
    void GenerateListContent(const std::vector<ListContentItem>& items);
    void RemoveListContent();
    void SetTitle(const std::string& title);
    void ScrollViewToTop();
    void OnCloseClick(GameObject* button);

    // The tabs of the panel, in order.
    std::vector<Tag*> Tags() const;

    // The name of the module navigation bar's long-lived object.
    static constexpr const char* kNavigationBarName = "MainNavigation";

    void Start() override;

private:
    Transform* ListContent() const;
};
