/*
 * Builds a side panel's tabs and rows from templates and hands clicks back to its owner through
 * callbacks. Start connects the close button, then either enlarges the list for a panel without
 * tabs or creates the tabs and clicks the first, which lets the owner's handler fill the list.
 * After that the owner drives the content: it removes the old rows, generates new ones and scrolls
 * to the top. A missing template or reference costs only the entry or step that needs it.
 */
#include "kit/panels/ListPanelControl.h"

#include "framework/ButtonController.h"
#include "framework/Debuger.h"
#include "framework/TransformExtensionsFunction.h"
#include "kit/panels/ListItem.h"
#include "kit/panels/PanelText.h"
#include "kit/panels/Tag.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/resources/Instantiate.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

GLOBE_REGISTER(ListPanelControl, [](auto& t) {
    t.Field("TagsPanel", &ListPanelControl::TagsPanel);
    t.Field("CloseBtn", &ListPanelControl::CloseBtn);
    t.Field("ContentScrollView", &ListPanelControl::ContentScrollView);
    t.Field("Title", &ListPanelControl::Title);
    t.Field("NoTags", &ListPanelControl::NoTags);
    t.Field("TagTemplate", &ListPanelControl::TagTemplate);
    t.Field("ContentItemTemplate", &ListPanelControl::ContentItemTemplate);
});

namespace {

// Space between two tabs and between two rows until the containers get layout groups.

// The navigation bar lives in the persistent scene and may be inactive, which GameObject::Find
// does not see; it is one of the roots.
GameObject* FindNavigationBar() {
    // Walks the roots of every loaded scene and skips a bar already marked for destruction, so a
    // dying object is not shown again.
    for (auto& scene : Engine::Current().Scenes().scenes)
        for (GameObject* root : scene->GetRootGameObjects())
            if (root->name == ListPanelControl::kNavigationBarName && !root->IsPendingDestroy()) return root;
    return nullptr;
}

// A new object from `asset` under `parent`, placed at its parent's origin at scale one.
GameObject* Place(const std::shared_ptr<TemplateAsset>& asset, Transform* parent) {
    std::string error;
    GameObject* go = asset ? Instantiate(asset, parent, &error) : nullptr;
    if (!go) {
        // Instantiate's own message is logged when there was a template to create from, a fixed
        // text when there was none.
        Debuger::LogError("[ListPanelControl] cannot create an entry: " + (asset ? error : "no template"));
        return nullptr;
    }
    TransformExtensionsFunction::LocalReset(go->transform());
    return go;
}

}  // namespace

void ListPanelControl::Start() {
    // The close button works through a ButtonController above the panel; without one in the
    // parents no close handler is registered.
    buttonControler = GetComponentInParent<ButtonController>();
    if (buttonControler && CloseBtn) {
        Ref<ListPanelControl> self(this);
        buttonControler->RegisterListenEvent(CloseBtn.Get(), [self](GameObject* button) {
            if (ListPanelControl* me = self.Get()) me->OnCloseClick(button);
        });
    }
    if (NoTags && ContentScrollView) {
        // The list takes the room of the tab row.
        auto* rect = static_cast<RectTransform*>(ContentScrollView->transform());
        rect->anchoredPosition = {0, -140};
        rect->sizeDelta = {-160, -280};
        // Leaves before the tabs are made, so neither TagsProvider nor onTagClick runs for such a
        // panel.
        return;
    }
    GenerateTabByProvider();
}

void ListPanelControl::GenerateTabByProvider() {
    if (!TagsProvider || !TagsPanel) return;
    // The first tab that was really created, which need not be the provider's first item, since
    // entries that fail are skipped.
    Ref<Tag> first;
    for (const TabItem& item : TagsProvider()) {
        GameObject* go = Place(TagTemplate, TagsPanel->transform());
        Tag* tag = go ? go->GetComponent<Tag>() : nullptr;
        if (!tag) continue;
        tag->tabId = item.Key;
        tag->SetLabel(item.Label);
        // Handed over while the tabs are built, which is why the owner must set onTagClick before
        // the first frame.
        tag->OnTabClick = onTagClick;
        if (!first) first = tag;
    }
    // Clicked only after the loop, so the owner's handler already finds the complete row through
    // Tags(), for instance to switch all of them off.
    if (first) first->OnClick();
}

Transform* ListPanelControl::ListContent() const {
    return ContentScrollView && ContentScrollView->content ? ContentScrollView->content.Get() : nullptr;
}

// Appends to the rows already there; a caller that wants to replace them calls RemoveListContent
// first.
void ListPanelControl::GenerateListContent(const std::vector<ListContentItem>& items) {
    Transform* content = ListContent();
    if (!content) return;
    for (const ListContentItem& item : items) {
        GameObject* go = Place(ContentItemTemplate, content);
        ListItem* row = go ? go->GetComponent<ListItem>() : nullptr;
        // An entry that could not be created, or whose template has no ListItem, is passed over
        // and the rest still appear.
        if (!row) continue;
        row->SetData(item.Icon, item.Label);
        row->OnClick = item.OnClick;
    }
}

void ListPanelControl::RemoveListContent() {
    if (Transform* content = ListContent()) TransformExtensionsFunction::RemoveAllChild(content);
}

void ListPanelControl::SetTitle(const std::string& title) {
    if (Title) Title->text = title;
}

void ListPanelControl::ScrollViewToTop() {
    PanelText::ScrollToTop(ContentScrollView.Get());
}

std::vector<Tag*> ListPanelControl::Tags() const {
    std::vector<Tag*> tags;
    if (!TagsPanel) return tags;
    Transform* parent = TagsPanel->transform();
    for (int i = 0; i < parent->childCount(); ++i) {
        GameObject* go = parent->GetChild(i)->gameObject();
        // A destroyed tab can remain a child for a while, so those pending destruction are left
        // out, as are children without a Tag.
        if (Tag* tag = go->GetComponent<Tag>(); tag && !go->IsPendingDestroy()) tags.push_back(tag);
    }
    return tags;
}

void ListPanelControl::OnCloseClick(GameObject* /*button*/) {
    gameObject()->SetActive(false);
    // Shown again even when the panel was opened without hiding it.
    if (GameObject* bar = FindNavigationBar()) bar->SetActive(true);
    // Runs last, so the owner's callback sees the panel hidden and the bar shown, and what it
    // changes is not overwritten here.
    if (OnClose) OnClose();
}
