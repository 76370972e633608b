#include "framework/text/ChineseTextAjuster.h"

GLOBE_REGISTER(ChineseTextAjuster, [](auto& t) {
    t.Field("EnableSingleCharLine", &ChineseTextAjuster::EnableSingleCharLine);
});

std::string ChineseTextAjuster::Fix(Text* textComponent) {
    return TextAdjuster::Fix(textComponent);
}
