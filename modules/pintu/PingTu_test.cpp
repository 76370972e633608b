// The map puzzle's rules: the snap distance at its boundary, drops that fly back, the short press
// that starts no drag, and a switch of maps that starts the puzzle over.
#include <gtest/gtest.h>

#include "modules/pintu/DragLayer.h"
#include "modules/pintu/PTListItem.h"
#include "modules/pintu/PTMap.h"
#include "modules/pintu/PingTuUI.h"
#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/core/physics/BoxCollider.h"
#include "platform/core/render/Camera.h"
#include "platform/core/render/SpriteRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "testing/EngineFixture.h"

namespace {

// The texture gets a size but no pixel data; the sprite covers all of it.
std::shared_ptr<Sprite> Square(int pixels) {
    auto texture = std::make_shared<Texture2D>();
    texture->width = texture->height = pixels;
    return Sprite::Create(texture, Rect(0, 0, float(pixels), float(pixels)));
}

// The false passed to SetParent keeps the local values instead of the world position. Pass rect as
// true wherever the transform is later cast to RectTransform, since those casts are static and
// unchecked.
GameObject* Child(Transform* parent, const std::string& name, bool rect) {
    GameObject* go = GameObject::Create(name, nullptr, rect);
    go->transform()->SetParent(parent, false);
    return go;
}

}  // namespace

// A flat camera at the origin where one screen pixel is 0.01 world units, so a drop at the
// screen's centre lands on (0, 0, 0); the China map has the pieces "beijing" and "tianjin",
// the world map "asia".
class PingTuTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        GameObject* cam = GameObject::Create("Main Camera");
        cam->tag = "MainCamera";
        cam->transform()->set_position({0, 0, -10});
        camera = cam->AddComponent<Camera>();
        camera->orthographic = true;
        // The orthographic size is half the visible height. A screen 1000 pixels high gets size 5,
        // so 10 units cover 1000 pixels, or 0.01 each.
        camera->orthographicSize = screenHeight / 200.0f;

        china = MakeMap("ChinaMap", {"beijing", "tianjin"});
        world = MakeMap("WorldMap", {"asia"});

        canvas = GameObject::Create("Canvas", nullptr, true);
        canvas->AddComponent<Canvas>();
        GameObject* layerObject = Child(canvas->transform(), "DragLayer", true);
        auto* layerRect = static_cast<RectTransform*>(layerObject->transform());
        // Anchors at opposite corners with no extra size stretch the layer over the whole canvas.
        layerRect->anchorMin = {0, 0};
        layerRect->anchorMax = {1, 1};
        layerRect->sizeDelta = {0, 0};
        Child(layerObject->transform(), "Image", true)->AddComponent<Image>();
        layer = layerObject->AddComponent<DragLayer>();

        chinaList = MakeList("ChinaList", {"beijing", "tianjin"});
        worldList = MakeList("WorldList", {"asia"});
        successPanel = Child(canvas->transform(), "Success", true);
        successPanel->SetActive(false);

        // All references are filled in before StepFrames lets Start run, because Start resets both
        // puzzles and attaches to the drag layer. Switcher, free camera and buttons stay unset,
        // which Start accepts, so the tests call OnMapSwitched themselves.
        ui = canvas->AddComponent<PingTuUI>();
        ui->chinaMap = china;
        ui->worldMap = world;
        ui->chinaList = chinaList;
        ui->worldList = worldList;
        ui->successPanel = successPanel;
        StepFrames(1);
    }

    PTMap* MakeMap(const std::string& name, std::vector<std::string> pieces) {
        GameObject* go = GameObject::Create(name);
        auto* box = go->AddComponent<BoxCollider>();
        // Wide enough for a drop at the centre to hit it, and thin: the front face lies 0.005
        // before the slots. A slot at x = 1.5 is therefore about 1.500008 away from the hit, still
        // under the limit of 1.5001.
        box->size = {100, 100, 0.01f};
        for (const std::string& piece : pieces)
            Child(go->transform(), piece, false)->AddComponent<SpriteRenderer>()->sprite = Square(50);
        return go->AddComponent<PTMap>();
    }

    ScrollRect* MakeList(const std::string& name, std::vector<std::string> pieces) {
        GameObject* go = Child(canvas->transform(), name, true);
        GameObject* content = Child(go->transform(), "Content", true);
        auto* scroll = go->AddComponent<ScrollRect>();
        scroll->content = static_cast<RectTransform*>(content->transform());
        float y = 0;
        for (const std::string& piece : pieces) {
            GameObject* item = Child(content->transform(), piece, true);
            // Steps before use: the first piece sits at 120 and the second at 240, so the pictures
            // do not share a place.
            static_cast<RectTransform*>(item->transform())->anchoredPosition = {-500, y += 120};
            GameObject* area = Child(item->transform(), "ContentArea", true);
            Child(area->transform(), "Image", true)->AddComponent<Image>()->sprite = Square(80);
            item->AddComponent<PTListItem>();
        }
        return scroll;
    }

    PTListItem* Item(ScrollRect* list, const std::string& piece) {
        return list->content->Find(piece)->gameObject()->GetComponent<PTListItem>();
    }

    // Picks up the piece as a held press would and drops its picture at the screen's centre.
    void DropAtCentre(PTListItem* item) {
        // Sets the drag layer up by hand, without touch input or the hold time. Position comes
        // last, just before the drop is judged.
        layer->SetImage(item, static_cast<RectTransform*>(item->image->transform()), item->image->sprite);
        layer->SetImageVisible(true);
        item->SetImageToDragged(true);
        layer->SetImagePosition(layer->GetAnchordPosition({screenWidth / 2.0f, screenHeight / 2.0f, 0}));
        // OnDragEnd does not read this name. A test has to call OnDragBegin first, or the drop is
        // judged for whichever piece was named before.
        ui->OnDragEnd(item->gameObject()->name);
    }

    SpriteRenderer* Slot(PTMap* map, const std::string& piece) { return map->SlotOf(piece); }

    Camera* camera = nullptr;
    GameObject* canvas = nullptr;
    DragLayer* layer = nullptr;
    PTMap *china = nullptr, *world = nullptr;
    ScrollRect *chinaList = nullptr, *worldList = nullptr;
    GameObject* successPanel = nullptr;
    PingTuUI* ui = nullptr;
};

// The drop stays at the centre and the slot moves, so slotX is the distance being tested: exactly
// on the limit, just beyond it, and zero.
TEST_F(PingTuTest, ADropSnapsWithinOneAndAHalfUnitsOfItsSlotAndFliesBackBeyond) {
    struct Case {
        float slotX;
        bool snaps;
    } cases[] = {{1.5f, true}, {1.51f, false}, {0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slotX);
        // Starts each round afresh, since a piece placed in the round before would still be marked
        // and its slot still shown.
        ui->OnMapSwitched(true);
        Slot(china, "beijing")->transform()->set_position({c.slotX, 0, 0});
        PTListItem* item = Item(chinaList, "beijing");
        ui->OnDragBegin("beijing");
        DropAtCentre(item);
        // Checked before any time passes: a snap marks the item at once, while a miss makes the
        // layer busy.
        EXPECT_EQ(item->IsEmitted(), c.snaps);
        EXPECT_EQ(layer->busy, !c.snaps) << "a miss flies back";
        // Longer than the 0.282 seconds of the snap flight, at whose end the slot is enabled.
        StepSeconds(0.5);
        EXPECT_EQ(Slot(china, "beijing")->enabled(), c.snaps);
        EXPECT_FALSE(layer->ImageVisible());
        EXPECT_FLOAT_EQ(item->image->color.a, c.snaps ? PTListItem::kDraggedAlpha : 1.0f)
            << "a placed piece stays dimmed in the list";
    }
}

TEST_F(PingTuTest, DropsOverEmptySpaceOrForAPieceWithoutASlotFlyBack) {
    // Without the collider the ray hits nothing, so the drop fails although the piece has a slot.
    china->GetComponent<BoxCollider>()->set_enabled(false);
    ui->OnDragBegin("beijing");
    DropAtCentre(Item(chinaList, "beijing"));
    EXPECT_TRUE(layer->busy) << "no physics hit";
    // Lets the first flight end. Otherwise busy could still be true from it, and the second check
    // would prove nothing.
    StepSeconds(0.5);
    china->GetComponent<BoxCollider>()->set_enabled(true);
    // Destroyed at once rather than at the end of the frame, so that the lookup in the next drop
    // already finds no slot.
    Object::DestroyImmediate(Slot(china, "tianjin")->gameObject());
    ui->OnDragBegin("tianjin");
    DropAtCentre(Item(chinaList, "tianjin"));
    EXPECT_TRUE(layer->busy) << "no slot on the map";
    EXPECT_FALSE(Item(chinaList, "tianjin")->IsEmitted());
}

TEST_F(PingTuTest, EveryPiecePlacedBringsTheSuccessPanelAndOkTheFullMap) {
    for (const char* piece : {"beijing", "tianjin"}) {
        // About 0.22 units from the centre, well within the snap distance.
        Slot(china, piece)->transform()->set_position({0.2f, 0.1f, 0});
        // Checked before each piece, so the second round shows that one piece of two does not
        // bring the panel.
        EXPECT_FALSE(successPanel->activeSelf());
        ui->OnDragBegin(piece);
        DropAtCentre(Item(chinaList, piece));
        // The panel waits for the landing, since CheckResults runs when the flight completes.
        StepSeconds(0.5);
    }
    EXPECT_TRUE(successPanel->activeSelf());
}

TEST_F(PingTuTest, APressShorterThanATenthOfASecondStartsNoDragAndAPlacedPieceCannotBePickedUp) {
    PTListItem* item = Item(chinaList, "beijing");
    // Brings the layout up to date, so that the click and the touch below find the picture at its
    // final place.
    Canvas::ForceUpdateCanvases();
    Click(item->image->gameObject());
    // Gives a wrongly started drag some frames in which to show itself.
    StepFrames(10);
    EXPECT_FALSE(layer->ImageVisible());

    Vector2 at = {0, 0};
    GameObject* picture = item->image->gameObject();
    at = EventSystem::ScreenCenterOf(picture);
    TouchDown(0, at);
    // Held for 0.2 seconds, twice the time a press needs to become a drag.
    StepSeconds(0.2);
    EXPECT_TRUE(layer->ImageVisible()) << "a held press picks the piece up";
    EXPECT_EQ(ui->currentTargetName, "beijing");
    TouchUp(0, at);
    // Waits until the released picture is gone again, so that the last check cannot see the one
    // from this drag.
    StepSeconds(0.5);

    // Only the mark is set, without placing the piece: the mark alone has to keep the same held
    // press from starting a drag.
    item->SetEmitted(true);
    TouchDown(0, at);
    StepSeconds(0.2);
    EXPECT_FALSE(layer->ImageVisible());
    TouchUp(0, at);
    StepFrames(2);
}

TEST_F(PingTuTest, SwitchingMapsStartsThePuzzleOver) {
    // Puts the slot where the drop lands, so the piece is certain to be placed before the switch.
    Slot(china, "beijing")->transform()->set_position({0, 0, 0});
    ui->OnDragBegin("beijing");
    DropAtCentre(Item(chinaList, "beijing"));
    StepSeconds(0.5);
    ASSERT_TRUE(Item(chinaList, "beijing")->IsEmitted());

    ui->OnMapSwitched(false);
    EXPECT_FALSE(china->gameObject()->activeSelf());
    EXPECT_TRUE(world->gameObject()->activeSelf());
    EXPECT_TRUE(worldList->gameObject()->activeSelf());
    EXPECT_FALSE(chinaList->gameObject()->activeSelf());
    // Coming back must find China empty: item unmarked, its picture opaque again and the slot
    // hidden.
    ui->OnMapSwitched(true);
    EXPECT_FALSE(Item(chinaList, "beijing")->IsEmitted());
    EXPECT_FLOAT_EQ(Item(chinaList, "beijing")->image->color.a, 1.0f);
    EXPECT_FALSE(Slot(china, "beijing")->enabled()) << "the map is empty again";
}
