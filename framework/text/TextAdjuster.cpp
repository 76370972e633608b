#include "framework/text/TextAdjuster.h"

#include "platform/ui/Text.h"


std::string TextAdjuster::Fix(Text* textComponent) {
    return textComponent ? textComponent->text : std::string();
}
