#pragma once
// A text laid out in its rectangle by the engine's TextLayout. Character indices count Unicode
// code points of `text`. The lines are recomputed when the text, the font, the size, the line
// spacing, the overflow settings, the rectangle's width or the engine's layout change.
//
// The lines are all the lines of the text: verticalOverflow Truncate only limits what is drawn
// (lines whose bottom falls below the rectangle).
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/render/TextAnchor.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/TextLayout.h"

enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

inline constexpr EnumName<HorizontalWrapMode> kHorizontalWrapModeNames[] = {
    {HorizontalWrapMode::Wrap, "Wrap"}, {HorizontalWrapMode::Overflow, "Overflow"}};
template <>
struct FieldCodec<HorizontalWrapMode> : NamedEnumCodec<HorizontalWrapMode, kHorizontalWrapModeNames> {};
inline constexpr EnumName<VerticalWrapMode> kVerticalWrapModeNames[] = {
    {VerticalWrapMode::Truncate, "Truncate"}, {VerticalWrapMode::Overflow, "Overflow"}};
template <>
struct FieldCodec<VerticalWrapMode> : NamedEnumCodec<VerticalWrapMode, kVerticalWrapModeNames> {};
inline constexpr EnumName<FontStyle> kFontStyleNames[] = {{FontStyle::Normal, "Normal"},
                                                          {FontStyle::Bold, "Bold"},
                                                          {FontStyle::Italic, "Italic"},
                                                          {FontStyle::BoldAndItalic, "BoldAndItalic"}};
template <>
struct FieldCodec<FontStyle> : NamedEnumCodec<FontStyle, kFontStyleNames> {};

// One laid-out line: its first character, its height, and the y of its top in the rectangle's
// local coordinates (the first line of upper-aligned text has topY = rect.yMax).
struct UILineInfo {
    int startCharIdx = 0;
    float height = 0;
    float topY = 0;
};

class Text : public Graphic {
    GLOBE_COMPONENT(Text)
public:
    std::string text;  // UTF-8
    std::shared_ptr<Font> font;
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    // Kept for documents and renderers; layout uses fontSize as it is.
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    bool supportRichText = true;

    const std::vector<UILineInfo>& GetLines() const;
    int lineCount() const { return static_cast<int>(GetLines().size()); }
    // The lines with their character ranges and widths, as the layout made them.
    const std::vector<TextLine>& GetLayoutLines() const;
    // Height of one line: fontSize * 1.15 * lineSpacing.
    float lineHeight() const { return TextLayout::LineHeight(fontSize, lineSpacing); }

    // Width of the longest line with no wrapping; height of every line wrapped at the current width.
    float preferredWidth() const override;
    float preferredHeight() const override;
    // The width the lines break at; 0 when they break only at "\n".
    float WrapWidth() const;

private:
    struct Key {
        std::string text;
        const Font* font = nullptr;
        int fontSize = 0;
        FontStyle fontStyle = FontStyle::Normal;
        float lineSpacing = 0;
        float width = -1;
        float rectTop = 0;
        float rectHeight = 0;
        TextAnchor alignment = TextAnchor::UpperLeft;
        const TextLayout* layout = nullptr;
        bool operator==(const Key&) const = default;
    };
    void Refresh() const;

    mutable bool m_valid = false;
    mutable Key m_key;
    mutable std::shared_ptr<TextLayout> m_layout;
    mutable std::vector<TextLine> m_layoutLines;
    mutable std::vector<UILineInfo> m_lines;
};
