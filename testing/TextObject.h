#pragma once
// A root object with a Text of a fixed width, the way line breaking is tested and measured: the
// lines fall where the width and the font size put them.
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/ui/Text.h"

inline Text* MakeTextObject(float width, int fontSize, const std::string& content = "") {
    GameObject* go = GameObject::Create("Describe", nullptr, true);
    static_cast<RectTransform*>(go->transform())->sizeDelta = {width, 400};
    Text* text = go->AddComponent<Text>();
    text->fontSize = fontSize;
    text->text = content;
    return text;
}
