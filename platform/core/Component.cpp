/*
 * Lets a component answer questions about the object it sits on and passes the rest on: a change
 * of enabling goes to the current engine, tasks to the global task functions with this component
 * as owner.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

Component::~Component() = default;

Transform* Component::transform() const {
    return m_gameObject ? m_gameObject->transform() : nullptr;
}

const std::string& Component::tag() const {
    // The tag is returned by reference, so a component without an object needs a string that
    // outlives the call.
    static const std::string none;
    return m_gameObject ? m_gameObject->tag : none;
}

bool Component::CompareTag(const std::string& t) const {
    return m_gameObject && m_gameObject->tag == t;
}

void Component::set_enabled(bool value) {
    if (m_enabled == value) return;
    m_enabled = value;
    Engine::Current().ComponentEnabledChanged(this);
}

bool Component::isActiveAndEnabled() const {
    return m_enabled && m_gameObject && m_gameObject->activeInHierarchy() && IsAlive();
}

TaskHandle Component::StartTask(Task task) {
    return ::StartTask(this, std::move(task));
}

void Component::StopAllTasks() {
    ::StopAllTasks(this);
}
