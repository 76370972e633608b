#pragma once
// Shorthands for placing transforms, clearing children, centring content on its parent, and
// decoding the configuration's "#"-separated texts with tone-marked letters.
#include <string>

#include "platform/core/Bounds.h"
#include "platform/core/Transform.h"

class GameObject;
class Text;

class TransformExtensionsFunction {
public:
    static void SetLocalPosition(Transform* t, float x, float y, float z);
    static void SetLocalX(Transform* t, float x);
    static void SetLocalY(Transform* t, float y);
    static void SetLocalZ(Transform* t, float z);
    static void SetPosition(Transform* t, float x, float y, float z);
    static void SetX(Transform* t, float x);
    static void SetY(Transform* t, float y);
    static void SetZ(Transform* t, float z);

    // Euler angles in degrees; the single-angle forms keep the other two as they read now.
    static void SetLocalEuer(Transform* t, float x, float y, float z);
    static void SetLocalEuerX(Transform* t, float x);
    static void SetLocalEuerY(Transform* t, float y);
    static void SetLocalEuerZ(Transform* t, float z);
    static void SetEuer(Transform* t, float x, float y, float z);
    static void SetEuerX(Transform* t, float x);
    static void SetEuerY(Transform* t, float y);
    static void SetEuerZ(Transform* t, float z);

    static void SetScale(Transform* t, float f);
    static void SetScale(Transform* t, float x, float y, float z);

    static void ResetLocalPosition(Transform* t);
    static void ResetPosition(Transform* t);
    static void ResetLocalRotation(Transform* t);
    static void ResetRotation(Transform* t);
    static void ResetScale(Transform* t);
    // Local position zero, local rotation identity, local scale one.
    static void LocalReset(Transform* t);
    // World position zero, world rotation identity, local scale one.
    static void Reset(Transform* t);
    // Re-parents t under target, then Reset.
    static void ResetToTargetTransform(Transform* t, Transform* target);

    // Destroys (at the end of the frame) every child object, last to first.
    static void RemoveAllChild(Transform* t);
    // Destroys the child at `index`; an index outside 0..childCount-1 does nothing.
    static void RemoveSingleChild(Transform* t, int index);
    // Destroys the descendant at the slash path `name`, if there is one.
    static void RemoveSingleChild(Transform* t, const std::string& name);

    // The parent's object, or null for a root.
    static GameObject* ParentGameObject(const Transform* t);

    // Moves t so that its content's centre sits at its parent's origin, keeping its rotation and
    // scale, and returns the content's bounds as measured at the world origin with unit scale: the
    // box collider's box when t has one, else the union of the active renderers' bounds below it.
    static Bounds AdjustToParentCenter(Transform* t);

    // The text for a configuration entry: `s` unchanged without "#"; otherwise its "#"-separated
    // pieces joined, each piece containing "0x" replaced by the character with that hexadecimal
    // code ("0x01CE" is U+01CE). A piece that does not read as a code is kept as written.
    static std::string ChineseCharacterWithPinYin(const std::string& s);
    // Sets text's text to the above; an empty `s` leaves it alone.
    static void ChineseCharacterWithPinYin(Text* text, const std::string& s);
};
