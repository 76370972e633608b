/*
 * Numbers new objects and passes lookups and destruction on to the current engine.
 */
#include "platform/core/Object.h"

#include <atomic>

#include "platform/core/Engine.h"

static std::atomic<uint64_t> g_nextInstanceId{1};

Object::Object() : m_id(g_nextInstanceId.fetch_add(1)) {}

Object::~Object() {
    // Leaves the table alone when the object is already marked destroyed or no engine exists.
    if (Engine::HasCurrent() && !m_destroyed) Engine::Current().Objects().Remove(this);
}

Object* LookupObject(uint32_t slot, uint64_t id) {
    // A handle used without a current engine resolves to null.
    if (!Engine::HasCurrent()) return nullptr;
    return Engine::Current().Objects().Lookup(slot, id);
}

void Object::Destroy(Object* obj, float delay) {
    if (obj && obj->IsAlive()) Engine::Current().QueueDestroy(obj, delay);
}

void Object::DestroyImmediate(Object* obj) {
    if (obj && obj->IsAlive()) Engine::Current().DestroyNow(obj);
}
