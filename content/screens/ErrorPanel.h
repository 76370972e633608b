#pragma once
// A message panel with a close button. The message is the layout's, or a text given to Show:
//
//   panel->Show("500: Internal Error");   // this text
//   panel->Show();                        // the layout's text again
#include <optional>
#include <string>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Ref.h"

class Text;

class ErrorPanel : public Component {
    GLOBE_COMPONENT(ErrorPanel)
public:
    Ref<GameObject> closeButton;
    // The message; the first text below the panel when the layout names none.
    Ref<Text> message;

    void Start() override;

    // Shows the panel with `text`, or with the layout's message when `text` is empty.
    void Show(const std::string& text = "");

private:
    std::optional<std::string> m_layoutMessage;
};
