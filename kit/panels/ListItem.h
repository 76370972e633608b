#pragma once
// One row of a list panel: an optional icon, a dot and a label, clickable as a whole.
#include <functional>
#include <memory>
#include <string>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/RectTransform.h"
#include "platform/core/Ref.h"

class Button;
class Image;
class Sprite;
class Text;

class ListItem : public Component {
    GLOBE_COMPONENT(ListItem)
public:
    Ref<Image> icon;
    Ref<Text> label;
    Ref<RectTransform> dot;
    Ref<Button> clickButton;
    std::function<void()> OnClick;

    // With a sprite the icon shows it at its native size; without one the icon is hidden and the dot
    // moves to x = 0 in its place.
    void SetData(const std::shared_ptr<Sprite>& iconSprite, const std::string& labelText);

    void Start() override;
};
