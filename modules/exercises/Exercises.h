#pragma once
// The question set, read as "ConfigExercisesSet" from "exercises-data": root "ExercisesSet", array
// "Exercises" of "Exercise" elements, every field a child element holding text.
#include <string>
#include <vector>

#include "content/config/XmlMap.h"
#include "platform/core/Vector.h"

struct Exercise {
    std::string Id;
    std::string Mode;           // the layout: "1" to "4"
    std::string CorrectAnswer;  // "A" to "D", any case
    std::string TitleBG;        // the content picture of layouts 3 and 4
    std::string APos, BPos, CPos, DPos;

    // "x,y" in pixels, blanks allowed around the numbers; anything but two numbers gives (0, 0).
    static Vector2 ToVector2(const std::string& pos);

    static void DescribeXml(XmlMap<Exercise>& m);
};

struct Exercises {
    std::vector<Exercise> Items;

    static void DescribeXml(XmlMap<Exercises>& m);
};
