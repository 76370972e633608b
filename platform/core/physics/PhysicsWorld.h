#pragma once
// The engine's set of live colliders and the once-per-frame trigger step.
//
// Trigger rule: every frame, at the start of the input phase, each pair of enabled colliders on
// active objects (on different objects) where at least one is a trigger is tested for overlap:
// world boxes, or the exact sphere test when one side is a sphere. A pair that overlaps now and did
// not in the previous step calls OnTriggerEnter(other) on every component of both objects.
// Unlike the engines this one stands in for, no rigidbody is needed on either side: two static
// trigger volumes that overlap notify each other on the first step.
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "platform/core/Bounds.h"
#include "platform/core/Engine.h"
#include "platform/core/Ref.h"

class Collider;

class PhysicsWorld : public EngineService {
public:
    // Installs the trigger step as an input hook of the current engine.
    PhysicsWorld();
    ~PhysicsWorld() override;

    void Add(Collider* c);
    void Remove(Collider* c);
    // Live colliders, enabled and on active objects, in the order they were enabled.
    std::vector<Collider*> Colliders();

    void StepTriggers();
    static bool Overlaps(const Collider& a, const Collider& b);

    bool queriesHitTriggers = true;

private:
    using PairKey = std::pair<uint64_t, uint64_t>;
    struct Pair {
        Ref<Collider> a, b;
    };
    static bool Touch(const Collider& a, const Bounds& boxA, const Collider& b, const Bounds& boxB);
    static void NotifyEnter(Collider* self, Collider* other);

    std::vector<Ref<Collider>> m_colliders;
    std::map<PairKey, Pair> m_overlapping;
    int m_hook = 0;
    Engine* m_engine = nullptr;
};

// Creates the physics world of `engine` now rather than with the first collider.
void InstallPhysics(Engine& engine);
