#pragma once
// The built-in flag pictures of the countries, "flag/" + AssetName: an image template whose root
// Image holds the flag's sprite, or else a plain picture at that path. Every view of a country
// (wall card, list row, 3D flag) takes its flag from here.
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Asset.h"
#include "platform/core/Task.h"

class StateFlags {
public:
    static constexpr const char* kFolder = "flag/";

    static std::string PathOf(const std::string& assetName) { return kFolder + assetName; }
    // The flag's sprite; null when the country has none.
    static std::shared_ptr<Sprite> Load(const std::string& assetName);
    // Load through an asynchronous resource request: `done` gets the sprite, or null when the
    // country has none.
    // The same picture, at a native size that fits a box of `width` × `height` UI units (for a
    // canvas of 100 reference pixels a unit), so a view that shows it at its native size (a list
    // row) keeps it inside its row. Null stays null.
    static std::shared_ptr<Sprite> Fitted(const std::shared_ptr<Sprite>& sprite, float width, float height);
    static Task LoadAsync(std::string assetName, std::function<void(std::shared_ptr<Sprite>)> done);
};
