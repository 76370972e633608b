/*
 * Finds the caption's texts and button by child path, parks the caption at its hidden position and
 * slides it between there and (0, 0). isHide picks the direction of the next slide, and busy shuts
 * Toggle from the start of a slide until its completion callback, which updates both flags.
 */
#include "kit/panels/Comment.h"

#include "kit/panels/PanelText.h"
#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/tween/UiTweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

GLOBE_REGISTER(Comment, [](auto& t) { t.Field("hiddenAnchoredPos", &Comment::hiddenAnchoredPos); });

void Comment::Awake() {
    title = PanelText::ChildComponent<Text>(transform(), "Title/Text");
    description = PanelText::ChildComponent<Text>(transform(), "Description");
    titleButton = PanelText::ChildComponent<Button>(transform(), "Title");
    isHide = true;
    if (auto* rect = dynamic_cast<RectTransform*>(transform())) rect->anchoredPosition = hiddenAnchoredPos;
    if (titleButton) {
        // The listener checks the Ref at click time, so a click that finds no component behind it
        // does nothing.
        Ref<Comment> self(this);
        titleButton->onClick.AddListener([self] {
            if (Comment* me = self.Get()) me->Toggle();
        });
    }
}

void Comment::SetComment(const std::string& name, const std::string& desc) {
    if (title) title->text = name;
    if (!description) return;
    description->text = desc;
    PanelText::ApplyLineBreaking(description.Get());
}

void Comment::Toggle() {
    auto* rect = dynamic_cast<RectTransform*>(transform());
    if (busy || !rect) return;
    busy = true;
    // Fixed here for the callback: isHide keeps its old value until the slide ends.
    bool opening = isHide;
    Ref<Comment> self(this);
    DOAnchorPos(rect, opening ? Vector2{0, 0} : hiddenAnchoredPos, kSlideSeconds)
        ->OnComplete([self, opening] {
            if (Comment* me = self.Get()) {
                me->isHide = !opening;
                me->busy = false;
            }
        });
}
