#pragma once

// The continent of a country.
enum class StateLocationType {
    YaZhou = 1,      // Asia
    FeiZhou = 2,     // Africa
    OuZhou = 3,      // Europe
    NanMeiZhou = 4,  // South America
    BeiMeiZhou = 5,  // North America
    DaYangZhou = 6,  // Oceania
    NanJiZhou = 7,   // Antarctica
};
