/*
 * Fills one fact row and switches it on or off through its game object's active flag.
 */
#include "modules/state/StateInfoOne.h"

#include "framework/text/ChineseTextAjuster.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"

GLOBE_REGISTER(StateInfoOne, [](auto& t) {
    t.Field("m_Title", &StateInfoOne::m_Title);
    t.Field("m_Info", &StateInfoOne::m_Info);
});

void StateInfoOne::Show(const std::string& title, const std::string& info) {
    gameObject()->SetActive(true);
    if (Text* label = m_Title.Get()) label->text = title;
    Text* value = m_Info.Get();
    if (!value) return;
    value->text = info;
    // The adjuster reads the string from the Text itself, so the value must already be set before
    // Fix runs; its result replaces it.
    if (auto* adjuster = value->gameObject()->GetComponent<ChineseTextAjuster>())
        value->text = adjuster->Fix(value);
}

void StateInfoOne::Hide() {
    gameObject()->SetActive(false);
}
