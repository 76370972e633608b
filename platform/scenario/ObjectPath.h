#pragma once
#include <string>

class GameObject;

// Finds an object as scenarios name it: a slash path from a scene root ("Canvas/startPlay"), or a
// bare name matched anywhere in the loaded scenes, first active match first. With activeOnly false
// an inactive object is found when no active one matches.
GameObject* FindScenarioObject(const std::string& pathOrName, bool activeOnly);
