/*
 * Gives each renderer its own copies of shared materials, made on first request and remembered
 * through weak pointers that do not keep them alive.
 */
#include "platform/core/render/Renderer.h"

#include <algorithm>

void Renderer::set_sharedMaterial(std::shared_ptr<Material> m) {
    if (materials.empty())
        materials.push_back(std::move(m));
    else
        materials[0] = std::move(m);
}

std::shared_ptr<Material> Renderer::InstanceAt(size_t index) {
    std::shared_ptr<Material>& slot = materials[index];
    if (!slot) slot = Material::Create();
    // Drops copies that no longer exist, so replacing materials often does not grow the list.
    std::erase_if(m_instances, [](const std::weak_ptr<Material>& w) { return w.expired(); });
    for (const auto& w : m_instances)
        if (!w.owner_before(slot) && !slot.owner_before(w)) return slot;
    slot = slot->Clone();
    m_instances.push_back(slot);
    return slot;
}

std::shared_ptr<Material> Renderer::material() {
    if (materials.empty()) materials.push_back(nullptr);
    return InstanceAt(0);
}

// An assigned material is shared as given; reading material() afterwards copies it.
void Renderer::set_material(std::shared_ptr<Material> m) {
    set_sharedMaterial(std::move(m));
}

std::vector<std::shared_ptr<Material>> Renderer::materialInstances() {
    std::vector<std::shared_ptr<Material>> out;
    for (size_t i = 0; i < materials.size(); ++i) out.push_back(InstanceAt(i));
    return out;
}
