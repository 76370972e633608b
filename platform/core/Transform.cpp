/*
 * Keeps a local pose per object and works out world values on demand by walking up the parents;
 * the world setters convert back through the parent's inverse. Position goes through
 * localPosition() and set_localPosition(), so a RectTransform can supply its own. Sibling order
 * lives in the parent's child list, or in the scene's root list for an object without a parent.
 * SetParent moves the object between those lists, then puts the world pose back if asked.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"

Vector3 Transform::localPosition() const {
    if (m_isRect) return static_cast<const RectTransform*>(this)->LayoutLocalPosition();
    return m_localPosition;
}

void Transform::set_localPosition(Vector3 v) {
    if (m_isRect)
        static_cast<RectTransform*>(this)->SetLayoutLocalPosition(v);
    else
        m_localPosition = v;
}

Matrix4x4 Transform::localToWorldMatrix() const {
    Matrix4x4 local = Matrix4x4::TRS(localPosition(), m_localRotation, m_localScale);
    // A point meets the local matrix first, then each parent's in turn outwards. Nothing is
    // cached, so the cost grows with depth.
    return m_parent ? m_parent->localToWorldMatrix() * local : local;
}

Vector3 Transform::position() const {
    return m_parent ? m_parent->TransformPoint(localPosition()) : localPosition();
}

void Transform::set_position(Vector3 v) {
    set_localPosition(m_parent ? m_parent->InverseTransformPoint(v) : v);
}

Quaternion Transform::rotation() const {
    return m_parent ? (m_parent->rotation() * m_localRotation).normalized() : m_localRotation;
}

void Transform::set_rotation(Quaternion q) {
    // World rotation is parent * local, so the parent's inverse on the left leaves just the local
    // part.
    m_localRotation = m_parent ? (Quaternion::Inverse(m_parent->rotation()) * q).normalized() : q;
}

Vector3 Transform::lossyScale() const {
    // A product per axis that ignores rotation: under a parent scaled (2, 3, 4), a child of scale
    // one turned 90 about Z still reports (2, 3, 4).
    return m_parent ? Vector3::Scale(m_parent->lossyScale(), m_localScale) : m_localScale;
}

void Transform::Rotate(Vector3 eulers, Space space) {
    Quaternion q = Quaternion::Euler(eulers);
    // A factor on the right turns about the object's own axes, one on the left about the world's.
    // Normalizing keeps rounding errors from building up over many turns.
    if (space == Space::Self)
        m_localRotation = (m_localRotation * q).normalized();
    else
        set_rotation((q * rotation()).normalized());
}

void Transform::Rotate(Vector3 axis, float angle, Space space) {
    if (space == Space::Self)
        m_localRotation = (m_localRotation * Quaternion::AngleAxis(angle, axis)).normalized();
    else
        set_rotation((Quaternion::AngleAxis(angle, axis) * rotation()).normalized());
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float angle) {
    Quaternion q = Quaternion::AngleAxis(angle, axis);
    set_position(point + q * (position() - point));
    set_rotation((q * rotation()).normalized());
}

void Transform::Translate(Vector3 d, Space space) {
    // TransformDirection rotates without scaling, so a Self step of length 2 covers 2 world units
    // even in a scaled hierarchy.
    set_position(position() + (space == Space::Self ? TransformDirection(d) : d));
}

void Transform::LookAt(Vector3 target, Vector3 worldUp) {
    Vector3 dir = target - position();
    // A target at the object's own position gives no direction to face, so the rotation is left
    // alone.
    if (dir.sqrMagnitude() > 0) set_rotation(Quaternion::LookRotation(dir, worldUp));
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->m_parent) t = t->m_parent;
    return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return m_children[index];
}

int Transform::GetSiblingIndex() const {
    const auto& list = m_parent ? m_parent->m_children : gameObject()->scene()->RootTransforms();
    auto it = std::find(list.begin(), list.end(), this);
    // An object missing from the list reports 0, the same as the first sibling.
    return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

void Transform::SetSiblingIndex(int index) {
    auto& list = m_parent ? m_parent->m_children : gameObject()->scene()->RootTransformsMutable();
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    // Clamped after the removal, when size() is the last valid place: with four siblings, index 4
    // from SetAsLastSibling becomes 3.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    const auto& list = m_parent ? m_parent->m_children : gameObject()->scene()->RootTransforms();
    SetSiblingIndex(static_cast<int>(list.size()));
}

bool Transform::IsChildOf(const Transform* other) const {
    // Starts at the object itself, so it counts as its own child; SetParent relies on this to
    // refuse an object as its own parent.
    for (const Transform* t = this; t; t = t->m_parent)
        if (t == other) return true;
    return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == m_parent) return;
    if (newParent && newParent->IsChildOf(this)) return;  // would make a cycle
    // The world pose is only worked out when it is kept: documents parent thousands of new objects.
    Vector3 wp, ws;
    Quaternion wr;
    if (worldPositionStays) {
        wp = position();
        wr = rotation();
        ws = lossyScale();
    }
    // Read before the links change, so an object leaving its parent can join the roots of the
    // scene it was in.
    Scene* oldScene = gameObject()->scene();

    if (m_parent) {
        auto& siblings = m_parent->m_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    } else if (oldScene) {
        oldScene->RemoveRoot(gameObject());
    }
    m_parent = newParent;
    if (newParent) {
        newParent->m_children.push_back(this);
        gameObject()->SetSceneInternal(nullptr);
    } else {
        Scene* target = oldScene ? oldScene : SceneManager::GetActiveScenePtr();
        if (target) target->AddRoot(gameObject());
    }
    // Has to follow the new parent link, since the setters convert through m_parent.
    if (worldPositionStays) {
        set_position(wp);
        set_rotation(wr);
        Vector3 ps = m_parent ? m_parent->lossyScale() : Vector3::one();
        // A zero parent axis cannot be divided out, so the world value is used as it is; otherwise
        // world 4 under parent 2 gives local 2.
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        m_localScale = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
    }
    gameObject()->RefreshActiveInHierarchy();
}

Transform* Transform::Find(const std::string& path) const {
    const Transform* cur = this;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // Empty parts are skipped, so "a//b" and "a/b/" both act like "a/b".
        if (!part.empty()) {
            const Transform* next = nullptr;
            // The first live child with the name wins and there is no going back: if two are
            // called "a" and just the second holds "b", "a/b" gives null.
            for (Transform* c : cur->m_children)
                if (c->gameObject()->name == part && c->gameObject()->IsAlive()) {
                    next = c;
                    break;
                }
            if (!next) return nullptr;
            cur = next;
        }
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Transform*>(cur);
}

std::string Transform::GetPath() const {
    std::string path = gameObject()->name;
    for (Transform* t = m_parent; t; t = t->m_parent) path = t->gameObject()->name + "/" + path;
    return path;
}
