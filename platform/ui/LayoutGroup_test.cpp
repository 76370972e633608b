// Layout groups, layout elements and content size fitters, laid out by the canvas.
#include <gtest/gtest.h>

#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/Text.h"
#include "platform/ui/UITestHelpers.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace {

// A child's rectangle as distances from its parent's top-left corner.
struct Box {
    float left, top, width, height;
};

// A local position is the child's pivot in the parent's space, and each rect is measured from its
// own pivot, so their sum is an edge in the parent's space. y grows upwards, hence the top is
// taken from yMax. Scale and rotation are not considered.
Box InParent(GameObject* go) {
    auto* rt = static_cast<RectTransform*>(go->transform());
    auto* parent = static_cast<RectTransform*>(rt->parent());
    Vector3 at = rt->localPosition();
    Rect r = rt->rect(), pr = parent->rect();
    return {at.x + r.xMin() - pr.xMin(), pr.yMax() - (at.y + r.yMax()), r.width, r.height};
}

// EXPECT_NEAR does not end the test, so one wrong edge still lets the others be checked; the name
// tells which child failed.
void ExpectBox(GameObject* go, Box want) {
    Box got = InParent(go);
    EXPECT_NEAR(got.left, want.left, 1e-3f) << go->name;
    EXPECT_NEAR(got.top, want.top, 1e-3f) << go->name;
    EXPECT_NEAR(got.width, want.width, 1e-3f) << go->name;
    EXPECT_NEAR(got.height, want.height, 1e-3f) << go->name;
}

// Counts the vertical passes that place its children.
class CountingVerticalLayoutGroup : public VerticalLayoutGroup {
public:
    int passes = 0;
    // A run of the layout calls this once for each axis, so counting axis 1 alone adds one for a
    // run. The base call must stay, or the children would not be placed.
    void SetLayout(int axis) override {
        if (axis == 1) ++passes;
        VerticalLayoutGroup::SetLayout(axis);
    }
};

class LayoutTest : public UIFixture {
protected:
    GameObject* Panel(Vector2 size) { return MakeRect("Panel", MakeCanvas()->transform(), size); }
    GameObject* MakeRect(const std::string& name, Transform* parent, Vector2 size) {
        GameObject* go = GameObject::Create(name, nullptr, true);
        go->transform()->SetParent(parent, false);
        static_cast<RectTransform*>(go->transform())->sizeDelta = size;
        return go;
    }
    // Gives both axes the same sizes. A negative value counts as not set, so a `flexible` of -1
    // leaves the child with no wish of its own for spare room. `ownSize` is what the child has
    // before a group sizes it.
    LayoutElement* Element(GameObject* parent, const std::string& name, float minSize, float preferred,
                           float flexible, Vector2 ownSize = {10, 10}) {
        auto* e = MakeRect(name, parent->transform(), ownSize)->AddComponent<LayoutElement>();
        e->minWidth = e->minHeight = minSize;
        e->preferredWidth = e->preferredHeight = preferred;
        e->flexibleWidth = e->flexibleHeight = flexible;
        return e;
    }
};

TEST_F(LayoutTest, VerticalGroupStacksWithPaddingSpacingAndSkipsInactiveAndIgnoredChildren) {
    GameObject* panel = Panel({300, 400});
    auto* group = panel->AddComponent<VerticalLayoutGroup>();
    // In the order left, right, top, bottom: the expected width is 300 - 10 - 20 = 270 and the
    // first row starts 5 down.
    group->padding = {10, 20, 5, 15};
    group->spacing = 4;
    // With force expand on, the rows would share the spare height too and not stay at 30 and 50.
    group->childForceExpandHeight = false;
    Element(panel, "a", 0, 30, -1);
    Element(panel, "off", 0, 30, -1)->gameObject()->SetActive(false);
    LayoutElement* ignored = Element(panel, "ignored", 0, 30, -1);
    ignored->ignoreLayout = true;
    // A position the group would overwrite if it placed this child, so finding it unchanged below
    // shows the child was left out.
    static_cast<RectTransform*>(ignored->transform())->anchoredPosition = {7, 7};
    Element(panel, "b", 0, 50, -1);
    StepFrames(1);
    // Width: the group controls and expands it to the room inside the padding.
    ExpectBox(Find("Canvas/Panel/a"), {10, 5, 270, 30});
    // 5 + 30 + 4 = 39: the two children left out between a and b take neither height nor spacing.
    ExpectBox(Find("Canvas/Panel/b"), {10, 39, 270, 50});
    EXPECT_EQ(static_cast<RectTransform*>(ignored->transform())->anchoredPosition, Vector2(7, 7));
    EXPECT_FLOAT_EQ(group->preferredSize(1), 5 + 30 + 4 + 50 + 15);
}

TEST_F(LayoutTest, HorizontalGroupSharesRoomByMinPreferredAndFlexibleSizes) {
    struct Case {
        const char* what;
        float width;
        bool forceExpand;
        float flexibleOfC;
        TextAnchor alignment;
        float left[3], size[3];
    };
    // The preferred widths add up to 300, the minimums to 150. Force expand shares the spare 100
    // as 1 : 1 : 2, giving 125, 125 and 150. Centring puts half of it, 50, before the row.
    // Squeezed, (225 - 150) / (300 - 150) = 0.5, so each child gets 50 + 0.5 * 50 = 75.
    const Case cases[] = {
        // Preferred 100 each, 100 to spare: all of it to the one flexible child.
        {"flexible takes the surplus", 400, false, 1, TextAnchor::UpperLeft, {0, 100, 200}, {100, 100, 200}},
        // Force expand makes every child flexible 1; c's 2 gives it half of the spare room.
        {"force expand", 400, true, 2, TextAnchor::UpperLeft, {0, 125, 250}, {125, 125, 150}},
        // Nothing flexible: the row keeps its preferred width and aligns in the room.
        {"aligned", 400, false, -1, TextAnchor::UpperCenter, {50, 150, 250}, {100, 100, 100}},
        // Less room than preferred: between min 50 and preferred 100, halfway at 225.
        {"squeezed", 225, false, -1, TextAnchor::UpperLeft, {0, 75, 150}, {75, 75, 75}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* panel = Panel({c.width, 80});
        auto* group = panel->AddComponent<HorizontalLayoutGroup>();
        group->childForceExpandWidth = c.forceExpand;
        group->childAlignment = c.alignment;
        GameObject* kids[3] = {Element(panel, "a", 50, 100, -1)->gameObject(),
                               Element(panel, "b", 50, 100, -1)->gameObject(),
                               Element(panel, "c", 50, 100, c.flexibleOfC)->gameObject()};
        StepFrames(1);
        for (int i = 0; i < 3; ++i) {
            Box b = InParent(kids[i]);
            EXPECT_NEAR(b.left, c.left[i], 1e-3f) << kids[i]->name;
            EXPECT_NEAR(b.width, c.size[i], 1e-3f) << kids[i]->name;
            // The elements prefer 100 in height as well, yet get the panel's 80, which is still
            // above their minimum of 50.
            EXPECT_NEAR(b.height, 80, 1e-3f) << "force expand height fills the row";
        }
        Object::DestroyImmediate(panel->transform()->parent()->gameObject());
    }
}

TEST_F(LayoutTest, ChildrenKeepTheirOwnSizeWhenTheGroupDoesNotControlIt) {
    GameObject* panel = Panel({200, 300});
    auto* group = panel->AddComponent<VerticalLayoutGroup>();
    group->childControlWidth = group->childControlHeight = false;
    group->childForceExpandWidth = group->childForceExpandHeight = false;
    // Each child is aligned by its own width: a starts at 200 - 40 = 160 and b at 200 - 60 = 140.
    // The top of b is the height of a plus the spacing, 20 + 10.
    group->childAlignment = TextAnchor::UpperRight;
    group->spacing = 10;
    MakeRect("a", panel->transform(), {40, 20});
    MakeRect("b", panel->transform(), {60, 30});
    StepFrames(1);
    ExpectBox(Find("Canvas/Panel/a"), {160, 0, 40, 20});
    ExpectBox(Find("Canvas/Panel/b"), {140, 30, 60, 30});
}

TEST_F(LayoutTest, GridFillsRowsByFixedOrFittingColumnCountAndAFitterSizesIt) {
    // Both constraints must give three columns and so the same boxes. The padding leaves 330 of
    // the 340: three cells need 3 * 100 + 2 * 10 = 320, four would need 430.
    for (GridConstraint constraint : {GridConstraint::FixedColumnCount, GridConstraint::Flexible}) {
        SCOPED_TRACE(static_cast<int>(constraint));
        // 340 wide: three cells of 100 with 10 between fit, the fourth does not.
        GameObject* panel = Panel({340, 10});
        auto* grid = panel->AddComponent<GridLayoutGroup>();
        grid->cellSize = {100, 50};
        grid->spacing = {10, 5};
        grid->padding = {5, 5, 8, 2};
        grid->constraint = constraint;
        grid->constraintCount = 3;
        panel->AddComponent<ContentSizeFitter>()->verticalFit = FitMode::PreferredSize;
        for (int i = 0; i < 7; ++i) MakeRect("c" + std::to_string(i), panel->transform(), {1, 1});
        StepFrames(1);
        ExpectBox(Find("Canvas/Panel/c0"), {5, 8, 100, 50});
        // Index 4 is row 1, column 1, counted from 0: left 5 + 100 + 10 = 115, top 8 + 50 + 5 =
        // 63.
        ExpectBox(Find("Canvas/Panel/c4"), {115, 63, 100, 50});
        ExpectBox(Find("Canvas/Panel/c6"), {5, 118, 100, 50});
        // Three rows: 8 + 3 * 50 + 2 * 5 + 2.
        EXPECT_FLOAT_EQ(static_cast<RectTransform*>(panel->transform())->rect().height, 170);
        Object::DestroyImmediate(panel->transform()->parent()->gameObject());
    }
}

TEST_F(LayoutTest, TextRowsAreAsTallAsTheirLinesAtTheWidthTheyGet) {
    GameObject* panel = Panel({100, 10});
    auto* group = panel->AddComponent<VerticalLayoutGroup>();
    group->childForceExpandHeight = false;
    panel->AddComponent<ContentSizeFitter>()->verticalFit = FitMode::PreferredSize;
    auto addText = [&](const std::string& name, const std::string& s) {
        auto* t = MakeRect(name, panel->transform(), {10, 10})->AddComponent<Text>();
        t->fontSize = 20;
        t->text = s;
        return t;
    };
    // Full-width characters of 20: five fit a line of 100.
    addText("one", "一二三");
    // Seven characters break into five and two, so this row needs two lines. That is known only
    // once the row has its width, which is why the horizontal pass comes first.
    Text* two = addText("two", "一二三四五六七");
    StepFrames(1);
    float line = two->lineHeight();
    ExpectBox(Find("Canvas/Panel/one"), {0, 0, 100, line});
    ExpectBox(Find("Canvas/Panel/two"), {0, line, 100, 2 * line});
    EXPECT_FLOAT_EQ(static_cast<RectTransform*>(panel->transform())->rect().height, 3 * line);

    // A longer text is noticed on the next frame.
    two->text = "一二三四五六七八九十一";
    StepFrames(1);
    EXPECT_FLOAT_EQ(static_cast<RectTransform*>(panel->transform())->rect().height, 4 * line);
}

TEST_F(LayoutTest, ImagesOfferTheirSpriteSizeAndALayoutElementOverridesIt) {
    GameObject* panel = Panel({400, 100});
    auto* group = panel->AddComponent<HorizontalLayoutGroup>();
    // With force expand on, the images would take shares of the spare room and not show the sizes
    // of their sprites.
    group->childForceExpandWidth = group->childForceExpandHeight = false;
    auto texture = std::make_shared<Texture2D>();
    texture->width = 128;
    texture->height = 64;
    auto addImage = [&](const std::string& name, Rect spriteRect) {
        auto* image = MakeRect(name, panel->transform(), {10, 10})->AddComponent<Image>();
        image->sprite = Sprite::Create(texture, spriteRect);
        return image;
    };
    addImage("wide", Rect(0, 0, 64, 32));
    addImage("small", Rect(64, 0, 20, 10));
    // Only the width is overridden; the height of 32 still comes from the sprite. The element has
    // to outrank the image's priority of 0, since between equals the larger value, 64, would win
    // over 50.
    addImage("overridden", Rect(0, 32, 64, 32))->gameObject()->AddComponent<LayoutElement>()->preferredWidth =
        50;
    StepFrames(1);
    ExpectBox(Find("Canvas/Panel/wide"), {0, 0, 64, 32});
    ExpectBox(Find("Canvas/Panel/small"), {64, 0, 20, 10});
    ExpectBox(Find("Canvas/Panel/overridden"), {84, 0, 50, 32});
}

TEST_F(LayoutTest, LayoutRunsAgainOnlyWhenSomethingItReadsChanged) {
    GameObject* panel = Panel({200, 300});
    auto* group = panel->AddComponent<CountingVerticalLayoutGroup>();
    group->childForceExpandHeight = false;
    LayoutElement* a = Element(panel, "a", 0, 40, -1);
    StepFrames(1);
    int after = group->passes;
    EXPECT_GE(after, 1);
    StepFrames(5);
    // Draw and raycasts lay out the canvas too; still nothing to redo.
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(group->passes, after) << "nothing changed, nothing laid out";

    struct Step {
        const char* what;
        std::function<void()> change;
        float topOfLast;
    };
    // Set by the first step and captured by reference, so the later steps and the check after each
    // step see the new child.
    GameObject* b = nullptr;
    // The steps build on each other, so their order matters. `topOfLast` is the top of b: 40 and
    // then 60 below a, 0 while a is inactive or comes after b, and 5 when only the padding is
    // above it.
    const Step steps[] = {
        {"a child added", [&] { b = Element(panel, "b", 0, 20, -1)->gameObject(); }, 40},
        {"a child resized", [&] { a->preferredHeight = 60; }, 60},
        {"a child deactivated", [&] { a->gameObject()->SetActive(false); }, 0},
        {"a child activated", [&] { a->gameObject()->SetActive(true); }, 60},
        {"children reordered", [&] { b->transform()->SetAsFirstSibling(); }, 0},
        {"a setting changed", [&] { group->padding.top = 5; }, 5},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        int before = group->passes;
        s.change();
        StepFrames(1);
        EXPECT_GT(group->passes, before);
        EXPECT_NEAR(InParent(b).top, s.topOfLast, 1e-3f);
    }
    // b stands first by now, so the top of a is 5 + 20 = 25 until b is gone.
    Object::DestroyImmediate(b);
    StepFrames(1);
    EXPECT_NEAR(InParent(a->gameObject()).top, 5, 1e-3f) << "a removed child frees its room";
}

}  // namespace
