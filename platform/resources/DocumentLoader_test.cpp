/*
 * Checks that JSON documents become the right scene objects and template instances, and that a
 * refused document leaves nothing behind. A probe component, DocWidget, takes document values
 * through its registered fields and notes what it could see when Awake ran, while AwakeLog keeps
 * the wake order. Tests either write files into the fixture's resource folder and load them by
 * name, or hand JSON text to Build with a Scene of their own, whose roots they destroy again after
 * a successful build. The widget type must be registered before a document can name it, which
 * SetUp does for each test.
 */
#include "platform/resources/DocumentLoader.h"

#include <chrono>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/RectTransform.h"
#include "platform/core/SceneManager.h"
#include "platform/resources/Instantiate.h"
#include "platform/resources/ResourceFolderFixture.h"
#include "platform/resources/Resources.h"

namespace {

// The log is an engine service: widgets reach it through Engine::Current() and the tests through
// the fixture's engine, so both sides see the same list as long as that engine is the current one.
struct AwakeLog : EngineService {
    std::vector<std::string> names;
};

// Probe component for the loader. The fields from count to icon are registered and so can be set
// by a document; the awake fields are not registered and are written only by Awake, so a document
// cannot fake them.
class DocWidget : public Component {
    GLOBE_COMPONENT(DocWidget)
public:
    int count = 0;
    std::string label;
    Vector2 offset;
    Color tint = Color::white();
    std::vector<int> steps;
    // Both references use the same JSON form, { "ref": path }. For target the result is the object
    // at that path, for peer it is the DocWidget on that object.
    Ref<GameObject> target;
    Ref<DocWidget> peer;
    std::shared_ptr<Sprite> icon;

    // Counts calls rather than noting that one happened, so a widget woken twice is told apart
    // from one woken once, and 0 shows that an inactive object has not woken yet.
    int awakeCount = 0;
    // Taken while Awake runs, because a reference filled in afterwards would look correct to a
    // test that inspects it only once the load is over.
    bool awakeSawTarget = false;
    bool awakeSawPeer = false;
    void Awake() override {
        ++awakeCount;
        awakeSawTarget = static_cast<bool>(target);
        awakeSawPeer = static_cast<bool>(peer);
        Engine::Current().Service<AwakeLog>().names.push_back(gameObject()->name);
    }
};
// These strings are the JSON keys of the component. Renaming one breaks the documents in the tests
// and the error rows that expect a setting name in the message, such as "count" being mentioned
// for the misspelt "cuont".
GLOBE_REGISTER(DocWidget, [](auto& t) {
    t.Field("count", &DocWidget::count)
        .Field("label", &DocWidget::label)
        .Field("offset", &DocWidget::offset)
        .Field("tint", &DocWidget::tint)
        .Field("steps", &DocWidget::steps)
        .Field("target", &DocWidget::target)
        .Field("peer", &DocWidget::peer)
        .Field("icon", &DocWidget::icon);
});

// A template for entries that change what it makes: references inside it point at its children,
// and "Mark" carries two widgets of the same type.
const char* const kTileTemplate = R"({ "objects": [
    { "name": "Tile", "rect": { "size": [10, 10] },
      "components": [ { "type": "DocWidget", "count": 1, "label": "tile", "target": { "ref": "Tile/Face" } } ],
      "children": [
        { "name": "Face", "components": [ { "type": "DocWidget", "label": "face", "peer": { "ref": "Tile" } } ],
          "children": [ { "name": "Mark", "components": [
              { "type": "DocWidget", "label": "first", "target": { "ref": "Tile/Badge" } },
              { "type": "DocWidget", "label": "second" } ] } ] },
        { "name": "Badge" } ] } ] })";

class DocumentLoaderTest : public ResourceFolderFixture {
protected:
    // Registers the widget after the base fixture is set up. Without this step "DocWidget" would
    // be refused as an unknown component type, just as "Nope" is in the error table.
    void SetUp() override {
        ResourceFolderFixture::SetUp();
        GlobeRegister_DocWidget();
    }
    // Gives null both when the path finds no object and when the object has no DocWidget, so
    // callers assert the result before they use it.
    DocWidget* Widget(const std::string& path) {
        GameObject* go = SceneFind(path);
        return go ? go->GetComponent<DocWidget>() : nullptr;
    }
    // Goes through the loaded scenes in order and returns the first match. If two scenes hold the
    // same path the earlier one hides the later, so a test with such a clash has to ask the wanted
    // scene itself.
    GameObject* SceneFind(const std::string& path) {
        for (Scene* s : SceneManager::GetLoadedScenes())
            if (GameObject* go = s->FindByPath(path)) return go;
        return nullptr;
    }
    // Builds `json` into a scene of its own; answers the error ("" on success).
    std::string Build(const std::string& json, Scene& scene, AssetLookup lookup = {}) {
        std::string error;
        // The fixed name "test.json" is what the error rows look for in messages. With the
        // default, empty lookup, sprites still come from the resource folder: the template rows
        // load "ui/play" that way.
        bool ok = BuildSceneFromDocument(json, "test.json", scene, error, std::move(lookup));
        // Ties the two results together for each caller: success has to come with no error text
        // and failure with some. That is why the tests can judge a build by the returned string
        // alone.
        EXPECT_EQ(ok, error.empty()) << error;
        return error;
    }
};

TEST_F(DocumentLoaderTest, SceneDocumentBuildsHierarchyRectsAndSettings) {
    // The Start scene comes from the copied test data, so the expected values below mirror that
    // document and must be changed together with it.
    CopyTestData("");
    // Has to exist before the load, since the Canvas widget uses it as its icon and a sprite that
    // cannot be found makes the whole document fail.
    Write("ui/play.png", SolidPng(4, 4));
    LoadScene("Start");
    ASSERT_EQ(SceneManager::GetActiveSceneName(), "Start");

    std::vector<std::string> roots;
    // The vectors are compared as they stand, so this pins the order of the roots as well as their
    // names.
    for (GameObject* go : SceneManager::GetActiveScenePtr()->GetRootGameObjects()) roots.push_back(go->name);
    EXPECT_EQ(roots, (std::vector<std::string>{"Canvas", "World", "Watcher", "Nav"}));

    GameObject* canvas = SceneFind("Canvas");
    ASSERT_TRUE(canvas);
    EXPECT_EQ(canvas->layer, 5);
    // The cast tells an object placed by "rect" from one with a plain transform. The Hidden object
    // further down checks the opposite case, where the same cast must give null.
    auto* canvasRect = dynamic_cast<RectTransform*>(canvas->transform());
    ASSERT_TRUE(canvasRect);
    EXPECT_EQ(canvasRect->anchorMax, Vector2(1, 1));
    EXPECT_EQ(canvasRect->sizeDelta, Vector2(0, 0));

    DocWidget* w = canvas->GetComponent<DocWidget>();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->count, 3);
    EXPECT_EQ(w->label, "hi");
    EXPECT_EQ(w->offset, Vector2(1, 2));
    EXPECT_FLOAT_EQ(w->tint.r, 1);
    // The margin leaves room for an alpha held in 8 bits, where one half becomes 127/255 or
    // 128/255, each about 0.002 away.
    EXPECT_NEAR(w->tint.a, 0.5f, 0.01f);
    EXPECT_EQ(w->steps, (std::vector<int>{1, 2, 3}));
    ASSERT_TRUE(w->icon);
    EXPECT_EQ(w->icon->name, "ui/play");
    // Compares pointers: the document and a direct Resources::Load must share one sprite, not hold
    // two equal copies.
    EXPECT_EQ(w->icon, Resources::Load<Sprite>("ui/play"));

    GameObject* play = SceneFind("Canvas/startPlay");
    ASSERT_TRUE(play);
    EXPECT_EQ(play->tag, "Player");
    auto* playRect = dynamic_cast<RectTransform*>(play->transform());
    ASSERT_TRUE(playRect);
    EXPECT_EQ(playRect->anchoredPosition, Vector2(10, -20));
    EXPECT_EQ(playRect->sizeDelta, Vector2(320, 120));
    EXPECT_EQ(playRect->localZ, 2);
    EXPECT_EQ(playRect->anchorMin, Vector2(0.5f, 0.5f));  // unset keys keep their defaults
    // The two objects refer to each other, parent to child here and child to parent two lines
    // below, so no single order of creation could have both targets ready when their settings are
    // first read.
    EXPECT_EQ(w->target.Get(), play);
    // A disabled component is still created, found by GetComponent and given its references; only
    // its enabled flag differs.
    EXPECT_FALSE(play->GetComponent<DocWidget>()->enabled());
    EXPECT_EQ(play->GetComponent<DocWidget>()->peer.Get(), w);

    GameObject* hidden = SceneFind("Canvas/Hidden");
    ASSERT_TRUE(hidden);
    EXPECT_FALSE(hidden->activeSelf());
    EXPECT_FALSE(dynamic_cast<RectTransform*>(hidden->transform()));
    EXPECT_EQ(hidden->GetComponent<DocWidget>()->awakeCount, 0);  // inactive objects wake later

    Transform* world = SceneFind("World")->transform();
    EXPECT_EQ(world->localPosition(), Vector3(1, 2, 3));
    EXPECT_NEAR(world->localEulerAngles().y, 90, 1e-3);
    EXPECT_EQ(world->localScale(), Vector3(2, 2, 2));
    // World is scaled by 2, yet its child reports the numbers of its own entry: local scale is
    // stored as written and not multiplied by the parent's.
    EXPECT_EQ(SceneFind("World/Leaf")->transform()->localScale(), Vector3(1, 2, 3));

    // A template entry: overrides on its root, references into it and out of it.
    GameObject* nav = SceneFind("Nav");
    ASSERT_TRUE(nav);
    // The entry is switched off, but path lookups and references into it must still work, as the
    // checks below show.
    EXPECT_FALSE(nav->activeSelf());
    EXPECT_EQ(dynamic_cast<RectTransform*>(nav->transform())->sizeDelta, Vector2(0, 120));
    DocWidget* navWidget = nav->GetComponent<DocWidget>();
    EXPECT_EQ(navWidget->label, "nav");
    EXPECT_EQ(navWidget->target.Get(), SceneFind("Nav/Bar"));
    EXPECT_EQ(navWidget->peer.Get(), w);
    // Watcher stands before Nav in the root list, so this reference reaches forward into objects
    // that exist only once the template entry has been expanded.
    EXPECT_EQ(Widget("Watcher")->target.Get(), SceneFind("Nav/Bar"));
}

// A refers to objects listed after it, so its Awake can see them only if the loader makes all
// objects and fills in all references before it wakes the first one.
TEST_F(DocumentLoaderTest, AwakeRunsOnceEveryReferenceIsSet) {
    // Both references point forward: to a later sibling and to a later root.
    Write("scenes/Forward.json", R"({ "scene": "Forward", "objects": [
        { "name": "A", "components": [ { "type": "DocWidget", "target": { "ref": "B/Child" }, "peer": { "ref": "C" } } ] },
        { "name": "B", "children": [ { "name": "Child" } ] },
        { "name": "C", "components": [ { "type": "DocWidget", "peer": { "ref": "A" } } ] } ] })");
    LoadScene("Forward");
    DocWidget* a = Widget("A");
    DocWidget* c = Widget("C");
    ASSERT_TRUE(a && c);
    EXPECT_EQ(a->awakeCount, 1);
    EXPECT_TRUE(a->awakeSawTarget);
    EXPECT_TRUE(a->awakeSawPeer);
    EXPECT_TRUE(c->awakeSawPeer);
    EXPECT_EQ(a->peer.Get(), c);
    // Widgets wake in document order. B and its child carry no widget and therefore leave no name
    // here.
    EXPECT_EQ(engine->Service<AwakeLog>().names, (std::vector<std::string>{"A", "C"}));
}

TEST_F(DocumentLoaderTest, ReferencesReachObjectsOfOtherLoadedScenes) {
    GameObject* keeper = GameObject::Create("Keeper");
    keeper->AddComponent<DocWidget>();
    // Keeps this object alive across the LoadScene below, so that the new document has an object
    // outside itself to refer to.
    Object::DontDestroyOnLoad(keeper);
    Write("scenes/Uses.json", R"({ "scene": "Uses", "objects": [
        { "name": "Keeper", "components": [ { "type": "DocWidget", "peer": { "ref": "/Keeper" }, "target": { "ref": "Keeper" } } ] } ] })");
    LoadScene("Uses");
    // Two objects are called Keeper at this point, so the lookup asks the active scene directly
    // instead of using Widget(), which searches all loaded scenes and could return the other one.
    DocWidget* local = SceneManager::GetActiveScenePtr()->FindByPath("Keeper")->GetComponent<DocWidget>();
    // A leading slash skips the document's own objects; a plain path finds them first.
    EXPECT_EQ(local->peer.Get(), keeper->GetComponent<DocWidget>());
    EXPECT_EQ(local->target.Get(), local->gameObject());
}

TEST_F(DocumentLoaderTest, EveryErrorNamesDocumentObjectAndProblemAndLeavesNothing) {
    // Support files for the rows below, named there without ".json". Inner fails inside a
    // template, Loop includes itself and Empty has no root to use, while Plain and Tile are valid,
    // so their rows fail because of the entry that uses them.
    Write("Inner.json", R"({ "objects": [ { "name": "In", "components": [ { "type": "Nope" } ] } ] })");
    Write("Loop.json", R"({ "objects": [ { "name": "L", "children": [ { "template": "Loop" } ] } ] })");
    Write("Empty.json", R"({ "objects": [] })");
    Write("Plain.json", R"({ "objects": [ { "name": "P" } ] })");
    Write("Prefabs/Tile.json", kTileTemplate);

    // One bad document and the pieces its error must contain. Each piece is searched for on its
    // own, so neither their order nor the wording between them is fixed.
    struct Row {
        const char* json;
        std::vector<std::string> fragments;
    };
    // Errors locate objects by path: a child B of A is 'A/B', and an object without a usable name
    // goes by its index, '#0'. Objects of a template entry are listed under the entry's name, so
    // Face of Tile used as T is 'T/Face'. A reference inside "set" is likewise a path of the using
    // document, which is why 'Tile/Badge' does not resolve once the root is called T.
    const Row rows[] = {
        {R"({ "objects": [ { "name": "A" }, )", {"test.json", "not valid JSON", "line 1", "byte"}},
        {"{\n  \"objects\": [\n    { \"name\": \"A\" \"x\" }\n  ]\n}",
         {"test.json", "not valid JSON", "line 3"}},
        {"", {"test.json", "not valid JSON"}},
        {R"([ 1, 2 ])", {"test.json", "a document is a JSON object"}},
        {R"({ "scene": "S" })", {"test.json", "\"objects\" is missing"}},
        {R"({ "objects": { "name": "A" } })", {"test.json", "\"objects\" must be a list"}},
        {R"({ "objects": [], "extra": 1 })", {"test.json", "unknown key 'extra'"}},
        {R"({ "scene": 5, "objects": [] })", {"\"scene\" must be a string"}},
        {R"({ "objects": [ 7 ] })", {"object '#0'", "must be a JSON object"}},
        {R"({ "objects": [ { "name": 7 } ] })", {"\"name\" must be a string"}},
        {R"({ "objects": [ { "name": "A", "childs": [] } ] })", {"object 'A'", "unknown key 'childs'"}},
        {R"({ "objects": [ { "name": "A", "active": "yes" } ] })",
         {"object 'A'", "\"active\" must be true or false"}},
        {R"({ "objects": [ { "name": "A", "layer": 40 } ] })", {"object 'A'", "\"layer\""}},
        {R"({ "objects": [ { "name": "A", "components": { "type": "DocWidget" } } ] })",
         {"object 'A'", "\"components\" must be a list"}},
        {R"({ "objects": [ { "name": "A", "children": [ { "name": "B", "components": [ { "count": 1 } ] } ] } ] })",
         {"test.json: object 'A/B'", "component #0 has no \"type\""}},
        {R"({ "objects": [ { "name": "A", "children": [ { "name": "B", "components": [ { "type": "Nope" } ] } ] } ] })",
         {"test.json: object 'A/B'", "unknown component type 'Nope'"}},
        {R"({ "objects": [ { "name": "A", "components": [ { "type": "Transform" } ] } ] })",
         {"object 'A'", "\"transform\""}},
        {R"({ "objects": [ { "name": "A", "components": [ { "type": "DocWidget", "cuont": 1 } ] } ] })",
         {"object 'A', component 'DocWidget'", "unknown setting 'cuont'", "count"}},
        {R"({ "objects": [ { "name": "A", "components": [ { "type": "DocWidget", "count": "three" } ] } ] })",
         {"object 'A', component 'DocWidget', setting 'count'", "expected", "three"}},
        {R"({ "objects": [ { "name": "A", "components": [ { "type": "DocWidget", "enabled": 1 } ] } ] })",
         {"setting 'enabled'", "true or false"}},
        {R"({ "objects": [ { "name": "A", "components": [ { "type": "DocWidget", "target": "B" } ] } ] })",
         {"setting 'target'", "a reference"}},
        {R"({ "objects": [ { "name": "A", "components": [ { "type": "DocWidget", "target": { "ref": "A/Nowhere" } } ] } ] })",
         {"test.json: object 'A', component 'DocWidget', setting 'target'",
          "reference 'A/Nowhere' does not resolve"}},
        {R"({ "objects": [ { "name": "A", "components": [ { "type": "DocWidget", "icon": "ui/none" } ] } ] })",
         {"setting 'icon'", "no sprite asset named 'ui/none'"}},
        {R"({ "objects": [ { "name": "A", "transform": { "position": [1] } } ] })",
         {"setting 'transform.position'", "[x, y, z]"}},
        {R"({ "objects": [ { "name": "A", "transform": { "scale": [1, 2] } } ] })",
         {"setting 'transform.scale'", "[x, y, z]"}},
        {R"({ "objects": [ { "name": "A", "transform": { "spin": 1 } } ] })",
         {"object 'A'", "unknown key 'transform.spin'"}},
        {R"({ "objects": [ { "name": "A", "rect": { "size": [1, 2] }, "transform": { "position": [1, 2, 3] } } ] })",
         {"object 'A'", "a rect object is placed by \"rect\""}},
        {R"({ "objects": [ { "name": "A", "rect": { "sizeDelta": [1, 2] } } ] })",
         {"unknown key 'rect.sizeDelta'"}},
        {R"({ "objects": [ { "name": "A", "rect": { "pivot": "middle" } } ] })",
         {"setting 'rect.pivot'", "[x, y]"}},
        {R"({ "objects": [ { "name": "A", "children": [ { "template": "NoSuch", "name": "T" } ] } ] })",
         {"test.json: object 'A/T'", "unknown template 'NoSuch'"}},
        {R"({ "objects": [ { "template": "Inner", "name": "Outer" } ] })",
         {"test.json: object 'Outer': in template Inner: object 'In'", "unknown component type 'Nope'"}},
        {R"({ "objects": [ { "template": "Loop" } ] })", {"template 'Loop' includes itself"}},
        {R"({ "objects": [ { "template": "Empty", "name": "E" } ] })",
         {"object 'E'", "template 'Empty' has no objects"}},
        {R"({ "objects": [ { "template": "Plain", "components": [] } ] })",
         {"a template entry takes no \"components\""}},
        {R"({ "objects": [ { "template": "Plain", "rect": { "size": [1, 1] } } ] })",
         {"\"rect\" is set on an object without"}},
        // Entries that change what a template made.
        {R"({ "objects": [ { "name": "A", "set": { "DocWidget": { "count": 2 } } } ] })",
         {"object 'A'", "\"set\" changes what a template made; this entry builds no template"}},
        {R"({ "objects": [ { "template": "Prefabs/Tile", "name": "T", "set": [ 1 ] } ] })",
         {"object 'T'", "\"set\" must be an object"}},
        {R"({ "objects": [ { "template": "Prefabs/Tile", "name": "T", "set": { "Nope": {} } } ] })",
         {"test.json: object 'T'", "unknown component type 'Nope'"}},
        {R"({ "objects": [ { "template": "Prefabs/Tile", "name": "T", "set": { "Nowhere/DocWidget": {} } } ] })",
         {"test.json: object 'T/Nowhere'", "the template has no object 'Nowhere'"}},
        {R"({ "objects": [ { "template": "Prefabs/Tile", "name": "T", "set": { "Badge/DocWidget": { "count": 1 } } } ] })",
         {"test.json: object 'T/Badge', component 'DocWidget'", "no such component"}},
        {R"({ "objects": [ { "template": "Prefabs/Tile", "name": "T", "set": { "Face/DocWidget": { "cuont": 1 } } } ] })",
         {"test.json: object 'T/Face', component 'DocWidget'", "unknown setting 'cuont'", "count"}},
        {R"({ "objects": [ { "template": "Prefabs/Tile", "name": "T", "set": { "DocWidget": { "type": "DocWidget" } } } ] })",
         {"object 'T', component 'DocWidget'", "\"type\" is not a setting"}},
        {R"({ "objects": [ { "template": "Prefabs/Tile", "name": "T", "set": { "DocWidget": 3 } } ] })",
         {"object 'T', component 'DocWidget'", "takes an object of settings"}},
        {R"({ "objects": [ { "template": "Prefabs/Tile", "name": "T", "set": { "Face/Mark/DocWidget": { "count": "x" } } } ] })",
         {"test.json: object 'T/Face/Mark', component 'DocWidget', setting 'count'", "expected", "x"}},
        {R"({ "objects": [ { "template": "Prefabs/Tile", "name": "T", "set": { "DocWidget": { "icon": "ui/none" } } } ] })",
         {"object 'T', component 'DocWidget', setting 'icon'", "no sprite asset named 'ui/none'"}},
        {R"({ "objects": [ { "template": "Prefabs/Tile", "name": "T", "set": { "Face/DocWidget": { "target": { "ref": "Tile/Badge" } } } } ] })",
         {"test.json: object 'T/Face', component 'DocWidget', setting 'target'",
          "reference 'Tile/Badge' does not resolve"}},
        {R"({ "objects": [ { "template": "Prefabs/Tile", "name": "T", "rename": { "Gone": "X" } } ] })",
         {"object 'T'", "\"rename\": the template has no object 'Gone'"}},
        {R"({ "objects": [ { "template": "Prefabs/Tile", "name": "T", "rename": { "Face": "A/B" } } ] })",
         {"object 'T'", "\"rename\" of 'Face' must be a name without '/'"}},
        {R"({ "objects": [ { "template": "Prefabs/Tile", "name": "T", "rename": { "": "X" } } ] })",
         {"object 'T'", "the root is named by \"name\""}},
        {R"({ "objects": [ { "template": "Prefabs/Tile", "name": "T", "parent": { "Face": "Face/Mark" } } ] })",
         {"object 'T'", "\"parent\" of 'Face'", "is the object itself or below it"}},
        {R"({ "objects": [ { "template": "Prefabs/Tile", "name": "T", "parent": { "Badge": 1 } } ] })",
         {"object 'T'", "\"parent\" of 'Badge' must be a string"}},
        // Objects made before the error are taken back as well.
        {R"({ "objects": [ { "name": "Good", "children": [ { "name": "Kid", "components": [ { "type": "DocWidget" } ] } ] },
                           { "template": "Plain" }, { "name": "Bad", "components": [ { "type": "Nope" } ] } ] })",
         {"object 'Bad'", "unknown component type 'Nope'"}},
    };
    for (const Row& row : rows) {
        // Taken before the build, so that equality afterwards means each object the failed build
        // made is gone, including those that never became roots of the scene.
        size_t liveBefore = engine->Objects().LiveCount();
        // Empties the recent log, so that the Logged check below can only be satisfied by a
        // message from this row.
        engine->Log().recent.clear();
        Scene scene("Test", 99);
        std::string error = Build(row.json, scene);
        for (const std::string& f : row.fragments)
            EXPECT_NE(error.find(f), std::string::npos) << row.json << "\n  gave: " << error;
        EXPECT_EQ(scene.rootCount(), 0) << row.json;
        // Checked before a frame is stepped: a failed build has to destroy its objects at once and
        // may not leave them to a later frame.
        EXPECT_EQ(engine->Objects().LiveCount(), liveBefore) << row.json;
        EXPECT_TRUE(Logged({"[Documents]", error})) << row.json;
        // Lets a frame pass after each row. Anything left behind would get its chance to wake here
        // and show up in the log checked after the loop.
        StepFrames(1);
    }
    // Several rows, such as the one with Good/Kid, contain valid widgets ahead of the error. An
    // empty log shows that Awake does not run until the whole document has been accepted.
    EXPECT_TRUE(engine->Service<AwakeLog>().names.empty());
}

TEST_F(DocumentLoaderTest, BrokenBuiltinSceneFailsTheLoadAndKeepsTheActiveScene) {
    Write("scenes/Home.json", R"({ "scene": "Home", "objects": [ { "name": "H" } ] })");
    Write("scenes/Broken.json",
          R"({ "scene": "Broken", "objects": [ { "name": "X", "components": [ { "type": "Nope" } ] } ] })");
    LoadScene("Home");
    std::string error;
    // Loads additively, so Home is expected to stay whatever happens. The checks that follow make
    // sure the failed scene neither became active nor stayed behind under its name.
    EXPECT_FALSE(SceneManager::LoadSceneImmediate("Broken", LoadSceneMode::Additive, &error));
    EXPECT_NE(error.find("scenes/Broken.json: object 'X'"), std::string::npos) << error;
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "Home");
    EXPECT_FALSE(SceneManager::GetSceneByName("Broken"));

    BuiltinSceneSource source;
    EXPECT_TRUE(source.Has("Home"));
    // "../scenes/Home" would lead back to the existing Home.json if it were simply joined to the
    // scenes folder, so Has must judge the form of the name and not just whether a file is there.
    for (const char* name : {"Missing", "../scenes/Home", "/scenes/Home", "bundle:Home", ""})
        EXPECT_FALSE(source.Has(name)) << name;
}

TEST_F(DocumentLoaderTest, ReloadedSceneFollowsEveryChangeToItsFile) {
    // Scene documents are kept parsed between loads; each row rewrites the file and loads again.
    struct Row {
        const char* text;
        const char* root;   // the root the load makes, "" when the load fails
        const char* error;  // part of the error when it fails
    };
    // The order of the rows matters, since each one is loaded over what the previous left cached.
    // Rows 0 and 1 repeat a good text, row 2 changes it, row 3 cuts the JSON short, rows 4 and 5
    // repeat a failing text that must fail the same way twice, and row 6 returns to the first text
    // after the failures.
    const Row rows[] = {
        {R"({ "scene": "Home", "objects": [ { "name": "First" } ] })", "First", ""},
        {R"({ "scene": "Home", "objects": [ { "name": "First" } ] })", "First", ""},
        {R"({ "scene": "Home", "objects": [ { "name": "Second", "components": [ { "type": "DocWidget", "count": 2 } ] } ] })",
         "Second", ""},
        {R"({ "scene": "Home", "objects": [ { "name": "Second" )", "", "scenes/Home.json: not valid JSON"},
        {R"({ "scene": "Home", "objects": [ { "name": "X", "components": [ { "type": "Nope" } ] } ] })", "",
         "scenes/Home.json: object 'X'"},
        {R"({ "scene": "Home", "objects": [ { "name": "X", "components": [ { "type": "Nope" } ] } ] })", "",
         "scenes/Home.json: object 'X'"},
        {R"({ "scene": "Home", "objects": [ { "name": "First" } ] })", "First", ""},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        // The rewrites follow one another quickly and rows 4 and 5 have identical text, so a stale
        // parse would show up as the wrong root or the wrong error in the next check.
        Write("scenes/Home.json", row.text);
        std::string error;
        bool ok = SceneManager::LoadSceneImmediate("Home", LoadSceneMode::Single, &error);
        if (*row.root == 0) {
            EXPECT_FALSE(ok) << "row " << i;
            EXPECT_NE(error.find(row.error), std::string::npos) << "row " << i << ": " << error;
            continue;
        }
        ASSERT_TRUE(ok) << "row " << i << ": " << error;
        std::vector<std::string> roots;
        for (GameObject* go : SceneManager::GetActiveScenePtr()->GetRootGameObjects())
            roots.push_back(go->name);
        EXPECT_EQ(roots, std::vector<std::string>{row.root}) << "row " << i;
    }
    // The same text under another document name is still that document's own.
    Scene other("Other", 96);
    std::string error;
    // This text was already parsed as scenes/Home.json. Building it under a second name must work,
    // and the failing text below must report the name given here, which a cache that looked at the
    // text alone would get wrong.
    EXPECT_TRUE(BuildSceneFromDocument(rows[0].text, "scenes/Other.json", other, error)) << error;
    EXPECT_FALSE(BuildSceneFromDocument(rows[4].text, "scenes/Other.json", other, error));
    EXPECT_NE(error.find("scenes/Other.json: object 'X'"), std::string::npos) << error;
    // The successful build above put its root into this local scene, so it is destroyed by hand
    // before the scene goes out of scope.
    for (GameObject* go : other.GetRootGameObjects()) Object::DestroyImmediate(go);
}

TEST_F(DocumentLoaderTest, SceneBuiltAgainFromTheSameTextIsAFreshCopy) {
    // Two scenes alternate, as a back-and-forth between screens does; each load makes new objects
    // with the document's settings, whatever the previous copy was changed to.
    Write("scenes/A.json", R"({ "scene": "A", "objects": [ { "name": "Pad", "rect": { "size": [10, 20] },
        "components": [ { "type": "DocWidget", "count": 3, "peer": { "ref": "Pad" } } ] } ] })");
    Write("scenes/B.json", R"({ "scene": "B", "objects": [ { "name": "Other" } ] })");
    // Starts at 0 and then holds the widget's id from the previous round. Requiring a larger id
    // each time proves that the load made a new object and did not hand back the old one.
    uint64_t lastId = 0;
    for (int round = 0; round < 3; ++round) {
        LoadScene("A");
        DocWidget* w = Widget("Pad");
        ASSERT_TRUE(w) << round;
        EXPECT_EQ(w->count, 3) << round;
        EXPECT_EQ(w->peer.Get(), w) << round;
        EXPECT_EQ(static_cast<RectTransform*>(w->transform())->sizeDelta, Vector2(10, 20)) << round;
        EXPECT_GT(w->GetInstanceID(), lastId) << round;
        lastId = w->GetInstanceID();
        // Spoils the copy only after it has been checked. If loads shared state with the kept
        // document, the next round would find 99 and a size of (1, 1) in place of 3 and (10, 20).
        w->count = 99;
        static_cast<RectTransform*>(w->transform())->sizeDelta = {1, 1};
        LoadScene("B");
        // Loading B must have taken A's objects away; otherwise the next round could find the old
        // Pad and pass for the wrong reason.
        EXPECT_FALSE(Widget("Pad")) << round;
    }
}

TEST_F(DocumentLoaderTest, AssetLookupIsThePlugInPointForBundles) {
    // Exists only in memory. No such file is written to the resource folder, so the build can
    // succeed only by asking the lookup.
    auto bundled = std::make_shared<Sprite>();
    bundled->name = "bundle/icon";
    // The return type is spelled out because the expression yields a Sprite pointer that has to be
    // handed over as an Asset pointer. A null result stands for an asset this lookup does not
    // have.
    AssetLookup lookup = [&](const std::string& name, AssetKind kind) -> std::shared_ptr<Asset> {
        return name == "bundle/icon" && kind == AssetKind::Sprite ? bundled : nullptr;
    };
    Scene scene("Bundled", 98);
    EXPECT_EQ(
        Build(
            R"({ "objects": [ { "name": "A", "components": [ { "type": "DocWidget", "icon": "bundle/icon" } ] } ] })",
            scene, lookup),
        "");
    ASSERT_EQ(scene.rootCount(), 1);
    // Pointer equality: the widget must hold the very sprite the lookup returned.
    EXPECT_EQ(scene.GetRootGameObjects()[0]->GetComponent<DocWidget>()->icon, bundled);
    for (GameObject* go : scene.GetRootGameObjects()) Object::DestroyImmediate(go);
}

TEST_F(DocumentLoaderTest, TemplateEntriesSetRenameAndMoveWhatTheTemplateMade) {
    Write("Prefabs/Tile.json", kTileTemplate);
    // A template that itself alters a template it uses. Its "Pair/R" is resolved inside Pair, so
    // when a document uses Pair under the name P, the widget of P/L must point at P/R.
    Write("Pair.json", R"({ "objects": [ { "name": "Pair", "children": [
        { "template": "Prefabs/Tile", "name": "L", "set": { "DocWidget": { "target": { "ref": "Pair/R" } } } },
        { "template": "Prefabs/Tile", "name": "R" } ] } ] })");
    Write("ui/play.png", SolidPng(4, 4));

    // One line per widget: count, label, target and peer as paths, icon, off when disabled; "#1" is
    // the second widget of its object.
    auto describe = [](GameObject* go, size_t index) -> std::string {
        // A missing object is treated like one without widgets. Both give "none", so a wrong path
        // shows up as a readable mismatch instead of a null access.
        auto widgets = go ? go->GetComponents<DocWidget>() : std::vector<DocWidget*>{};
        if (index >= widgets.size()) return "none";
        const DocWidget* w = widgets[index];
        // References are written as full paths from the root, with "-" for an unset one. The
        // changed root of the second row, for example, reads "5 five target=T/Face peer=-".
        auto path = [](const Component* c) { return c ? c->transform()->GetPath() : std::string("-"); };
        return std::to_string(w->count) + " " + w->label +
               " target=" + (w->target ? w->target->transform()->GetPath() : "-") +
               " peer=" + path(w->peer.Get()) + (w->icon ? " icon=" + w->icon->name : "") +
               (w->enabled() ? "" : " off");
    };
    struct Row {
        const char* objects;
        std::vector<std::pair<std::string, std::string>> widgets;  // path -> description
    };
    // Paths in "set", "rename" and "parent" use the template's own names, while references use the
    // final ones. In the rename row Badge becomes Star and moves below Face/Mark, and Face becomes
    // Front, so the object ends up at T/Front/Mark/Star. The template's own reference to
    // Tile/Badge must follow it there.
    const Row rows[] = {
        // As the template makes it.
        {R"([ { "template": "Prefabs/Tile", "name": "T" } ])",
         {{"T", "1 tile target=T/Face peer=-"},
          {"T/Face", "0 face target=- peer=T"},
          {"T/Face/Mark", "0 first target=T/Badge peer=-"},
          {"T/Face/Mark#1", "0 second target=- peer=-"}}},
        // Settings on the root and on children; an asset, and a reference to a later object of
        // the document; only the first widget of a type is changed.
        {R"([ { "template": "Prefabs/Tile", "name": "T",
                "set": { "DocWidget": { "count": 5, "label": "five" },
                         "Face/DocWidget": { "label": "front", "icon": "ui/play", "target": { "ref": "Other" } },
                         "Face/Mark/DocWidget": { "count": 9, "enabled": false } } },
              { "name": "Other" } ])",
         {{"T", "5 five target=T/Face peer=-"},
          {"T/Face", "0 front target=Other peer=T icon=ui/play"},
          {"T/Face/Mark", "9 first target=T/Badge peer=- off"},
          {"T/Face/Mark#1", "0 second target=- peer=-"}}},
        // References the template set are replaced, by nothing or by another object.
        {R"([ { "template": "Prefabs/Tile", "name": "T",
                "set": { "DocWidget": { "target": null }, "Face/DocWidget": { "peer": { "ref": "T/Face/Mark" } } } } ])",
         {{"T", "1 tile target=- peer=-"}, {"T/Face", "0 face target=- peer=T/Face/Mark"}}},
        // Renamed and moved children: "set" names them as the template does, references of the
        // document as they end up, and the template's own references still find them.
        {R"([ { "template": "Prefabs/Tile", "name": "T", "rename": { "Badge": "Star", "Face": "Front" },
                "parent": { "Badge": "Face/Mark" },
                "set": { "Face/DocWidget": { "target": { "ref": "T/Front/Mark/Star" } } } },
              { "name": "Other", "components": [ { "type": "DocWidget", "label": "o", "target": { "ref": "T/Front" } } ] } ])",
         {{"T", "1 tile target=T/Front peer=-"},
          {"T/Front", "0 face target=T/Front/Mark/Star peer=T"},
          {"T/Front/Mark", "0 first target=T/Front/Mark/Star peer=-"},
          {"Other", "0 o target=T/Front peer=-"}}},
        // Two uses of one template are separate; a template may change the templates it uses.
        {R"([ { "template": "Prefabs/Tile", "name": "A", "set": { "DocWidget": { "count": 2 } } },
              { "template": "Prefabs/Tile", "name": "B" }, { "template": "Pair", "name": "P" } ])",
         {{"A", "2 tile target=A/Face peer=-"},
          {"B", "1 tile target=B/Face peer=-"},
          {"P/L", "1 tile target=P/R peer=-"},
          {"P/R", "1 tile target=P/R/Face peer=-"}}},
    };
    // Each row gets a fresh scene, so that equal names such as T in different rows cannot be found
    // in one another's objects.
    for (const Row& row : rows) {
        Scene scene("Good", 95);
        ASSERT_EQ(Build(std::string(R"({ "objects": )") + row.objects + " }", scene), "") << row.objects;
        for (auto& [where, expected] : row.widgets) {
            size_t hash = where.find('#');
            GameObject* go = scene.FindByPath(where.substr(0, hash));
            // Splits the optional index from the path: "T/Face/Mark#1" has its '#' at position 11,
            // giving the path "T/Face/Mark" and index 1. Without a '#' the whole string is the
            // path and the index is 0.
            size_t index = hash == std::string::npos ? 0 : std::stoul(where.substr(hash + 1));
            EXPECT_EQ(describe(go, index), expected) << where << " in " << row.objects;
        }
        for (GameObject* go : scene.GetRootGameObjects()) Object::DestroyImmediate(go);
    }
}

TEST_F(DocumentLoaderTest, TemplatesInsideTemplatesResolveWithinTheirOwnInstance) {
    // Deck and the inner card it uses twice come from the copied test data, so the positions,
    // sizes and names checked below follow those files.
    CopyTestData("Cards");
    auto deckAsset = Resources::Load<TemplateAsset>("Cards/Deck");
    ASSERT_TRUE(deckAsset);
    GameObject* holder = GameObject::Create("Holder", nullptr, true);
    std::string error;
    GameObject* deck = Instantiate(deckAsset, holder->transform(), &error);
    ASSERT_TRUE(deck) << error;
    EXPECT_EQ(deck->transform()->parent(), holder->transform());

    GameObject* first = deck->transform()->Find("First")->gameObject();
    GameObject* second = deck->transform()->Find("Second")->gameObject();
    EXPECT_TRUE(first->activeSelf());
    // The second copy is inactive, yet the deck's peer reference below must still find its widget.
    EXPECT_FALSE(second->activeSelf());
    auto* firstRect = dynamic_cast<RectTransform*>(first->transform());
    EXPECT_EQ(firstRect->anchoredPosition, Vector2(-60, 0));
    EXPECT_EQ(firstRect->sizeDelta, Vector2(100, 150));  // from the inner template

    DocWidget* deckWidget = deck->GetComponent<DocWidget>();
    EXPECT_EQ(deckWidget->peer.Get(), second->GetComponent<DocWidget>());
    EXPECT_EQ(deckWidget->target.Get(), deck->transform()->Find("First/Face")->gameObject());
    // The same inner document twice: each copy's "Card/Face" is its own face.
    EXPECT_EQ(first->GetComponent<DocWidget>()->target.Get(), first->transform()->Find("Face")->gameObject());
    // If references were resolved across the finished deck and not within each instance, both
    // copies could end up pointing at the same face.
    EXPECT_EQ(second->GetComponent<DocWidget>()->target.Get(),
              second->transform()->Find("Face")->gameObject());
    EXPECT_EQ(deckWidget->awakeCount, 1);
    EXPECT_TRUE(deckWidget->awakeSawPeer);

    // Without a parent the instance is a root of the active scene.
    GameObject* loose = Instantiate(deckAsset);
    ASSERT_TRUE(loose);
    // Covers the defaults of Instantiate, with neither a parent nor an error string passed.
    EXPECT_EQ(loose->scene(), SceneManager::GetActiveScenePtr());
    EXPECT_EQ(loose->transform()->parent(), nullptr);
}

TEST_F(DocumentLoaderTest, BadTemplateInstantiatesNothingAndSaysWhy) {
    // Well-formed JSON with a reference that leads nowhere, so the fault comes to light when the
    // template is instantiated rather than as a syntax error.
    Write(
        "Prefabs/Bad.json",
        R"({ "objects": [ { "name": "Bad", "components": [ { "type": "DocWidget", "peer": { "ref": "Gone" } } ] } ] })");
    GameObject* parent = GameObject::Create("Parent");
    std::string error;
    EXPECT_FALSE(Instantiate(Resources::Load<TemplateAsset>("Prefabs/Bad"), parent->transform(), &error));
    // The message names the template as it was asked for, without ".json", whereas scene documents
    // are reported by file name.
    EXPECT_NE(error.find("Prefabs/Bad: object 'Bad', component 'DocWidget', setting 'peer'"),
              std::string::npos)
        << error;
    // The object had to be made before its reference could fail, so this shows that the half-built
    // instance was removed from the parent again.
    EXPECT_EQ(parent->transform()->childCount(), 0);
    EXPECT_FALSE(Instantiate(std::shared_ptr<TemplateAsset>(), nullptr, &error));
    EXPECT_FALSE(error.empty());

    std::string parseError;
    // Parse takes text and a name directly, so a template can come from somewhere other than the
    // resource folder; the name serves to identify it in errors.
    EXPECT_FALSE(TemplateAsset::Parse(R"({ "scene": "S", "objects": [] })", "bundle/Scene", parseError));
    EXPECT_NE(parseError.find("bundle/Scene"), std::string::npos);
    EXPECT_FALSE(TemplateAsset::Parse("{ oops", "bundle/Broken", parseError));
    EXPECT_NE(parseError.find("bundle/Broken: not valid JSON"), std::string::npos);
}

TEST_F(DocumentLoaderTest, HostileDocumentsAreRefusedNotCrashedOn) {
    // Opens 100000 lists and closes none. A parser that recurses once per bracket could exhaust
    // the stack long before reaching the end, so the expected outcome is an ordinary error naming
    // the document.
    std::string deepJson(100000, '[');
    Scene scene("Deep", 97);
    EXPECT_NE(Build(R"({ "objects": )" + deepJson, scene).find("test.json"), std::string::npos);
    // Here the brackets are balanced and the JSON is valid, so only a limit on nesting can refuse
    // it. The depth sits inside a component setting, not in the tree of objects.
    EXPECT_NE(Build(R"({ "objects": [ { "name": "A", "components": [ { "type": "DocWidget", "label": )" +
                        std::string(5000, '[') + std::string(5000, ']') + " } ] } ] }",
                    scene)
                  .find("nested more than"),
              std::string::npos);

    std::string deepObjects = "{ \"name\": \"n\" }";
    // Each pass wraps the text in one more parent. With the innermost object this gives kMaxDepth
    // + 6 levels, which stays past the limit if the constant is changed.
    for (int i = 0; i < DocumentLoader::kMaxDepth + 5; ++i)
        deepObjects = "{ \"name\": \"n\", \"children\": [ " + deepObjects + " ] }";
    EXPECT_NE(Build(R"({ "objects": [ )" + deepObjects + " ] }", scene).find("nested more than"),
              std::string::npos);
    // One scene served all three builds, so a leftover from any of them would be counted here.
    EXPECT_EQ(scene.rootCount(), 0);
}

TEST_F(DocumentLoaderTest, ThousandObjectTemplateInstantiates) {
    // One root, 999 objects below it in rows of 9, each pointing at its row's first object.
    nlohmann::json rows = nlohmann::json::array();
    // 111 rows of one parent and 8 children make 999 objects, which with the root comes to 1000.
    // Only the children carry widgets, 888 in all.
    for (int r = 0; r < 111; ++r) {
        nlohmann::json kids = nlohmann::json::array();
        for (int k = 0; k < 8; ++k)
            kids.push_back({{"name", "k" + std::to_string(k)},
                            {"rect", {{"anchoredPosition", {k, r}}}},
                            {"components",
                             {{{"type", "DocWidget"},
                               {"count", k},
                               {"target", {{"ref", "Big/r" + std::to_string(r)}}}}}}});
        rows.push_back(
            {{"name", "r" + std::to_string(r)}, {"rect", nlohmann::json::object()}, {"children", kids}});
    }
    // In these initialisers a list of key and value pairs becomes a JSON object, so the extra
    // braces around the root entry are what make "objects" a list with one element. Dropping them
    // would produce an object, which the loader refuses.
    nlohmann::json doc = {
        {"template", "Big"},
        {"objects", {{{"name", "Big"}, {"rect", nlohmann::json::object()}, {"children", rows}}}}};
    Write("Big.json", doc.dump());

    auto asset = Resources::Load<TemplateAsset>("Big");
    ASSERT_TRUE(asset);
    auto start = std::chrono::steady_clock::now();
    GameObject* big = Instantiate(asset);
    // The clock covers Instantiate alone; writing the file and loading the asset happen before it
    // starts.
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(big);
    EXPECT_EQ(big->GetComponentsInChildren<DocWidget>(true).size(), 111u * 8u);
    // A RectTransform counts as a Transform here, so the total is the number of objects: 1 + 111 +
    // 888 = 1000.
    EXPECT_EQ(big->GetComponentsInChildren<Transform>(true).size(), 1u + 111u + 111u * 8u);
    // The last child of the last row. Its count of 7 and its reference to r110 show that settings
    // did not slip between neighbours anywhere up to the end of the document.
    DocWidget* last = big->transform()->Find("r110/k7")->gameObject()->GetComponent<DocWidget>();
    EXPECT_EQ(last->count, 7);
    EXPECT_EQ(last->target.Get(), big->transform()->Find("r110")->gameObject());
    EXPECT_TRUE(last->awakeSawTarget);
    // The time is recorded with the test result and not compared with a limit, so a slow machine
    // does not fail the test.
    RecordProperty("instantiate_ms", std::to_string(ms));
}

}  // namespace
