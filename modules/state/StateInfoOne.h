#pragma once
// One row of the country fact sheet: a label and its value.
#include <string>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Ref.h"

class Text;

class StateInfoOne : public Component {
    GLOBE_COMPONENT(StateInfoOne)
public:
    Ref<Text> m_Title, m_Info;

    void Show(const std::string& title, const std::string& info);
    void Hide();
};
