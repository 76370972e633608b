/*
 * Keeps handles to the registered colliders and turns new overlaps into OnTriggerEnter calls.
 * StepTriggers runs as a frame hook: it takes the live colliders, tests pairs, compares them with
 * the pairs of the previous step and then notifies the new ones. Handlers run last because they
 * may destroy or move objects, and handles are looked up again around those calls for the same
 * reason.
 */
#include "platform/core/physics/PhysicsWorld.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/physics/Collider.h"
#include "platform/core/physics/SphereCollider.h"

PhysicsWorld::PhysicsWorld() : m_engine(&Engine::Current()) {
    m_hook = m_engine->AddFrameHook(FramePhase::Input, [this] { StepTriggers(); });
}

PhysicsWorld::~PhysicsWorld() {
    // The hook captures this, so it must not outlive the world.
    m_engine->RemoveFrameHook(m_hook);
}

void InstallPhysics(Engine& engine) {
    // The world hooks itself into the current engine, so only that one can be given.
    if (!Engine::HasCurrent() || &Engine::Current() != &engine) {
        Debug::LogError("[Physics] InstallPhysics needs the running engine");
        return;
    }
    engine.Service<PhysicsWorld>();
}

void PhysicsWorld::Add(Collider* c) {
    // Adding a collider twice keeps one entry and its original place in the order.
    for (auto& r : m_colliders)
        if (r.Get() == c) return;
    m_colliders.emplace_back(c);
}

void PhysicsWorld::Remove(Collider* c) {
    // Handles whose collider is gone are cleared out on the same pass.
    std::erase_if(m_colliders, [c](const Ref<Collider>& r) {
        Collider* p = r.Get();
        return p == nullptr || p == c;
    });
}

std::vector<Collider*> PhysicsWorld::Colliders() {
    std::vector<Collider*> out;
    out.reserve(m_colliders.size());
    bool stale = false;
    for (auto& r : m_colliders) {
        Collider* c = r.Get();
        if (!c) {
            stale = true;
            continue;
        }
        if (c->isActiveAndEnabled()) out.push_back(c);
    }
    // Erasing waits until the loop is over, since it would invalidate the iteration.
    if (stale) std::erase_if(m_colliders, [](const Ref<Collider>& r) { return r.Get() == nullptr; });
    return out;
}

bool PhysicsWorld::Overlaps(const Collider& a, const Collider& b) {
    return Touch(a, a.bounds(), b, b.bounds());
}

bool PhysicsWorld::Touch(const Collider& a, const Bounds& boxA, const Collider& b, const Bounds& boxB) {
    if (!boxA.Intersects(boxB)) return false;
    auto sphereTouches = [](const SphereCollider& s, const Collider& other) {
        Vector3 c = s.worldCenter();
        float r = s.worldRadius();
        // A ball of radius 0.5 at the origin and a unit cube at (0.9, 0.9, 0) have overlapping
        // boxes, but the cube's nearest corner (0.4, 0.4, 0) is 0.32 away squared, more than 0.25,
        // so they do not touch.
        return (other.ClosestPoint(c) - c).sqrMagnitude() <= r * r;
    };
    if (auto* s = dynamic_cast<const SphereCollider*>(&a)) return sphereTouches(*s, b);
    if (auto* s = dynamic_cast<const SphereCollider*>(&b)) return sphereTouches(*s, a);
    // With no sphere involved, overlapping world boxes are the whole test, even for rotated
    // shapes.
    return true;
}

void PhysicsWorld::NotifyEnter(Collider* self, Collider* other) {
    GameObject* go = self->gameObject();
    // Handlers may add or destroy components, so walk a snapshot of handles.
    std::vector<Ref<Component>> targets;
    for (auto& c : go->Components()) targets.emplace_back(c.get());
    Ref<Collider> otherRef(other);
    for (auto& t : targets) {
        Collider* o = otherRef.Get();
        // An earlier handler may have destroyed the other collider, in which case the remaining
        // components are not told.
        if (!o) return;
        if (Component* c = t.Get()) c->OnTriggerEnter(o);
    }
}

void PhysicsWorld::StepTriggers() {
    std::vector<Collider*> live = Colliders();
    std::map<PairKey, Pair> now;
    std::vector<Pair> entered;
    // Without a trigger no pair can count, so boxes and pairing are skipped and the remembered
    // overlaps become empty.
    bool anyTrigger = std::any_of(live.begin(), live.end(), [](Collider* c) { return c->isTrigger; });
    // Filled in the same order as live, so index i means the same collider in both and each box is
    // computed once per step.
    std::vector<Bounds> boxes;
    if (anyTrigger)
        for (Collider* c : live) boxes.push_back(c->bounds());
    for (size_t i = 0; anyTrigger && i < live.size(); ++i) {
        for (size_t j = i + 1; j < live.size(); ++j) {
            Collider* a = live[i];
            Collider* b = live[j];
            if (!a->isTrigger && !b->isTrigger) continue;
            if (a->gameObject() == b->gameObject()) continue;
            if (!Touch(*a, boxes[i], *b, boxes[j])) continue;
            // Sorting the ids gives one key whichever collider comes first: 7 and 3 yield (3, 7)
            // either way. Keep the type spelled out, because std::minmax returns a pair of
            // references and auto could leave them dangling.
            PairKey key = std::minmax(a->GetInstanceID(), b->GetInstanceID());
            Pair pair{Ref<Collider>(a), Ref<Collider>(b)};
            if (!m_overlapping.contains(key)) entered.push_back(pair);
            now.emplace(key, pair);
        }
    }
    // Pairs that separated are simply absent from the new map, so meeting again counts as a fresh
    // entry.
    m_overlapping = std::move(now);
    // Notify after the step so handlers that move or destroy things do not disturb the pairing.
    for (auto& p : entered) {
        Collider* a = p.a.Get();
        Collider* b = p.b.Get();
        if (!a || !b) continue;
        NotifyEnter(a, b);
        // The first notification may have destroyed either side, so both handles are read again
        // before the reverse call.
        if ((a = p.a.Get()) && (b = p.b.Get())) NotifyEnter(b, a);
    }
}
