#pragma once
// 3D text in the scene (labels on the globe). The glyphs are drawn by the MeshRenderer beside it,
// whose material carries the font's texture.
#include <memory>
#include <string>

#include "platform/core/Asset.h"
#include "platform/core/Color.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/render/TextAnchor.h"

enum class TextAlignment { Left, Center, Right };

inline constexpr EnumName<TextAlignment> kTextAlignmentNames[] = {
    {TextAlignment::Left, "Left"}, {TextAlignment::Center, "Center"}, {TextAlignment::Right, "Right"}};
template <>
struct FieldCodec<TextAlignment> : NamedEnumCodec<TextAlignment, kTextAlignmentNames> {};

class TextMesh : public Component {
    GLOBE_COMPONENT(TextMesh)
public:
    std::string text;
    std::shared_ptr<Font> font;
    // 0 takes the font's own size.
    int fontSize = 0;
    float characterSize = 1.0f;
    float lineSpacing = 1.0f;
    float offsetZ = 0.0f;
    int tabSize = 4;
    bool richText = true;
    Color color = Color::white();
    TextAnchor anchor = TextAnchor::UpperLeft;
    TextAlignment alignment = TextAlignment::Left;
};
