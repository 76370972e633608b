/*
 * Gives the module screens small stateless helpers for network and display checks, size and text
 * formatting, and pictures. ChineseCharacterWithPinYin cuts its text at each '#' and passes the
 * pieces to ConvertStringOrInt16ToText, which appends them as they are or decodes them with
 * ParseCodeUnit and AppendUtf8. ResourcesLoadSpriteFromTemplate only loads the template and leaves
 * the search for the sprite to SpriteOfTemplate.
 */
#include "content/Utilities.h"

#include <charconv>
#include <cstdio>

#include "content/Utility.h"
#include "framework/DisplayMetricsAndroid.h"
#include "platform/resources/TemplateAsset.h"
#include "platform/ui/Text.h"

namespace {

// One decimal, with a point whatever the C locale says.
std::string OneDecimal(double value) {
    // Ample room: the largest int64_t size in MB has 13 digits before the point.
    char buf[64];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 1);
    return ec == std::errc() ? std::string(buf, ptr) : std::string("0.0");
}

// Three bytes are the longest form needed, since ParseCodeUnit admits at most four digits. 0x4E2D
// becomes E4 B8 AD: the top 4 bits, then 6, then 6.
void AppendUtf8(std::string& out, uint32_t code) {
    // A lone surrogate has no UTF-8 form.
    if (code >= 0xD800 && code <= 0xDFFF) code = 0xFFFD;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// A 16-bit code written as hexadecimal, with or without "0x".
bool ParseCodeUnit(std::string_view piece, uint32_t& code) {
    if (piece.size() >= 2 && piece[0] == '0' && (piece[1] == 'x' || piece[1] == 'X')) piece.remove_prefix(2);
    if (piece.empty() || piece.size() > 4) return false;
    // std::from_chars stops quietly at the first character that is not a digit, so the end pointer
    // is checked too: "12G" would otherwise pass as 0x12.
    auto [ptr, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), code, 16);
    return ec == std::errc() && ptr == piece.data() + piece.size();
}

// The search resumes behind the inserted text, so a replacement is not itself replaced. `from`
// must not be empty, as that matches everywhere and the loop would not end.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

}  // namespace

bool Utilities::CheckNetWork() {
    return AssetBundles::Utility::CheckNetWork();
}

int Utilities::GetNetWorkState() {
    return AssetBundles::Utility::GetNetWorkState();
}

bool Utilities::IsAndroidPad() {
    return DisplayMetricsAndroid::WidthInInches() > 6.0f;
}

std::string Utilities::GetSizeDescription(int64_t size) {
    if (size < 1024) return std::to_string(size) + " B";
    if (size >= 1048576) return OneDecimal(static_cast<double>(size) / 1048576.0) + " MB";
    return OneDecimal(static_cast<float>(size) / 1024.0f) + " KB";
}

void Utilities::ChineseCharacterWithPinYin(Text* text, const std::string& s) {
    if (s.empty() || !text) return;
    // This character is missing from the app's font; the one after it looks the same.
    std::string source = s;
    // Done before the split, because the pattern contains the '#' marks that the split removes.
    ReplaceAll(source, "#0x9FD8#", "#0x9FE3#");
    if (source.find('#') == std::string::npos) {
        text->text = source;
        return;
    }
    text->text.clear();
    size_t start = 0;
    // "ab#0x4E2D#cd" yields the pieces "ab", "0x4E2D" and "cd". Two marks in a row yield an empty
    // piece, which appends nothing.
    while (true) {
        size_t hash = source.find('#', start);
        ConvertStringOrInt16ToText(
            text, source.substr(start, hash == std::string::npos ? std::string::npos : hash - start));
        if (hash == std::string::npos) break;
        start = hash + 1;
    }
}

void Utilities::ConvertStringOrInt16ToText(Text* text, const std::string& s) {
    if (!text) return;
    // "0x" anywhere in the piece asks for decoding, so "a0x1" is logged as a bad code and then
    // appended unchanged.
    if (s.find("0x") == std::string::npos) {
        text->text += s;
        return;
    }
    uint32_t code = 0;
    if (!ParseCodeUnit(s, code)) {
        Debug::LogError("[Utilities] '" + s + "' is not a hexadecimal character code");
        text->text += s;
        return;
    }
    AppendUtf8(text->text, code);
}

std::string Utilities::Escape(const std::string& text) {
    std::string out = text;
    ReplaceAll(out, "nbsp;", " ");
    ReplaceAll(out, "\\n", "\n");
    return out;
}

std::shared_ptr<Sprite> Utilities::ResourcesLoadSpriteFromTemplate(const std::string& path) {
    auto asset = Resources::Load<TemplateAsset>(path);
    return asset ? SpriteOfTemplate(*asset) : nullptr;
}

// Only the first Image of the first object counts. If its sprite is not given as a string the
// result is null, and later components are not tried.
std::shared_ptr<Sprite> Utilities::SpriteOfTemplate(const TemplateAsset& asset) {
    const nlohmann::json& doc = asset.document();
    auto objects = doc.find("objects");
    if (objects == doc.end() || !objects->is_array() || objects->empty()) return nullptr;
    const nlohmann::json& root = (*objects)[0];
    auto components = root.find("components");
    if (components == root.end() || !components->is_array()) return nullptr;
    for (const nlohmann::json& c : *components) {
        if (!c.is_object() || c.value("type", "") != "Image") continue;
        auto sprite = c.find("sprite");
        if (sprite == c.end() || !sprite->is_string()) return nullptr;
        const std::string name = sprite->get<std::string>();
        if (asset.assetLookup)
            return std::dynamic_pointer_cast<Sprite>(asset.assetLookup(name, AssetKind::Sprite));
        return Resources::Load<Sprite>(name);
    }
    return nullptr;
}

std::shared_ptr<Texture2D> Utilities::TextureFromSprite(const std::shared_ptr<Sprite>& sprite) {
    if (!sprite || !sprite->texture) return nullptr;
    const Texture2D& source = *sprite->texture;
    const int w = static_cast<int>(sprite->rect.width);
    const int h = static_cast<int>(sprite->rect.height);
    // This is the shared texture, not a copy, so a change to its pixels shows wherever it is used.
    if (w == source.width) return sprite->texture;
    auto texture = std::make_shared<Texture2D>();
    texture->name = source.name;
    texture->width = w;
    texture->height = h;
    if (w <= 0 || h <= 0) return texture;
    texture->pixels.assign(static_cast<size_t>(w) * h * 4, 0);
    const int x0 = static_cast<int>(sprite->rect.x);
    const int y0 = static_cast<int>(sprite->rect.y);
    // A source without its full 4 bytes per pixel cannot be read, so the result stays transparent
    // black.
    if (source.pixels.size() < static_cast<size_t>(source.width) * source.height * 4) return texture;
    // Rows are bottom first in both, as the rectangle's y is.
    for (int y = 0; y < h; ++y) {
        const int sy = y0 + y;
        // Parts of the rectangle outside the source are skipped and stay transparent black.
        if (sy < 0 || sy >= source.height) continue;
        for (int x = 0; x < w; ++x) {
            const int sx = x0 + x;
            if (sx < 0 || sx >= source.width) continue;
            const size_t from = (static_cast<size_t>(sy) * source.width + sx) * 4;
            const size_t to = (static_cast<size_t>(y) * w + x) * 4;
            for (int k = 0; k < 4; ++k) texture->pixels[to + k] = source.pixels[from + k];
        }
    }
    ++texture->version;
    return texture;
}
