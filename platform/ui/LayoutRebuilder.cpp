#include "platform/ui/LayoutRebuilder.h"

#include <unordered_map>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/LayoutInputs.h"
#include "platform/ui/Text.h"

namespace {

// What each root's layout read when it last ran, by the root's instance id; `scratch` is reused
// for the record being compared with it.
struct LayoutRecords : EngineService {
    std::unordered_map<uint64_t, LayoutInputs> byRoot;
    LayoutInputs scratch;
};

// Walks the active tree once, collecting the objects with a layout group or a fitter (parents
// before children) and recording what layout reads: the placement and sizes of every child of a
// group and of every controller, and the room each controller has.
void Scan(Transform* t, bool inGroup, LayoutInputs& in, std::vector<GameObject*>& controllers) {
    GameObject* go = t->gameObject();
    const size_t start = in.size();
    in.Add(go->GetInstanceID());
    in.Add(go->activeSelf());
    if (!go->activeInHierarchy()) {
        if (!inGroup) in.Truncate(start);
        return;
    }
    auto* rt = dynamic_cast<const RectTransform*>(t);
    if (rt) {
        in.Add(rt->anchorMin);
        in.Add(rt->anchorMax);
        in.Add(rt->pivot);
        in.Add(rt->anchoredPosition);
        in.Add(rt->sizeDelta);
    }
    bool group = false, controller = false;
    // One cast per kind of part, as this runs for every row each frame.
    for (const auto& c : go->Components()) {
        in.Add(c->enabled());
        if (auto* graphic = dynamic_cast<const Graphic*>(c.get())) {
            if (auto* text = dynamic_cast<const Text*>(graphic)) {
                in.Add(text->text);
                in.Add(text->font.get());
                in.Add(text->fontSize);
                in.Add(text->fontStyle);
                in.Add(text->lineSpacing);
            } else if (auto* image = dynamic_cast<const Image*>(graphic)) {
                const Sprite* sprite = image->overrideSprite().get();
                in.Add(sprite);
                if (sprite) in.Add(sprite->rect);
            }
        } else if (auto* e = dynamic_cast<const LayoutElement*>(c.get())) {
            in.Add(e->ignoreLayout);
            in.Add(e->layoutPriority);
            for (int axis = 0; axis < 2; ++axis) {
                in.Add(e->Min(axis));
                in.Add(e->Preferred(axis));
                in.Add(e->Flexible(axis));
            }
        } else if (auto* g = dynamic_cast<const LayoutGroup*>(c.get())) {
            g->RecordSettings(in);
            group = group || c->enabled();
            controller = controller || c->enabled();
        } else if (auto* fitter = dynamic_cast<const ContentSizeFitter*>(c.get())) {
            in.Add(fitter->horizontalFit);
            in.Add(fitter->verticalFit);
            controller = controller || c->enabled();
        }
    }
    if (controller) {
        controllers.push_back(go);
        // The room the object has comes from its parent's rectangle.
        if (rt) in.Add(rt->rect());
    } else if (!inGroup) {
        in.Truncate(start);
    }
    for (Transform* child : t->Children()) Scan(child, group, in, controllers);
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

void LayoutRebuilder::RecordInputs(Transform* root, LayoutInputs& out) {
    out.Clear();
    std::vector<GameObject*> controllers;
    if (root) Scan(root, false, out, controllers);
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(Transform* root) {
    if (!root) return;
    LayoutInputs ignored;
    std::vector<GameObject*> controllers;
    Scan(root, false, ignored, controllers);
    RunPasses(controllers);
}

void LayoutRebuilder::RebuildIfChanged(Transform* root) {
    if (!root) return;
    auto& records = Engine::Current().Service<LayoutRecords>();
    uint64_t id = root->gameObject()->GetInstanceID();
    records.scratch.Clear();
    std::vector<GameObject*> controllers;
    Scan(root, false, records.scratch, controllers);
    auto it = records.byRoot.find(id);
    if (it != records.byRoot.end() && it->second == records.scratch) return;
    RunPasses(controllers);
    RecordInputs(root, records.byRoot[id]);
}

void LayoutRebuilder::Forget(Transform* root) {
    if (root) Engine::Current().Service<LayoutRecords>().byRoot.erase(root->gameObject()->GetInstanceID());
}
