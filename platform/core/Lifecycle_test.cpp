// Component lifecycle as the frame drives it: Awake/OnEnable, Start, Update/LateUpdate, enabling,
// activation, and destruction (deferred, immediate, delayed, by a parent, from inside Awake).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "testing/EngineFixture.h"

namespace {

// What the components of a test did, in order; kept per engine.
struct Journal : EngineService {
    std::vector<std::string> lines;
};

// Writes to the current engine's journal while Take reads through the fixture's `engine`, so both
// must be the same engine for a test to see its lines.
void Note(const std::string& line) {
    Engine::Current().Service<Journal>().lines.push_back(line);
}

// Journals each callback as object name, dot, callback name, so one expected string shows both the
// order and the owner. Two probes on one object cannot be told apart.
class Probe : public Component {
public:
    void Awake() override { Note(gameObject()->name + ".Awake"); }
    void OnEnable() override { Note(gameObject()->name + ".OnEnable"); }
    void Start() override { Note(gameObject()->name + ".Start"); }
    void Update() override {
        // Noted before the hook runs, so whatever the hook causes appears after this line in the
        // journal.
        Note(gameObject()->name + ".Update");
        // A copy: the hook may clear itself.
        if (auto hook = onUpdate) hook();
    }
    void LateUpdate() override { Note(gameObject()->name + ".LateUpdate"); }
    void OnDisable() override { Note(gameObject()->name + ".OnDisable"); }
    void OnDestroy() override { Note(gameObject()->name + ".OnDestroy"); }

    std::function<void()> onUpdate;
};

// Destroys its own object while waking up, as a second copy of a single-instance service does.
class SelfDestroyingProbe : public Probe {
public:
    void Awake() override {
        // The note has to come first because it reads the name of the object that the next line
        // destroys.
        Probe::Awake();
        Object::DestroyImmediate(gameObject());
    }
};

}  // namespace

class LifecycleTest : public EngineFixture {
protected:
    // Lines noted since the last call, joined by spaces.
    std::string Take() {
        auto& lines = engine->Service<Journal>().lines;
        std::string out;
        for (auto& l : lines) out += (out.empty() ? "" : " ") + l;
        // Clearing makes each expectation cover only what happened since the previous one. Tests
        // also call Take and ignore the result, to drop the lines of their setup.
        lines.clear();
        return out;
    }

    Probe* Add(const std::string& objectName) {
        return GameObject::Create(objectName)->AddComponent<Probe>();
    }
};

TEST_F(LifecycleTest, RuntimeComponentWakesAtOnceAndStartsBeforeItsFirstUpdate) {
    Probe* a = Add("a");
    EXPECT_EQ(Take(), "a.Awake a.OnEnable");
    // Awake and OnEnable ran inside AddComponent, but Start is held back until a frame runs.
    EXPECT_FALSE(a->m_started);

    StepFrames(1);
    EXPECT_EQ(Take(), "a.Start a.Update a.LateUpdate");
    StepFrames(1);
    EXPECT_EQ(Take(), "a.Update a.LateUpdate");
}

TEST_F(LifecycleTest, EveryUpdateRunsBeforeAnyLateUpdate) {
    Add("a");
    Add("b");
    // Uses up the frame that holds the two Start lines, so that the next one shows a plain frame.
    StepFrames(1);
    Take();
    StepFrames(1);
    EXPECT_EQ(Take(), "a.Update b.Update a.LateUpdate b.LateUpdate");
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame) {
    Probe* spawner = Add("spawner");
    StepFrames(1);
    Take();
    spawner->onUpdate = [&] {
        GameObject::Create("spawned")->AddComponent<Probe>();
        // Clearing the hook limits it to one spawn; otherwise the second frame would create
        // another object.
        spawner->onUpdate = nullptr;
    };
    StepFrames(1);
    // The new object wakes inside the hook, between the spawner's Update and LateUpdate, yet gets
    // no Start, Update or LateUpdate of its own in this frame.
    EXPECT_EQ(Take(), "spawner.Update spawned.Awake spawned.OnEnable spawner.LateUpdate");
    StepFrames(1);
    // Start of the newcomer comes before the Update of the older spawner: pending starts run ahead
    // of the update loop.
    EXPECT_EQ(Take(), "spawned.Start spawner.Update spawned.Update spawner.LateUpdate spawned.LateUpdate");
}

TEST_F(LifecycleTest, ComponentsOnInactiveObjectsWakeWhenActivated) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child");
    child->transform()->SetParent(parent->transform());
    parent->SetActive(false);
    // The child gets its probe before the parent does, so that order of adding and order in the
    // hierarchy differ and the expectations below can tell them apart.
    child->AddComponent<Probe>();
    parent->AddComponent<Probe>();
    StepFrames(2);
    EXPECT_EQ(Take(), "");
    EXPECT_FALSE(child->activeInHierarchy());
    // Only the parent was switched off, so the child keeps its own flag and is inactive through
    // its ancestor.
    EXPECT_TRUE(child->activeSelf());

    parent->SetActive(true);
    // Waking follows the hierarchy, parent first, although the child's component is the older one.
    EXPECT_EQ(Take(), "parent.Awake parent.OnEnable child.Awake child.OnEnable");
    StepFrames(1);
    // Start repeats the order of waking, parent then child, while Update and LateUpdate follow the
    // order in which the components were added, child then parent.
    EXPECT_EQ(Take(),
              "parent.Start child.Start child.Update parent.Update child.LateUpdate parent.LateUpdate");
}

TEST_F(LifecycleTest, SetActiveAndEnabledSendDisableAndEnable) {
    GameObject* parent = GameObject::Create("parent");
    Probe* p = parent->AddComponent<Probe>();
    GameObject* child = GameObject::Create("child");
    child->transform()->SetParent(parent->transform());
    Probe* c = child->AddComponent<Probe>();
    StepFrames(1);
    Take();

    // The rows run in order on the same two objects, and each starts from the state the row before
    // it left. Moving or removing a row changes what the later ones should expect.
    struct Step {
        const char* what;
        std::function<void()> act;
        const char* expected;
    } steps[] = {
        {"deactivate child", [&] { child->SetActive(false); }, "child.OnDisable"},
        {"deactivate again", [&] { child->SetActive(false); }, ""},
        {"deactivate parent", [&] { parent->SetActive(false); }, "parent.OnDisable"},
        {"activate parent, child stays off", [&] { parent->SetActive(true); }, "parent.OnEnable"},
        {"activate child", [&] { child->SetActive(true); }, "child.OnEnable"},
        {"parent off takes the child along", [&] { parent->SetActive(false); },
         "parent.OnDisable child.OnDisable"},
        {"enabling while inactive is silent",
         [&] {
             // The pair of calls ends with the component enabled again, which the next row relies
             // on to see child.OnEnable.
             c->set_enabled(false);
             c->set_enabled(true);
         },
         ""},
        {"parent on brings the child back", [&] { parent->SetActive(true); },
         "parent.OnEnable child.OnEnable"},
        {"disable component", [&] { p->set_enabled(false); }, "parent.OnDisable"},
        {"disable again", [&] { p->set_enabled(false); }, ""},
        {"enable component", [&] { p->set_enabled(true); }, "parent.OnEnable"},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(Take(), s.expected) << s.what;
    }

    // The two cases are set up apart: p is disabled on an active object, while the child's
    // component is enabled on an inactive one.
    p->set_enabled(false);
    child->SetActive(false);
    Take();
    StepFrames(1);
    EXPECT_EQ(Take(), "") << "neither a disabled component nor an inactive object updates";
    EXPECT_FALSE(p->isActiveAndEnabled());
}

TEST_F(LifecycleTest, DisabledComponentStartsOnceEnabled) {
    GameObject* go = GameObject::Create("a");
    go->SetActive(false);
    Probe* a = go->AddComponent<Probe>();
    // Must happen while the object is still inactive; on an active one the component would already
    // have had its OnEnable.
    a->set_enabled(false);
    go->SetActive(true);
    // Awake depends on the object being active, not on the component being enabled, so it comes
    // without OnEnable.
    EXPECT_EQ(Take(), "a.Awake");
    // Two frames pass without Start, which waits for the component to be enabled and is not lost
    // meanwhile.
    StepFrames(2);
    EXPECT_EQ(Take(), "");
    a->set_enabled(true);
    EXPECT_EQ(Take(), "a.OnEnable");
    StepFrames(1);
    EXPECT_EQ(Take(), "a.Start a.Update a.LateUpdate");
}

TEST_F(LifecycleTest, OnDestroyRunsOnlyForAwokenComponents) {
    GameObject* sleeping = GameObject::Create("sleeping");
    sleeping->SetActive(false);
    sleeping->AddComponent<Probe>();
    Object::DestroyImmediate(sleeping);
    // The component was added to an inactive object and had no Awake, so it gets no OnDestroy
    // either.
    EXPECT_EQ(Take(), "");

    Probe* awake = Add("awake");
    Take();
    Object::DestroyImmediate(awake->gameObject());
    EXPECT_EQ(Take(), "awake.OnDisable awake.OnDestroy");

    // Awoken but switched off: no OnDisable, still OnDestroy.
    Probe* off = Add("off");
    off->gameObject()->SetActive(false);
    // Drops Awake, OnEnable and the OnDisable that SetActive(false) has already sent, which is why
    // the destruction below does not send a second one.
    Take();
    Object::DestroyImmediate(off->gameObject());
    EXPECT_EQ(Take(), "off.OnDestroy");
}

TEST_F(LifecycleTest, DestroyWaitsForTheEndOfTheFrame) {
    // Added first so that its Update precedes the victim's; the victim's own Update then shows
    // that a queued object still finishes the frame.
    Probe* killer = Add("killer");
    Probe* victim = Add("victim");
    // Handles are taken beforehand because the raw pointers must not be followed once the frame
    // has destroyed the object.
    Ref<GameObject> victimObject = victim->gameObject();
    Ref<Probe> victimRef = victim;
    StepFrames(1);
    Take();

    bool aliveDuringFrame = false;
    killer->onUpdate = [&] {
        Object::Destroy(victim->gameObject());
        // Checked right after the Destroy call, inside the frame: the handle, the alive flag, the
        // search by name and the component lookup must all still find the victim.
        aliveDuringFrame = victimObject && victim->IsAlive() && GameObject::Find("victim") != nullptr &&
                           victimObject->GetComponent<Probe>() == victim;
        killer->onUpdate = nullptr;
    };
    StepFrames(1);
    EXPECT_TRUE(aliveDuringFrame);
    // The victim's OnDisable and OnDestroy come after both LateUpdate calls, at the very end of
    // the frame.
    EXPECT_EQ(
        Take(),
        "killer.Update victim.Update killer.LateUpdate victim.LateUpdate victim.OnDisable victim.OnDestroy");
    EXPECT_FALSE(victimObject);
    EXPECT_FALSE(victimRef);
    EXPECT_EQ(GameObject::Find("victim"), nullptr);
    StepFrames(1);
    EXPECT_EQ(Take(), "killer.Update killer.LateUpdate");
}

TEST_F(LifecycleTest, DestroyTwiceOrOfDestroyedObjectIsHarmless) {
    Probe* a = Add("a");
    Ref<GameObject> ref = a->gameObject();
    Take();
    Object::Destroy(a->gameObject());
    Object::Destroy(a->gameObject());
    // Pending and alive hold together here: the object is queued but goes only when the frame
    // ends.
    EXPECT_TRUE(a->gameObject()->IsPendingDestroy());
    StepFrames(1);
    EXPECT_FALSE(ref);
    // Queued twice, yet OnDisable and OnDestroy appear once. The component also still gets its
    // Start and a full frame first.
    EXPECT_EQ(Take(), "a.Start a.Update a.LateUpdate a.OnDisable a.OnDestroy");
    Object::Destroy(nullptr);
    Object::DestroyImmediate(nullptr);
}

TEST_F(LifecycleTest, DestroyImmediateIsDoneAtOnce) {
    Probe* a = Add("a");
    Ref<GameObject> object = a->gameObject();
    Ref<Probe> component = a;
    Take();
    Object::DestroyImmediate(a->gameObject());
    EXPECT_FALSE(object);
    EXPECT_FALSE(component);
    EXPECT_EQ(GameObject::Find("a"), nullptr);
    EXPECT_EQ(Take(), "a.OnDisable a.OnDestroy");
    // The probe was still waiting for its Start when it was destroyed; this frame shows that the
    // wait is dropped with it.
    StepFrames(1);
    EXPECT_EQ(Take(), "");
}

TEST_F(LifecycleTest, DestroyWithDelayWaitsThatLongInGameTime) {
    Probe* a = Add("a");
    Ref<GameObject> ref = a->gameObject();
    Object::Destroy(a->gameObject(), 0.5f);
    // Less than the delay of 0.5, so the object remains; the next step brings the total to 0.55
    // and it is gone.
    StepSeconds(0.4);
    EXPECT_TRUE(ref);
    StepSeconds(0.15);
    EXPECT_FALSE(ref);

    // An undelayed Destroy after a delayed one is not held back by it.
    Probe* b = Add("b");
    Ref<GameObject> bRef = b->gameObject();
    Object::Destroy(b->gameObject(), 5.0f);
    // One frame is far less than the 5 seconds asked for first, so only this second request can
    // explain the object being gone below.
    Object::Destroy(b->gameObject());
    StepFrames(1);
    EXPECT_FALSE(bRef);
}

TEST_F(LifecycleTest, DestroyingAComponentKeepsTheObject) {
    Probe* a = Add("a");
    GameObject* go = a->gameObject();
    Ref<Probe> ref = a;
    Take();
    Object::Destroy(a);
    // A queued component can still be looked up until the frame ends.
    EXPECT_EQ(go->GetComponent<Probe>(), a);
    StepFrames(1);
    EXPECT_EQ(Take(), "a.Start a.Update a.LateUpdate a.OnDisable a.OnDestroy");
    EXPECT_FALSE(ref);
    EXPECT_EQ(go->GetComponent<Probe>(), nullptr);
    EXPECT_TRUE(go->IsAlive());

    Probe* b = go->AddComponent<Probe>();
    Take();
    Object::DestroyImmediate(b);
    // The journal says a because the second probe sits on the same object, whose name it prints.
    EXPECT_EQ(Take(), "a.OnDisable a.OnDestroy");
    EXPECT_EQ(go->GetComponent<Probe>(), nullptr);

    // A transform goes only with its object.
    Object::DestroyImmediate(go->transform());
    EXPECT_TRUE(go->transform()->IsAlive());
    StepFrames(1);
}

TEST_F(LifecycleTest, DestroyingAParentDestroysItsChildrenFirst) {
    GameObject* parent = Add("parent")->gameObject();
    GameObject* child = Add("child")->gameObject();
    GameObject* grandchild = Add("grandchild")->gameObject();
    // The objects are linked into a chain of three, so that the order of destruction can be read
    // across more than two levels.
    child->transform()->SetParent(parent->transform());
    grandchild->transform()->SetParent(child->transform());
    Ref<GameObject> childRef = child, grandchildRef = grandchild;
    Take();

    Object::DestroyImmediate(parent);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(grandchildRef);
    // The deepest object goes first, and each one finishes both OnDisable and OnDestroy before its
    // parent begins.
    EXPECT_EQ(Take(),
              "grandchild.OnDisable grandchild.OnDestroy child.OnDisable child.OnDestroy parent.OnDisable "
              "parent.OnDestroy");

    // A child destroyed on its own leaves the parent's list.
    GameObject* p2 = GameObject::Create("p2");
    GameObject* c2 = GameObject::Create("c2");
    c2->transform()->SetParent(p2->transform());
    Object::Destroy(c2);
    StepFrames(1);
    EXPECT_EQ(p2->transform()->childCount(), 0);
}

TEST_F(LifecycleTest, ObjectDestroyingItselfInAwakeIsSafe) {
    // Added to an active object.
    GameObject* a = GameObject::Create("a");
    Ref<GameObject> aRef = a;
    a->AddComponent<SelfDestroyingProbe>();
    // The object is already gone when AddComponent returns, so from here on only the handle may be
    // used, not `a`.
    EXPECT_FALSE(aRef);
    // No OnEnable follows an Awake that destroyed its object, and hence no OnDisable either.
    EXPECT_EQ(Take(), "a.Awake a.OnDestroy");

    // Woken by activation, with more components after it and a child below.
    GameObject* b = GameObject::Create("b");
    GameObject* child = GameObject::Create("bchild");
    child->transform()->SetParent(b->transform());
    child->AddComponent<Probe>();
    // The child's probe has woken by now, so this sends it OnDisable; that is why only its
    // OnDestroy is left for the end.
    b->SetActive(false);
    Take();
    b->AddComponent<SelfDestroyingProbe>();
    b->AddComponent<Probe>();
    Ref<GameObject> bRef = b, childRef = child;
    b->SetActive(true);
    EXPECT_FALSE(bRef);
    EXPECT_FALSE(childRef);
    // The second component on b did not get to wake, so b.OnDestroy appears once, from the probe
    // that destroyed the object.
    EXPECT_EQ(Take(), "b.Awake bchild.OnDestroy b.OnDestroy");

    // Spawned during a frame.
    Probe* spawner = Add("spawner");
    spawner->onUpdate = [&] {
        GameObject::Create("c")->AddComponent<SelfDestroyingProbe>();
        spawner->onUpdate = nullptr;
    };
    // The first frame runs the hook; the others check that the frame loop copes once the spawned
    // object is gone.
    StepFrames(3);
    EXPECT_EQ(GameObject::Find("c"), nullptr);
}

TEST_F(LifecycleTest, GetComponentLooksDownAndUpTheHierarchy) {
    GameObject* root = GameObject::Create("root");
    GameObject* mid = GameObject::Create("mid");
    GameObject* leaf = GameObject::Create("leaf");
    mid->transform()->SetParent(root->transform());
    leaf->transform()->SetParent(mid->transform());
    Probe* onLeaf = leaf->AddComponent<Probe>();
    Probe* onMid = mid->AddComponent<Probe>();

    // The search visits an object before its children, so mid wins although the leaf's probe was
    // added earlier.
    EXPECT_EQ(root->GetComponentInChildren<Probe>(), onMid);
    // The upward search begins at the object itself, so the leaf finds its own probe before
    // reaching mid.
    EXPECT_EQ(leaf->GetComponentInParent<Probe>(), onLeaf);
    EXPECT_EQ(onLeaf->GetComponentInParent<Transform>(), leaf->transform());
    EXPECT_EQ(root->GetComponentsInChildren<Probe>().size(), 2u);
    EXPECT_EQ(root->GetComponent<Probe>(), nullptr);

    mid->SetActive(false);
    // Switching off mid hides the leaf as well, since it is now inactive in the hierarchy; passing
    // true brings both back.
    EXPECT_EQ(root->GetComponentInChildren<Probe>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Probe>(true), onMid);
    EXPECT_EQ(root->GetComponentsInChildren<Probe>(true).size(), 2u);

    leaf->tag = "Player";
    EXPECT_TRUE(onLeaf->CompareTag("Player"));
    EXPECT_EQ(onLeaf->transform(), leaf->transform());
}
