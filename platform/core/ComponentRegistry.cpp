/*
 * Keeps one table of component types for the whole process, filled through Register and searched
 * by name.
 */
#include "platform/core/ComponentRegistry.h"

ComponentRegistry& ComponentRegistry::Get() {
    static ComponentRegistry registry;
    return registry;
}

// Registering a name again overwrites its entry in place, so a pointer from Find stays valid and
// sees the new contents.
void ComponentRegistry::Register(ComponentTypeInfo info) {
    std::string name = info.name;
    m_types[name] = std::move(info);
}

const ComponentTypeInfo* ComponentRegistry::Find(const std::string& typeName) const {
    auto it = m_types.find(typeName);
    return it == m_types.end() ? nullptr : &it->second;
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> out;
    for (auto& [n, _] : m_types) out.push_back(n);
    return out;
}
