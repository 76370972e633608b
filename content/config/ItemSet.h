#pragma once
// A generic item list: root "ItemSet", wrapper "Items" of "Item" elements, and a few texts about
// the list as a whole.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/config/XmlMap.h"

struct Item {
    int32_t Id = 0;
    std::string Name;
    bool IsPlayed = false;
    std::string BundleName;
    std::string AssetName;
    std::string Chinese;
    std::string Japanese;
    float ViewHeight = 0;
    float RotY = 0;
    int32_t CardListOrder = 0;

    static void DescribeXml(XmlMap<Item>& m);
};

struct ItemSet {
    std::vector<Item> Items;
    std::string Version;
    int32_t LangSwitch = 0;
    std::string CardListBundleName;
    std::string SoundBundleName;
    std::string UUID;

    static void DescribeXml(XmlMap<ItemSet>& m);

    // Writes the set with the serializer's default encoding (UTF-8, no encoding named in the
    // declaration, no byte order mark); false with `error` set when the file cannot be written.
    bool Save(const std::string& path, std::string* error = nullptr) const;
    // Writes the set through a UTF-8 XML writer: declared as UTF-8, with a byte order mark.
    bool SaveUTF8(const std::string& path, std::string* error = nullptr) const;
    // The set, or null with `error` naming the file and what is wrong.
    static std::shared_ptr<ItemSet> Load(const std::string& path, std::string* error = nullptr);
    static std::shared_ptr<ItemSet> LoadFromText(std::string_view text, std::string* error = nullptr);
};

// Marks a class as a configuration record; it carries nothing.
class XMLConfig {};
