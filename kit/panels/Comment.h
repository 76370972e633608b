#pragma once
// A collapsible caption (title bar and description) at the bottom of a screen: it starts
// collapsed, and its title button slides it open and closed. A click while it slides is ignored.
#include <string>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector.h"

class Button;
class Text;

class Comment : public Component {
    GLOBE_COMPONENT(Comment)
public:
    static constexpr float kSlideSeconds = 0.282f;

    Ref<Text> title;          // "Title/Text"
    Ref<Text> description;    // "Description"
    Ref<Button> titleButton;  // "Title"
    bool busy = false;
    bool isHide = true;
    Vector2 hiddenAnchoredPos{0, -680};

    void SetComment(const std::string& name, const std::string& desc);
    // Slides open when collapsed and collapsed when open; nothing while a slide runs.
    void Toggle();

    void Awake() override;
};
