#pragma once
// The base item record of the knowledge modules' configuration sets. The owning set names the
// item element; `id` is an attribute, the rest are child elements.
#include <cstdint>
#include <string>

struct ModeItem {
    int32_t id = 0;
    std::string Chinese;
    // Chinese name with pinyin markup; shown instead of Chinese in a detail title when not empty.
    std::string Chinese_PinYin;
    std::string English;
    // The item's key: the marker's object name, the narration clip name, the picture asset name.
    std::string AssetName;
    std::string Describe;
    // Shown instead of Describe when not empty.
    std::string Describe_PinYin;

    virtual ~ModeItem() = default;
};
