/*
 * Fills a list row with its icon and label and passes clicks on its button to the owner's OnClick.
 */
#include "kit/panels/ListItem.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

GLOBE_REGISTER(ListItem, [](auto& t) {
    t.Field("icon", &ListItem::icon);
    t.Field("label", &ListItem::label);
    t.Field("dot", &ListItem::dot);
    t.Field("clickButton", &ListItem::clickButton);
});

void ListItem::Start() {
    if (!clickButton) return;
    Ref<ListItem> self(this);
    clickButton->onClick.AddListener([self] {
        // OnClick is read at each click, so the owner may set or replace it after Start; an empty
        // one is skipped.
        if (ListItem* me = self.Get(); me && me->OnClick) me->OnClick();
    });
}

void ListItem::SetData(const std::shared_ptr<Sprite>& iconSprite, const std::string& labelText) {
    if (iconSprite) {
        if (icon) {
            icon->sprite = iconSprite;
            // Sizes the icon from its sprite, so the sprite has to be assigned first.
            icon->SetNativeSize();
            icon->gameObject()->SetActive(true);
        }
    } else {
        if (icon) icon->gameObject()->SetActive(false);
        if (dot) dot->anchoredPosition.x = 0;
    }
    if (label) label->text = labelText;
}
