/*
 * Looks up Text components by path and spreads a time over three digit texts; a string shorter
 * than three characters leaves the remaining digits as they were.
 */
#include "modules/exercises/DigitTexts.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Text.h"

Text* ChildText(Transform* root, const std::string& path) {
    Transform* child = root ? root->Find(path) : nullptr;
    return child ? child->gameObject()->GetComponent<Text>() : nullptr;
}

void ShowDigits(Text* pos1, Text* pos2, Text* pos3, const std::string& time) {
    Text* digits[] = {pos1, pos2, pos3};
    for (size_t i = 0; i < 3 && i < time.size(); ++i)
        if (digits[i]) digits[i]->text = time.substr(i, 1);
}
