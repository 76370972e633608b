#pragma once
// The three digit texts a time is shown in, by the stopwatch and by the results panel.
#include <string>

class Text;
class Transform;

// The Text of the descendant at `path`; null when there is none.
Text* ChildText(Transform* root, const std::string& path);
// The first three characters of `time`, one into each digit that exists.
void ShowDigits(Text* pos1, Text* pos2, Text* pos3, const std::string& time);
