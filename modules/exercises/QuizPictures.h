#pragma once
// The quiz's pictures: object templates with an image in "exercises-prefabs", by asset name.
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Asset.h"
#include "platform/core/Task.h"

class QuizPictures {
public:
    static constexpr const char* kBundle = "exercises-prefabs";

    // Waits for the template and calls `done` with its sprite: null, and the miss logged, when the
    // template or its picture is missing.
    static Task Load(std::string assetName, std::function<void(std::shared_ptr<Sprite>)> done);
};
