#include "platform/ui/LayoutRebuilder.h"

#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Text.h"

namespace {

// The hash of each root after its last layout, by instance id.
struct LayoutHashes : EngineService {
    std::unordered_map<uint64_t, uint64_t> byRoot;
};

constexpr uint64_t kHashSeed = 1469598103934665603ull;

bool IsController(const Component* c) {
    return c->enabled() &&
           (dynamic_cast<const LayoutGroup*>(c) || dynamic_cast<const ContentSizeFitter*>(c));
}

bool HasController(const GameObject* go) {
    for (const auto& c : go->Components())
        if (IsController(c.get())) return true;
    return false;
}

// Objects with a layout group or a fitter, parents before children.
void CollectControllers(Transform* t, std::vector<GameObject*>& out) {
    GameObject* go = t->gameObject();
    if (!go->activeInHierarchy()) return;
    if (HasController(go)) out.push_back(go);
    for (Transform* child : t->Children()) CollectControllers(child, out);
}

void HashRect(uint64_t& h, const RectTransform* rt) {
    HashMix(h, rt->anchorMin);
    HashMix(h, rt->anchorMax);
    HashMix(h, rt->pivot);
    HashMix(h, rt->anchoredPosition);
    HashMix(h, rt->sizeDelta);
}

// What one object offers its parent's layout: its own sizes and the parts that decide its
// preferred size.
void HashElement(uint64_t& h, const GameObject* go) {
    HashMix(h, go->GetInstanceID());
    HashMix(h, go->activeSelf());
    if (auto* rt = dynamic_cast<const RectTransform*>(go->transform())) HashRect(h, rt);
    for (const auto& c : go->Components()) {
        HashMix(h, c->enabled());
        if (auto* e = dynamic_cast<const LayoutElement*>(c.get())) {
            HashMix(h, e->ignoreLayout);
            for (int axis = 0; axis < 2; ++axis) {
                HashMix(h, e->Min(axis));
                HashMix(h, e->Preferred(axis));
                HashMix(h, e->Flexible(axis));
            }
            HashMix(h, e->layoutPriority);
        } else if (auto* text = dynamic_cast<const Text*>(c.get())) {
            HashMix(h, std::hash<std::string_view>{}(text->text));
            HashMix(h, text->font.get());
            HashMix(h, text->fontSize);
            HashMix(h, text->fontStyle);
            HashMix(h, text->lineSpacing);
        } else if (auto* image = dynamic_cast<const Image*>(c.get())) {
            auto sprite = image->overrideSprite();
            HashMix(h, sprite.get());
            if (sprite) HashMix(h, sprite->rect);
        } else if (auto* group = dynamic_cast<const LayoutGroup*>(c.get())) {
            group->HashSettings(h);
        } else if (auto* fitter = dynamic_cast<const ContentSizeFitter*>(c.get())) {
            HashMix(h, fitter->horizontalFit);
            HashMix(h, fitter->verticalFit);
        }
    }
}

void RunPasses(const std::vector<GameObject*>& controllers) {
    for (int axis = 0; axis < 2; ++axis) {
        // Wanted sizes from the leaves up, then rectangles from the root down.
        for (auto it = controllers.rbegin(); it != controllers.rend(); ++it)
            for (LayoutGroup* g : (*it)->GetComponents<LayoutGroup>())
                if (g->enabled()) g->CalculateLayoutInput(axis);
        for (GameObject* go : controllers) {
            for (ContentSizeFitter* f : go->GetComponents<ContentSizeFitter>())
                if (f->enabled()) f->SetLayout(axis);
            for (LayoutGroup* g : go->GetComponents<LayoutGroup>())
                if (g->enabled()) g->SetLayout(axis);
        }
    }
}

}  // namespace

uint64_t LayoutRebuilder::InputHash(Transform* root) {
    uint64_t h = kHashSeed;
    if (!root) return h;
    std::vector<GameObject*> controllers;
    CollectControllers(root, controllers);
    for (GameObject* go : controllers) {
        HashElement(h, go);
        // The room the object has comes from its parent's rectangle.
        if (auto* rt = dynamic_cast<const RectTransform*>(go->transform())) HashMix(h, rt->rect());
        if (go->GetComponent<LayoutGroup>())
            for (Transform* child : go->transform()->Children()) HashElement(h, child->gameObject());
    }
    return h;
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(Transform* root) {
    if (!root) return;
    std::vector<GameObject*> controllers;
    CollectControllers(root, controllers);
    RunPasses(controllers);
}

void LayoutRebuilder::RebuildIfChanged(Transform* root) {
    if (!root) return;
    auto& hashes = Engine::Current().Service<LayoutHashes>().byRoot;
    uint64_t id = root->gameObject()->GetInstanceID();
    uint64_t before = InputHash(root);
    auto it = hashes.find(id);
    if (it != hashes.end() && it->second == before) return;
    ForceRebuildLayoutImmediate(root);
    hashes[id] = InputHash(root);
}
