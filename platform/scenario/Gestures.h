#pragma once
// Pointer and key gestures fed through the input device, a frame at a time: what the scripted
// runner and the test fixture use to act like a user.
#include <functional>
#include <string>

#include "platform/core/Vector.h"
#include "platform/input/KeyCode.h"

class GameObject;

using StepFrameFn = std::function<void()>;

// A press and a release at the object's screen centre, routed through the UI event system. Answers
// "" or why it could not tap: the object is covered by another UI object.
std::string Tap(GameObject* target, const StepFrameFn& step);
// The same press held for `seconds` of frames (one frame per 1/60 s) before the release; answers
// like Tap.
std::string LongPress(GameObject* target, float seconds, const StepFrameFn& step);
// A press and a release at a screen point, as finger 0: whatever is there (UI or scene) gets it.
void TapAt(Vector2 at, const StepFrameFn& step);
// The same press held for `seconds` of frames before the release (0: a tap).
void PressAt(Vector2 at, float seconds, const StepFrameFn& step);
// A press, a move over `seconds` (one step per frame) and a release.
void Drag(Vector2 from, Vector2 to, float seconds, const StepFrameFn& step);
// A press at the object's screen centre held still for `hold` seconds, then a drag to `to` over
// `seconds` and a release; answers like Tap.
std::string DragFrom(GameObject* target, Vector2 to, float hold, float seconds, const StepFrameFn& step);
// Fingers 0 and 1 on a horizontal line through `centre`, `fromDistance` pixels apart, moving
// symmetrically to `toDistance` over `seconds` (one step per frame), then lifted together.
void Pinch(Vector2 centre, float fromDistance, float toDistance, float seconds, const StepFrameFn& step);
void PressKey(KeyCode key, const StepFrameFn& step);
