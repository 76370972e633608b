#include "platform/ui/LayoutRebuilder.h"

#include <typeinfo>
#include <unordered_map>
#include <utility>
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

// What a part of an object is to layout.
enum class Part : uint8_t { Other, Rect, Text, Image, LayoutElement, LayoutGroup, Fitter };

// The part each dynamic type is, found by casting once a type: the walk below meets every
// component of every row each frame, and casts cost more than the rest of it together.
class PartKinds {
public:
    Part Of(const Component* c) {
        const std::type_info* type = &typeid(*c);
        for (const auto& [known, part] : m_known)
            if (known == type) return part;
        Part part = Classify(c);
        m_known.emplace_back(type, part);
        return part;
    }

private:
    static Part Classify(const Component* c) {
        if (dynamic_cast<const RectTransform*>(c)) return Part::Rect;
        if (dynamic_cast<const Text*>(c)) return Part::Text;
        if (dynamic_cast<const Image*>(c)) return Part::Image;
        if (dynamic_cast<const LayoutElement*>(c)) return Part::LayoutElement;
        if (dynamic_cast<const LayoutGroup*>(c)) return Part::LayoutGroup;
        if (dynamic_cast<const ContentSizeFitter*>(c)) return Part::Fitter;
        return Part::Other;
    }
    std::vector<std::pair<const std::type_info*, Part>> m_known;
};

// What each root's layout read when it last ran, by the root's instance id; `scratch` is reused
// for the record being compared with it.
struct LayoutRecords : EngineService {
    std::unordered_map<uint64_t, LayoutInputs> byRoot;
    LayoutInputs scratch;
    PartKinds kinds;
};

// Walks the active tree once, collecting the objects with a layout group or a fitter (parents
// before children) and recording what layout reads: the placement and sizes of every child of a
// group and of every controller, and the room each controller has.
void Scan(Transform* t, bool inGroup, LayoutInputs& in, std::vector<GameObject*>& controllers,
          PartKinds& kinds) {
    GameObject* go = t->gameObject();
    const size_t start = in.size();
    in.Add(go->GetInstanceID());
    in.Add(go->activeSelf());
    if (!go->activeInHierarchy()) {
        if (!inGroup) in.Truncate(start);
        return;
    }
    const RectTransform* rt = kinds.Of(t) == Part::Rect ? static_cast<const RectTransform*>(t) : nullptr;
    if (rt) {
        in.Add(rt->anchorMin);
        in.Add(rt->anchorMax);
        in.Add(rt->pivot);
        in.Add(rt->anchoredPosition);
        in.Add(rt->sizeDelta);
    }
    bool group = false, controller = false;
    for (const auto& c : go->Components()) {
        in.Add(c->enabled());
        switch (kinds.Of(c.get())) {
            case Part::Text: {
                auto* text = static_cast<const Text*>(c.get());
                in.Add(text->text);
                in.Add(text->font.get());
                in.Add(text->fontSize);
                in.Add(text->fontStyle);
                in.Add(text->lineSpacing);
                break;
            }
            case Part::Image: {
                const Sprite* sprite = static_cast<const Image*>(c.get())->overrideSprite().get();
                in.Add(sprite);
                if (sprite) in.Add(sprite->rect);
                break;
            }
            case Part::LayoutElement: {
                auto* e = static_cast<const LayoutElement*>(c.get());
                in.Add(e->ignoreLayout);
                in.Add(e->layoutPriority);
                for (int axis = 0; axis < 2; ++axis) {
                    in.Add(e->Min(axis));
                    in.Add(e->Preferred(axis));
                    in.Add(e->Flexible(axis));
                }
                break;
            }
            case Part::LayoutGroup:
                static_cast<const LayoutGroup*>(c.get())->RecordSettings(in);
                group = group || c->enabled();
                controller = controller || c->enabled();
                break;
            case Part::Fitter: {
                auto* fitter = static_cast<const ContentSizeFitter*>(c.get());
                in.Add(fitter->horizontalFit);
                in.Add(fitter->verticalFit);
                controller = controller || c->enabled();
                break;
            }
            case Part::Rect:
            case Part::Other:
                break;
        }
    }
    if (controller) {
        controllers.push_back(go);
        // The room the object has comes from its parent's rectangle.
        if (rt) in.Add(rt->rect());
    } else if (!inGroup) {
        in.Truncate(start);
    }
    for (Transform* child : t->Children()) Scan(child, group, in, controllers, kinds);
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
    if (root) Scan(root, false, out, controllers, Engine::Current().Service<LayoutRecords>().kinds);
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(Transform* root) {
    if (!root) return;
    LayoutInputs ignored;
    std::vector<GameObject*> controllers;
    Scan(root, false, ignored, controllers, Engine::Current().Service<LayoutRecords>().kinds);
    RunPasses(controllers);
}

void LayoutRebuilder::RebuildIfChanged(Transform* root) {
    if (!root) return;
    auto& records = Engine::Current().Service<LayoutRecords>();
    uint64_t id = root->gameObject()->GetInstanceID();
    records.scratch.Clear();
    std::vector<GameObject*> controllers;
    Scan(root, false, records.scratch, controllers, records.kinds);
    auto it = records.byRoot.find(id);
    if (it != records.byRoot.end() && it->second == records.scratch) return;
    RunPasses(controllers);
    RecordInputs(root, records.byRoot[id]);
}

void LayoutRebuilder::Forget(Transform* root) {
    if (root) Engine::Current().Service<LayoutRecords>().byRoot.erase(root->gameObject()->GetInstanceID());
}
