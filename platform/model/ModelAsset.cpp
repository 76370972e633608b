/*
 * Counts the triangles a model draws and builds the model into a scene. Both jobs walk the node
 * tree depth first from the roots, following child indices into the flat node array, so a node no
 * root leads to is neither counted nor built. While building, Instantiate files the new transforms
 * under their node indices, and that table goes to the Animation component when the model has
 * clips.
 */
#include "platform/model/ModelAsset.h"

#include <functional>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/render/MeshFilter.h"
#include "platform/core/render/MeshRenderer.h"
#include "platform/model/Animation.h"
#include "platform/model/ModelRoot.h"

size_t ModelAsset::TriangleCount() const {
    // The reader refuses node cycles, so the walk from the roots ends.
    size_t total = 0;
    std::function<void(int)> walk = [&](int index) {
        const ModelNode& node = nodes[static_cast<size_t>(index)];
        // The triangle list holds three indices per triangle, so a quad with 6 indices adds 2. An
        // entry without mesh data adds nothing.
        if (node.mesh >= 0 && meshes[static_cast<size_t>(node.mesh)].mesh)
            total += meshes[static_cast<size_t>(node.mesh)].mesh->triangles.size() / 3;
        for (int child : node.children) walk(child);
    };
    for (int root : roots) walk(root);
    return total;
}

GameObject* ModelAsset::Instantiate(Transform* parent) const {
    GameObject* root =
        GameObject::Create(name.empty() ? "Model" : name, parent ? parent->gameObject()->scene() : nullptr);
    if (parent) root->transform()->SetParent(parent, false);
    auto* marker = root->AddComponent<ModelRoot>();
    marker->asset = name;
    marker->triangles = TriangleCount();

    std::vector<Ref<Transform>> bound(nodes.size());
    std::function<void(int, Transform*)> build = [&](int index, Transform* under) {
        const ModelNode& node = nodes[static_cast<size_t>(index)];
        GameObject* go = GameObject::Create(node.name.empty() ? "Node " + std::to_string(index) : node.name,
                                            under->gameObject()->scene());
        Transform* t = go->transform();
        t->SetParent(under, false);
        t->set_localPosition(node.localPosition);
        t->set_localRotation(node.localRotation);
        t->set_localScale(node.localScale);
        // Keyed by node index, not by build order; slots of nodes outside the roots' trees keep
        // their default Ref.
        bound[static_cast<size_t>(index)] = t;
        if (node.mesh >= 0) {
            const ModelMesh& mesh = meshes[static_cast<size_t>(node.mesh)];
            go->AddComponent<MeshFilter>()->mesh = mesh.mesh;
            go->AddComponent<MeshRenderer>()->materials = mesh.materials;
        }
        for (int child : node.children) build(child, t);
    };
    for (int index : roots) build(index, root->transform());

    if (!animations.empty()) {
        // Added only after the walk, since the table it takes over must be filled by then.
        auto* animation = root->AddComponent<Animation>();
        animation->clips = animations;
        animation->nodes = std::move(bound);
    }
    return root;
}
