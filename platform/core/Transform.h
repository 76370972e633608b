/*
 * Stores a pose relative to the parent and derives the world pose from it at each call, so moving
 * a parent moves its descendants with no update step. Points go through the full matrix and feel
 * scale, while directions go through the rotation alone and keep their length. The links run both
 * ways, m_parent upwards and m_children downwards, and a change to one has to be matched in the
 * other.
 */
#pragma once
// Position, rotation and scale relative to a parent, and the ordered list of children.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Matrix4x4.h"
#include "platform/core/Quaternion.h"

class Transform : public Component {
public:
    const char* TypeName() const override { return "Transform"; }

    Vector3 localPosition() const;
    void set_localPosition(Vector3 v);
    Quaternion localRotation() const { return m_localRotation; }
    void set_localRotation(Quaternion q) { m_localRotation = q; }
    Vector3 localScale() const { return m_localScale; }
    void set_localScale(Vector3 v) { m_localScale = v; }
    // Worked out from the quaternion, so the angles can come back as a different triple for the
    // same rotation than the one that was set.
    Vector3 localEulerAngles() const { return m_localRotation.eulerAngles(); }
    void set_localEulerAngles(Vector3 e) { m_localRotation = Quaternion::Euler(e); }

    Vector3 position() const;
    void set_position(Vector3 v);
    Quaternion rotation() const;
    void set_rotation(Quaternion q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void set_eulerAngles(Vector3 e) { set_rotation(Quaternion::Euler(e)); }
    Vector3 lossyScale() const;

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    Vector3 right() const { return rotation() * Vector3::right(); }

    Matrix4x4 localToWorldMatrix() const;
    // Builds and inverts the whole chain at each call; for many points, take the matrix once and
    // reuse it.
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
    Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
    Vector3 InverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }

    enum class Space { Self, World };
    void Rotate(Vector3 eulers, Space space = Space::Self);
    void Rotate(Vector3 axis, float angle, Space space = Space::Self);
    void RotateAround(Vector3 point, Vector3 axis, float angle);
    void Translate(Vector3 d, Space space = Space::Self);
    void LookAt(Vector3 worldPosition, Vector3 worldUp = Vector3::up());

    Transform* parent() const { return m_parent; }
    // Re-parents; with worldPositionStays the world pose is kept. A null parent makes a root of the
    // current scene.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root() const;
    int childCount() const { return static_cast<int>(m_children.size()); }
    Transform* GetChild(int index) const;
    // This is the live list: SetParent and SetSiblingIndex change it, so copy it before a loop
    // that moves children.
    const std::vector<Transform*>& Children() const { return m_children; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform* other) const;
    // Finds a descendant by a slash path of child names ("a/b"), inactive children included.
    Transform* Find(const std::string& path) const;
    // Path of names from the scene root down to this object.
    std::string GetPath() const;

protected:
    friend class GameObject;
    friend class Engine;
    friend class Scene;
    // Not used while m_isRect is true, as the accessors then go to the RectTransform; read the
    // position through localPosition().
    Vector3 m_localPosition;
    Quaternion m_localRotation;
    Vector3 m_localScale = Vector3::one();
    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;
    // May be true only on a RectTransform, because localPosition() and set_localPosition() use it
    // to justify an unchecked static_cast.
    bool m_isRect = false;
};
