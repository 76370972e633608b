/*
 * Places, resets and clears transforms through static helpers that hold no state, and decodes
 * character codes in texts. The single-axis setters read the current vector, replace one part and
 * write it back, while the resets are built up from small ones to LocalReset and Reset.
 * AdjustToParentCenter relies on Reset to measure content in a neutral pose before it puts
 * rotation and scale back. The text overload decodes through the string overload, which hands each
 * marked piece to ReadCharacterCode.
 */
#include "framework/TransformExtensionsFunction.h"

#include <charconv>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/physics/BoxCollider.h"
#include "platform/core/render/Renderer.h"
#include "platform/ui/Text.h"
#include "platform/ui/Utf8.h"

// A null transform is a caller's slip: every setter ignores it rather than crash a screen.

void TransformExtensionsFunction::SetLocalPosition(Transform* t, float x, float y, float z) {
    if (t) t->set_localPosition({x, y, z});
}
void TransformExtensionsFunction::SetLocalX(Transform* t, float x) {
    if (!t) return;
    Vector3 p = t->localPosition();
    t->set_localPosition({x, p.y, p.z});
}
void TransformExtensionsFunction::SetLocalY(Transform* t, float y) {
    if (!t) return;
    Vector3 p = t->localPosition();
    t->set_localPosition({p.x, y, p.z});
}
void TransformExtensionsFunction::SetLocalZ(Transform* t, float z) {
    if (!t) return;
    Vector3 p = t->localPosition();
    t->set_localPosition({p.x, p.y, z});
}

void TransformExtensionsFunction::SetPosition(Transform* t, float x, float y, float z) {
    if (t) t->set_position({x, y, z});
}
void TransformExtensionsFunction::SetX(Transform* t, float x) {
    if (!t) return;
    // World coordinates are read and written here, so under a rotated or scaled parent several
    // local coordinates may change.
    Vector3 p = t->position();
    t->set_position({x, p.y, p.z});
}
void TransformExtensionsFunction::SetY(Transform* t, float y) {
    if (!t) return;
    Vector3 p = t->position();
    t->set_position({p.x, y, p.z});
}
void TransformExtensionsFunction::SetZ(Transform* t, float z) {
    if (!t) return;
    Vector3 p = t->position();
    t->set_position({p.x, p.y, z});
}

void TransformExtensionsFunction::SetLocalEuer(Transform* t, float x, float y, float z) {
    if (t) t->set_localEulerAngles({x, y, z});
}
void TransformExtensionsFunction::SetLocalEuerX(Transform* t, float x) {
    if (!t) return;
    Vector3 e = t->localEulerAngles();
    t->set_localEulerAngles({x, e.y, e.z});
}
void TransformExtensionsFunction::SetLocalEuerY(Transform* t, float y) {
    if (!t) return;
    Vector3 e = t->localEulerAngles();
    t->set_localEulerAngles({e.x, y, e.z});
}
void TransformExtensionsFunction::SetLocalEuerZ(Transform* t, float z) {
    if (!t) return;
    Vector3 e = t->localEulerAngles();
    t->set_localEulerAngles({e.x, e.y, z});
}

void TransformExtensionsFunction::SetEuer(Transform* t, float x, float y, float z) {
    if (t) t->set_eulerAngles({x, y, z});
}
void TransformExtensionsFunction::SetEuerX(Transform* t, float x) {
    if (!t) return;
    Vector3 e = t->eulerAngles();
    t->set_eulerAngles({x, e.y, e.z});
}
void TransformExtensionsFunction::SetEuerY(Transform* t, float y) {
    if (!t) return;
    Vector3 e = t->eulerAngles();
    t->set_eulerAngles({e.x, y, e.z});
}
void TransformExtensionsFunction::SetEuerZ(Transform* t, float z) {
    if (!t) return;
    Vector3 e = t->eulerAngles();
    t->set_eulerAngles({e.x, e.y, z});
}

void TransformExtensionsFunction::SetScale(Transform* t, float f) {
    if (t) t->set_localScale({f, f, f});
}
void TransformExtensionsFunction::SetScale(Transform* t, float x, float y, float z) {
    if (t) t->set_localScale({x, y, z});
}

void TransformExtensionsFunction::ResetLocalPosition(Transform* t) {
    if (t) t->set_localPosition(Vector3::zero());
}
void TransformExtensionsFunction::ResetPosition(Transform* t) {
    if (t) t->set_position(Vector3::zero());
}
void TransformExtensionsFunction::ResetLocalRotation(Transform* t) {
    if (t) t->set_localRotation(Quaternion::identity());
}
void TransformExtensionsFunction::ResetRotation(Transform* t) {
    if (t) t->set_rotation(Quaternion::identity());
}
void TransformExtensionsFunction::ResetScale(Transform* t) {
    if (t) t->set_localScale(Vector3::one());
}

void TransformExtensionsFunction::LocalReset(Transform* t) {
    ResetLocalPosition(t);
    ResetLocalRotation(t);
    ResetScale(t);
}

// Only position and rotation are world values: under a parent scaled by 2 the object still appears
// at twice its size.
void TransformExtensionsFunction::Reset(Transform* t) {
    ResetPosition(t);
    ResetRotation(t);
    ResetScale(t);
}

void TransformExtensionsFunction::ResetToTargetTransform(Transform* t, Transform* target) {
    if (!t) return;
    // The parent goes first so that the scale of one is set relative to target; a later change of
    // parent could rewrite it.
    t->SetParent(target);
    Reset(t);
}

void TransformExtensionsFunction::RemoveAllChild(Transform* t) {
    if (!t) return;
    // Counting down keeps the remaining indices valid even if a child leaves the list at once.
    for (int i = t->childCount() - 1; i >= 0; --i) Object::Destroy(t->GetChild(i)->gameObject());
}

void TransformExtensionsFunction::RemoveSingleChild(Transform* t, int index) {
    if (!t || index < 0 || index >= t->childCount()) return;
    Object::Destroy(t->GetChild(index)->gameObject());
}

void TransformExtensionsFunction::RemoveSingleChild(Transform* t, const std::string& name) {
    if (!t) return;
    if (Transform* child = t->Find(name)) Object::Destroy(child->gameObject());
}

GameObject* TransformExtensionsFunction::ParentGameObject(const Transform* t) {
    return t && t->parent() ? t->parent()->gameObject() : nullptr;
}

// Saves rotation and scale, measures in the reset pose, then restores both and derives a new
// position; the old position is dropped.
Bounds TransformExtensionsFunction::AdjustToParentCenter(Transform* t) {
    if (!t) return {};
    Quaternion localRotation = t->localRotation();
    Vector3 localScale = t->localScale();

    // Measure at the world origin with unit scale, so renderer bounds read as the content's own.
    Reset(t);

    // With neither a collider nor a renderer these stay empty at zero, and t ends at its parent's
    // origin.
    Bounds bounds;
    if (auto* box = t->GetComponent<BoxCollider>()) {
        // The collider's box is already in t's own space, so it is used as it stands and child
        // renderers are not looked at.
        bounds = Bounds(box->center, box->size);
    } else {
        std::vector<Renderer*> renderers = t->GetComponentsInChildren<Renderer>();
        if (!renderers.empty()) {
            Vector3 sum;
            for (Renderer* r : renderers) sum += r->bounds().center;
            // Starts as a point at the mean centre, which lies within the union; starting from the
            // origin would stretch the bounds to include it. Centres -2 and 4 start at x = 1.
            bounds = Bounds(sum / static_cast<float>(renderers.size()), Vector3::zero());
            for (Renderer* r : renderers) bounds.Encapsulate(r->bounds());
        }
    }

    t->set_localRotation(localRotation);
    t->set_localScale(localScale);
    // The x scale stands for the whole scale: content is scaled uniformly.
    t->set_localPosition(-(localRotation * (bounds.center * localScale.x)));
    return bounds;
}

namespace {

// "0x01CE", "01CE" or "0X01ce" -> 0x01CE; false for anything else or a code that is no character.
bool ReadCharacterCode(const std::string& piece, char32_t& out) {
    std::string_view digits = piece;
    if (digits.size() >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        digits.remove_prefix(2);
    // A bare "0x" has no digits left.
    if (digits.empty()) return false;
    unsigned long code = 0;
    // from_chars takes no "0x" in base 16, hence the prefix removal above, and reports a number
    // too large for code as an error.
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), code, 16);
    // Requiring end at the last digit rejects "01CEg", which would otherwise read as 01CE.
    if (ec != std::errc() || end != digits.data() + digits.size()) return false;
    // Past 0x10FFFF there is no Unicode code point, and D800 to DFFF are surrogates, not
    // characters.
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    out = static_cast<char32_t>(code);
    return true;
}

}  // namespace

std::string TransformExtensionsFunction::ChineseCharacterWithPinYin(const std::string& s) {
    if (s.find('#') == std::string::npos) return s;
    std::string out;
    size_t start = 0;
    for (;;) {
        // The tail after the last "#" is handled too: "m#0x01CE#" gives "m", "0x01CE" and an empty
        // piece, then stops.
        size_t hash = s.find('#', start);
        std::string piece = s.substr(start, hash == std::string::npos ? std::string::npos : hash - start);
        char32_t code = 0;
        // Any piece holding "0x" is tried as a code as a whole, so "n0x01CE" fails and is logged;
        // "0X01CE" is plain text.
        if (piece.find("0x") == std::string::npos) {
            out += piece;
        } else if (ReadCharacterCode(piece, code)) {
            out += Utf8::Encode(code);
        } else {
            Debug::LogError("[TransformExtensionsFunction] '" + piece + "' in '" + s +
                            "' is not a character code");
            out += piece;
        }
        if (hash == std::string::npos) break;
        start = hash + 1;
    }
    return out;
}

void TransformExtensionsFunction::ChineseCharacterWithPinYin(Text* text, const std::string& s) {
    if (!text || s.empty()) return;
    text->text = ChineseCharacterWithPinYin(s);
}
