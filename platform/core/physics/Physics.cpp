/*
 * Answers scene queries by filtering the physics world's live colliders and asking each remaining
 * one for its own shape test. Candidates applies the layer mask and the trigger setting for all
 * queries. The shorter Raycast overloads funnel into the first one, which keeps the nearest hit,
 * while RaycastAll gathers and sorts them. The trigger setting is stored in the world, so it
 * belongs to the current engine.
 */
#include "platform/core/physics/Physics.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/physics/Collider.h"
#include "platform/core/physics/LayerMask.h"
#include "platform/core/physics/PhysicsWorld.h"

namespace {
PhysicsWorld& World() {
    return Engine::Current().Service<PhysicsWorld>();
}

std::vector<Collider*> Candidates(int layerMask, bool withTriggers) {
    std::vector<Collider*> out;
    for (Collider* c : World().Colliders()) {
        if (!LayerMask::Contains(layerMask, c->gameObject()->layer)) continue;
        if (c->isTrigger && !withTriggers) continue;
        out.push_back(c);
    }
    return out;
}

// Ray directions are unit length, so a squared length of 0.5 or less marks a zero direction, with
// ample room for rounding.
bool Usable(const Ray& ray, float maxDistance) {
    return ray.direction.sqrMagnitude() > 0.5f && !(maxDistance < 0);
}
}  // namespace

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    if (!Usable(ray, maxDistance)) return false;
    bool found = false;
    RaycastHit best;
    for (Collider* c : Candidates(layerMask, World().queriesHitTriggers)) {
        RaycastHit h;
        // Once something is hit, its distance becomes the limit, so farther colliders can reject
        // the ray early.
        if (!c->Raycast(ray, h, found ? best.distance : maxDistance)) continue;
        // The strict comparison keeps the earlier-enabled collider when two are equally far.
        if (!found || h.distance < best.distance) {
            best = h;
            found = true;
        }
    }
    // On a miss the caller's hit stays as it was.
    if (found) hit = best;
    return found;
}

bool Physics::Raycast(const Ray& ray, float maxDistance, int layerMask) {
    RaycastHit hit;
    return Raycast(ray, hit, maxDistance, layerMask);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask) {
    return Raycast(Ray(origin, direction), hit, maxDistance, layerMask);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask) {
    return Raycast(Ray(origin, direction), maxDistance, layerMask);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask) {
    std::vector<RaycastHit> hits;
    if (!Usable(ray, maxDistance)) return hits;
    for (Collider* c : Candidates(layerMask, World().queriesHitTriggers)) {
        RaycastHit h;
        if (c->Raycast(ray, h, maxDistance)) hits.push_back(h);
    }
    // A stable sort leaves equal distances in the order the colliders were enabled.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 position, float radius, int layerMask) {
    std::vector<Collider*> out;
    // ClosestPoint returns the position itself when it lies inside the shape, giving distance 0
    // and so a match even at radius 0.
    for (Collider* c : Candidates(layerMask, World().queriesHitTriggers))
        if ((c->ClosestPoint(position) - position).sqrMagnitude() <= radius * radius) out.push_back(c);
    return out;
}

bool Physics::queriesHitTriggers() {
    return World().queriesHitTriggers;
}
// Affects rays and OverlapSphere; the trigger step does not consult it.
void Physics::set_queriesHitTriggers(bool value) {
    World().queriesHitTriggers = value;
}
