/*
 * Checks copying of live objects and building from their serialized form against a small canvas
 * hierarchy. The fixture gives a panel two registered widgets with an unregistered component
 * between them, and references that point inside the panel, at the panel itself and outside it.
 * The tests copy that panel or build it again from its document entry, then compare references,
 * placement, assets and component order with the original. Two of them use separate objects: one
 * for placement under scaled parents, one for an asset that comes from a lookup function.
 */
#include "platform/resources/Instantiate.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/RectTransform.h"
#include "platform/core/SceneManager.h"
#include "platform/resources/DocumentLoader.h"
#include "platform/resources/ResourceFolderFixture.h"
#include "platform/resources/Resources.h"

namespace {

// Carries one setting for each case the copy has to handle: plain values, object references, a
// component reference, a list, an asset and a setting that can be read but not written.
class CloneWidget : public Component {
    GLOBE_COMPONENT(CloneWidget)
public:
    int count = 0;
    std::string label;
    Ref<GameObject> inside;
    Ref<GameObject> outside;
    Ref<CloneWidget> self;
    std::vector<Ref<GameObject>> list;
    std::shared_ptr<Sprite> icon;
    std::string secret;  // read from documents, never written back

    int awakeCount = 0;
    bool awakeSawInside = false;
    // Records whether the reference was already filled in when Awake ran, which shows that the
    // loader resolves references before waking the copy.
    void Awake() override {
        ++awakeCount;
        awakeSawInside = static_cast<bool>(inside);
    }
};
GLOBE_REGISTER(CloneWidget, [](auto& t) {
    t.Field("count", &CloneWidget::count)
        .Field("label", &CloneWidget::label)
        .Field("inside", &CloneWidget::inside)
        .Field("outside", &CloneWidget::outside)
        .Field("self", &CloneWidget::self)
        .Field("list", &CloneWidget::list)
        .Field("icon", &CloneWidget::icon)
        .Custom("secret", [](CloneWidget& w, const nlohmann::json& j, DocumentContext& ctx) {
            // The registration supplies a reader alone, so WriteObject finds no writer for this
            // field and passes over it.
            return FieldCodec<std::string>::Read(j, w.secret, ctx);
        });
});

// Not registered: a document cannot name it, so copies go without it.
class Unlisted : public Component {};

// Builds Canvas with the children Other and Panel, and Button below Panel. The raw pointers are
// plain views of objects the engine's scene holds.
class InstantiateTest : public ResourceFolderFixture {
protected:
    void SetUp() override {
        ResourceFolderFixture::SetUp();
        // The type has to be known before anything is copied, since WriteObject leaves out
        // components the registry cannot find.
        GlobeRegister_CloneWidget();
        canvas = GameObject::Create("Canvas", nullptr, true);
        other = GameObject::Create("Other");
        other->transform()->SetParent(canvas->transform(), false);
        panel = GameObject::Create("Panel", nullptr, true);
        panel->transform()->SetParent(canvas->transform(), false);
        button = GameObject::Create("Button", nullptr, true);
        button->transform()->SetParent(panel->transform(), false);
        auto* rect = dynamic_cast<RectTransform*>(button->transform());
        // These values, like the layer and tag below, differ from the defaults; WriteObject leaves
        // out a zero layer and an "Untagged" tag, so defaults would prove nothing.
        rect->anchoredPosition = {5, 6};
        rect->sizeDelta = {30, 40};
        button->layer = 5;
        button->tag = "Finish";

        first = panel->AddComponent<CloneWidget>();
        first->count = 7;
        first->label = "card";
        first->inside = button;
        first->outside = other;
        // A child, the copied root itself and an outside object: one entry for each branch of the
        // path rewriting.
        first->list = {Ref<GameObject>(button), Ref<GameObject>(panel), Ref<GameObject>(other)};
        first->secret = "kept back";
        // Sits between the two widgets on purpose: dropping it from the copy must not disturb the
        // order of the other two.
        panel->AddComponent<Unlisted>();
        second = panel->AddComponent<CloneWidget>();
        // The reference is to the second widget, but a path names an object and not which of its
        // components is meant.
        second->self = second;
        second->set_enabled(false);
    }

    GameObject* canvas = nullptr;
    GameObject* other = nullptr;
    GameObject* panel = nullptr;
    GameObject* button = nullptr;
    CloneWidget* first = nullptr;
    CloneWidget* second = nullptr;
};

TEST_F(InstantiateTest, CopyRemapsReferencesInsideTheSubtreeAndKeepsOthers) {
    // The copy becomes a sibling of the original, so both have a Button and the lookup has to
    // start from the copy.
    GameObject* copy = Instantiate(panel, canvas->transform());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->name, "Panel(Clone)");
    EXPECT_EQ(copy->transform()->parent(), canvas->transform());
    GameObject* copiedButton = copy->transform()->Find("Button")->gameObject();
    // Guards the checks below: had the lookup led back to the original button, the layer, tag and
    // rect would match trivially.
    ASSERT_NE(copiedButton, button);
    EXPECT_EQ(copiedButton->layer, 5);
    EXPECT_EQ(copiedButton->tag, "Finish");
    auto* rect = dynamic_cast<RectTransform*>(copiedButton->transform());
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->anchoredPosition, Vector2(5, 6));
    EXPECT_EQ(rect->sizeDelta, Vector2(30, 40));

    auto widgets = copy->GetComponents<CloneWidget>();
    ASSERT_EQ(widgets.size(), 2u);
    CloneWidget* w = widgets[0];
    EXPECT_EQ(w->count, 7);
    EXPECT_EQ(w->label, "card");
    EXPECT_EQ(w->inside.Get(), copiedButton);
    EXPECT_EQ(w->outside.Get(), other);
    ASSERT_EQ(w->list.size(), 3u);
    EXPECT_EQ(w->list[0].Get(), copiedButton);
    // The path equal to the copied root becomes the alias alone, which must lead to the copy and
    // not to Panel.
    EXPECT_EQ(w->list[1].Get(), copy);
    EXPECT_EQ(w->list[2].Get(), other);
    EXPECT_EQ(w->secret, "");  // no writer, not copied
    // The batch around build and placement must not wake the component twice.
    EXPECT_EQ(w->awakeCount, 1);
    EXPECT_TRUE(w->awakeSawInside);
    EXPECT_EQ(widgets[1]->self.Get(),
              copy->GetComponents<CloneWidget>()[0]);  // a component ref resolves by type on the object
    EXPECT_FALSE(widgets[1]->enabled());
    EXPECT_FALSE(copy->GetComponent<Unlisted>());

    // The original is untouched.
    EXPECT_EQ(first->inside.Get(), button);
    // Still just Button: the copy went under the canvas, and building it moved nothing out of the
    // panel.
    EXPECT_EQ(panel->transform()->childCount(), 1);
}

TEST_F(InstantiateTest, ComponentOverloadAnswersTheMatchingComponent) {
    CloneWidget* copy = Instantiate(second, canvas->transform());
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, second);
    EXPECT_EQ(copy->gameObject()->name, "Panel(Clone)");
    // `second` has index 1 among the widgets of Panel, so the overload must answer index 1 on the
    // copy.
    EXPECT_EQ(copy, copy->gameObject()->GetComponents<CloneWidget>()[1]);
    // The cast selects the component overload, as T cannot be deduced from a bare nullptr.
    EXPECT_FALSE(Instantiate(static_cast<CloneWidget*>(nullptr)));
}

// Thing sits at local (1, 2, 3) under a holder at x 10 with scale 2, so its world position is (12,
// 4, 6) and its world scale 2. The three copies are measured against these numbers.
TEST_F(InstantiateTest, PlacementFollowsParentAndWorldPositionStays) {
    GameObject* holder = GameObject::Create("Holder");
    holder->transform()->set_localPosition({10, 0, 0});
    holder->transform()->set_localScale({2, 2, 2});
    GameObject* thing = GameObject::Create("Thing");
    thing->transform()->SetParent(holder->transform(), false);
    thing->transform()->set_localPosition({1, 2, 3});
    GameObject* target = GameObject::Create("Target");
    target->transform()->set_localPosition({-5, 0, 0});

    // Without worldPositionStays the local values carry over, although the copy then stands
    // elsewhere in the world.
    GameObject* local = Instantiate(thing, target->transform(), false);
    EXPECT_EQ(local->transform()->localPosition(), Vector3(1, 2, 3));

    // Target is at x -5 with scale 1, so keeping world x 12 takes a local x of 17, and the local
    // scale becomes 2 / 1.
    GameObject* world = Instantiate(thing, target->transform(), true);
    EXPECT_NEAR((world->transform()->position() - thing->transform()->position()).magnitude(), 0, 1e-4);
    EXPECT_NEAR(world->transform()->lossyScale().x, 2, 1e-4);

    // No parent is given, but the original has one, so the copy must take over the world placement
    // to stay where the original is.
    GameObject* loose = Instantiate(thing);
    EXPECT_EQ(loose->transform()->parent(), nullptr);
    EXPECT_EQ(loose->scene(), SceneManager::GetActiveScenePtr());
    EXPECT_NEAR((loose->transform()->position() - thing->transform()->position()).magnitude(), 0, 1e-4);
}

TEST_F(InstantiateTest, CopiesKeepTheAssetsOfTheirOriginal) {
    // An asset a document took from elsewhere (a bundle) is found again for the copy.
    auto bundled = std::make_shared<Sprite>();
    bundled->name = "bundle/icon";
    Scene scene("Bundled", 90);
    std::string error;
    ASSERT_TRUE(BuildSceneFromDocument(
        R"({ "objects": [ { "name": "Card", "components": [ { "type": "CloneWidget", "icon": "bundle/icon" } ] } ] })",
        "bundle.json", scene, error,
        [&](const std::string& n, AssetKind) -> std::shared_ptr<Asset> {
            // This function is the one source of the sprite: the test puts no such file in the
            // resources folder.
            return n == "bundle/icon" ? bundled : nullptr;
        }))
        << error;
    GameObject* card = scene.GetRootGameObjects()[0];
    // The copy is made without passing the lookup again, yet the same sprite object has to come
    // back.
    GameObject* copy = Instantiate(card);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetComponent<CloneWidget>()->icon, bundled);

    // A picture made at run time has no name to find it by: the copy goes without it, with a warning.
    first->icon = std::make_shared<Sprite>();
    GameObject* bare = Instantiate(panel, canvas->transform());
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->GetComponent<CloneWidget>()->icon);
    EXPECT_TRUE(Logged({"[Documents]", "setting 'icon'", "the clone leaves it empty"}));
    Object::DestroyImmediate(card);
}

TEST_F(InstantiateTest, SerializedObjectIsADocumentEntry) {
    // Switched off before both serializations, so the reference to it is also tested against an
    // inactive target.
    other->SetActive(false);
    nlohmann::json entry = SerializeObject(panel);
    EXPECT_EQ(entry["name"], "Panel");
    ASSERT_EQ(entry["components"].size(), 2u);
    const nlohmann::json& w = entry["components"][0];
    EXPECT_EQ(w["type"], "CloneWidget");
    // SerializeObject uses the object's own name as alias, so the path starts with "Panel" and not
    // with "Panel(Clone)".
    EXPECT_EQ(w["inside"]["ref"], "Panel/Button");
    EXPECT_EQ(w["outside"]["ref"], "/Canvas/Other");
    EXPECT_FALSE(w.contains("secret"));
    EXPECT_EQ(entry["components"][1]["enabled"], false);
    EXPECT_EQ(entry["children"][0]["name"], "Button");
    EXPECT_EQ(entry["children"][0]["rect"]["size"], nlohmann::json({30, 40}));
    EXPECT_EQ(SerializeObject(other)["active"], false);

    // It builds again as a template.
    std::string error;
    // The inner braces around `entry` make a JSON array of one element, the form a document's
    // object list has.
    auto asset = TemplateAsset::FromJson({{"objects", {entry}}}, "Saved", error);
    ASSERT_TRUE(asset) << error;
    GameObject* built = Instantiate(asset, canvas->transform(), &error);
    ASSERT_TRUE(built) << error;
    // "Panel/Button" has to resolve within the newly built subtree, though the scene holds another
    // Panel with a Button.
    EXPECT_EQ(built->GetComponent<CloneWidget>()->inside.Get(),
              built->transform()->Find("Button")->gameObject());
    // The leading slash makes this a scene path, so it finds the existing object even while that
    // is inactive.
    EXPECT_EQ(built->GetComponent<CloneWidget>()->outside.Get(), other);
}

}  // namespace
