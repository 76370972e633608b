#pragma once
// Configuration reading for the module screens, and small helpers they share.
//
//   auto countries = Utilities::InitXmlConfig<CountrySet>("ConfigCountrySet");   // built in
//   StartTask(Utilities::InitXmlConfig<DinosaurSet>("dinosaur-data", "ConfigDinosaurSet",
//                                                    [this](std::shared_ptr<DinosaurSet> set) { ... },
//                                                    true));
//
// A set that does not arrive (bundle failed, wrong name) or does not parse calls nothing; the
// malformed document is logged with its name and line.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "content/bundles/AssetBundleManager.h"
#include "content/config/XmlSerializerHelper.h"
#include "platform/core/Asset.h"
#include "platform/core/Debug.h"
#include "platform/core/Task.h"
#include "platform/resources/Resources.h"

class TemplateAsset;
class Text;

class Utilities {
public:
    // [Configuration]
    // The built-in text resource of that name as T; null when it is missing or malformed.
    template <XmlRecord T>
    static std::shared_ptr<T> InitXmlConfig(const std::string& xmlConfigName);

    // Loads the text asset from the bundle and passes the set to `callback` once it arrives.
    template <XmlRecord T>
    static Task InitXmlConfig(std::string assetbundleName, std::string xmlConfigName,
                              std::function<void(std::shared_ptr<T>)> callback, bool forceFromLocal);

    // Waits for the asset from the bundle manager, then calls `callback` with it, or with null
    // when the bundle or the asset failed. The one road from bundles to modules, audio and lists.
    template <class T>
    static Task LoadAssetAsyncFromAssetBundle(std::string assetbundleName, std::string assetName,
                                              std::function<void(std::shared_ptr<T>)> callback,
                                              bool forceFromLocal);

    // Parses a configuration text; null (and the error logged) when it is not a document of T.
    template <XmlRecord T>
    static std::shared_ptr<T> ParseXmlConfig(const std::string& text, const std::string& xmlConfigName);

    // [Device]
    static bool CheckNetWork();
    // 0 not reachable, 1 carrier data, 2 local area network (Wi-Fi).
    static int GetNetWorkState();
    static bool IsPad() { return IsAndroidPad(); }
    // The display is more than 6 inches.
    static bool IsAndroidPad();
    static bool IsIPad() { return false; }

    // [Texts]
    // "1023 B", "1.0 KB", "1024.0 KB", "1.0 MB": one decimal, always with a point.
    static std::string GetSizeDescription(int64_t size);
    // Sets the widget's text to `s`, writing each "#0x....#" piece as that UTF-16 code unit; an
    // empty `s` leaves the widget alone.
    static void ChineseCharacterWithPinYin(Text* text, const std::string& s);
    // Appends `s` to the widget's text: a piece with "0x" as the character of that hexadecimal
    // code, anything else as it is.
    static void ConvertStringOrInt16ToText(Text* text, const std::string& s);
    // "nbsp;" becomes a space and the two characters "\n" a line break.
    static std::string Escape(const std::string& text);

    // [Pictures]
    // The sprite of the Image on the root of the built-in template at `path`; null when either is
    // missing.
    static std::shared_ptr<Sprite> ResourcesLoadSpriteFromTemplate(const std::string& path);
    // The sprite of the Image on the template's root (from its bundle when it came from one).
    static std::shared_ptr<Sprite> SpriteOfTemplate(const TemplateAsset& asset);
    // The sprite's texture when the sprite covers its whole width; otherwise a new texture of the
    // sprite's rectangle with those pixels.
    static std::shared_ptr<Texture2D> TextureFromSprite(const std::shared_ptr<Sprite>& sprite);
};

template <XmlRecord T>
std::shared_ptr<T> Utilities::ParseXmlConfig(const std::string& text, const std::string& xmlConfigName) {
    std::string error;
    auto set = XmlSerializerHelper::Deserialize<T>(text, &error, xmlConfigName);
    if (!set) Debug::LogError("[Utilities] " + error);
    return set;
}

template <XmlRecord T>
std::shared_ptr<T> Utilities::InitXmlConfig(const std::string& xmlConfigName) {
    auto asset = Resources::Load<TextAsset>(xmlConfigName);
    if (!asset) {
        Debug::LogError("[Utilities] no built-in configuration '" + xmlConfigName + "'");
        return nullptr;
    }
    return ParseXmlConfig<T>(asset->text, xmlConfigName);
}

template <XmlRecord T>
Task Utilities::InitXmlConfig(std::string assetbundleName, std::string xmlConfigName,
                              std::function<void(std::shared_ptr<T>)> callback, bool forceFromLocal) {
    std::shared_ptr<TextAsset> asset;
    co_await LoadAssetAsyncFromAssetBundle<TextAsset>(
        assetbundleName, xmlConfigName, [&asset](std::shared_ptr<TextAsset> a) { asset = std::move(a); },
        forceFromLocal);
    if (!asset) co_return;
    auto set = ParseXmlConfig<T>(asset->text, assetbundleName + "/" + xmlConfigName);
    if (set && callback) callback(std::move(set));
}

template <class T>
Task Utilities::LoadAssetAsyncFromAssetBundle(std::string assetbundleName, std::string assetName,
                                              std::function<void(std::shared_ptr<T>)> callback,
                                              bool forceFromLocal) {
    auto operation = AssetBundles::AssetBundleManager::LoadAssetAsync(assetbundleName, assetName, T::kKind,
                                                                      forceFromLocal);
    if (operation) co_await operation;
    if (callback) callback(operation ? operation->template GetAsset<T>() : nullptr);
}
