#pragma once
// Base of everything drawn in the scene. `materials` holds the shared materials as assigned;
// material() gives this renderer its own copy of the first one on first use (later calls return the
// same copy), so changing it leaves other renderers that share the material alone.
#include <memory>
#include <vector>

#include "platform/core/Bounds.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/render/Material.h"

class Renderer : public Component {
public:
    std::vector<std::shared_ptr<Material>> materials;
    int sortingOrder = 0;

    std::shared_ptr<Material> sharedMaterial() const { return materials.empty() ? nullptr : materials[0]; }
    void set_sharedMaterial(std::shared_ptr<Material> m);
    // The renderer's own instance of the first material (a default material when there is none).
    std::shared_ptr<Material> material();
    void set_material(std::shared_ptr<Material> m);
    // Own instances of every material, made as material() makes the first.
    std::vector<std::shared_ptr<Material>> materialInstances();

    // World-space box around what is drawn.
    virtual Bounds bounds() const = 0;
    // Headless runs draw nothing and cull nothing: a renderer is visible while it is enabled and
    // active. A front end that culls may report otherwise.
    bool isVisible() const { return isActiveAndEnabled() && m_visible; }
    void SetVisibleByFrontEnd(bool visible) { m_visible = visible; }

    // Settings every renderer type reads from documents: "materials", "material", "sortingOrder".
    template <class T>
    static void RegisterRendererFields(ComponentTypeBuilder<T>& t);

private:
    std::shared_ptr<Material> InstanceAt(size_t index);
    // The copies this renderer made; a slot whose material is not among them is still shared.
    std::vector<std::weak_ptr<Material>> m_instances;
    bool m_visible = true;
};

template <class T>
void Renderer::RegisterRendererFields(ComponentTypeBuilder<T>& t) {
    t.template Field<std::vector<std::shared_ptr<Material>>>("materials", &Renderer::materials);
    t.template Field<int>("sortingOrder", &Renderer::sortingOrder);
    t.Custom(
        "material",
        [](T& r, const nlohmann::json& j, DocumentContext& ctx) {
            std::shared_ptr<Material> m;
            if (!FieldCodec<std::shared_ptr<Material>>::Read(j, m, ctx)) return false;
            r.set_sharedMaterial(std::move(m));
            return true;
        },
        [](const T& r) { return FieldCodec<std::shared_ptr<Material>>::Write(r.sharedMaterial()); });
}
