#pragma once
// The dinosaur set, read as "ConfigDinosaurSet" from "dinosaur-data": root "DinosaurSet", array
// "Dinosaurs" of "Dinosaur" items.
#include <vector>

#include "content/config/ModeItem.h"

struct DinosaurSet {
    std::vector<ModeItem> Dinosaurs;
};
