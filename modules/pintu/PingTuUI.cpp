/*
 * Sets the puzzle screen up, judges each drop and decides when a map is complete. Start registers
 * the callbacks and opens the China puzzle; from then on the drag layer reports the beginning and
 * end of each drag. OnDragBegin stores the piece's name in currentTargetName, and OnDragEnd looks
 * that name up on the current map. A close enough drop goes to SnapInto, whose finished flight
 * calls CheckResults; other drops are handed back to the drag layer. isChinaMode selects both the
 * map and the list, so OnMapSwitched sets it before it resets anything.
 */
#include "modules/pintu/PingTuUI.h"

#include <cmath>

#include "app/SceneListManager.h"
#include "ar/virtualglobe/FreeCamera.h"
#include "ar/virtualglobe/MapSwitcher.h"
#include "framework/AudioManager.h"
#include "framework/ButtonController.h"
#include "framework/Debuger.h"
#include "kit/navigation/MainNavigation.h"
#include "modules/pintu/DragLayer.h"
#include "modules/pintu/PTListItem.h"
#include "modules/pintu/PTMap.h"
#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/core/physics/Physics.h"
#include "platform/core/render/Camera.h"
#include "platform/core/render/SpriteRenderer.h"
#include "platform/resources/Instantiate.h"
#include "platform/resources/Resources.h"
#include "platform/resources/TemplateAsset.h"
#include "platform/tween/Tweening.h"
#include "platform/ui/ScrollRect.h"

GLOBE_REGISTER(PingTuUI, [](auto& t) {
    t.Field("switcher", &PingTuUI::switcher);
    t.Field("chinaMap", &PingTuUI::chinaMap);
    t.Field("worldMap", &PingTuUI::worldMap);
    t.Field("chinaList", &PingTuUI::chinaList);
    t.Field("worldList", &PingTuUI::worldList);
    t.Field("freeCamera", &PingTuUI::freeCamera);
    t.Field("okButton", &PingTuUI::okButton);
    t.Field("backButton", &PingTuUI::backButton);
    t.Field("successPanel", &PingTuUI::successPanel);
});

void PingTuUI::Start() {
    if (auto tip = Resources::Load<TemplateAsset>("Prefabs/SMTip")) {
        if (GameObject* go = Instantiate(tip, transform())) {
            go->transform()->set_localScale({1, 1, 1});
            if (auto* rect = dynamic_cast<RectTransform*>(go->transform())) {
                rect->sizeDelta = {-480, 60};
                rect->anchoredPosition = {-240, 0};
            }
            // Has to be set before the OnMapSwitched call further down, which hides this tip for
            // China and shows it for the world map.
            smTip = go;
        }
    }
    bgmPlayer = std::make_unique<BGMPlayer>(kVoiceBundle, 4);
    bgmPlayer->SetVolumne(0.4f);
    bgmPlayer->RandomLoopPlay();
    if (Transform* tip = transform()->Find("Tip")) tip->gameObject()->SetActive(false);
    // The callbacks are kept by other objects, so each one holds a Ref, asks it for the component
    // when it runs and does nothing on null.
    Ref<PingTuUI> self(this);
    if (MapSwitcher* s = switcher.Get())
        s->OnSwitched = [self](bool china) {
            if (PingTuUI* ui = self.Get()) ui->OnMapSwitched(china);
        };
    MainNavigation::InitIfNotExist();
    if (MainNavigation* bar = MainNavigation::Instance()) bar->SetCollapsedDirectly(true);
    OnMapSwitched(true);
    if (DragLayer* layer = DragLayer::Instance()) {
        layer->onDragBegin = [self](const std::string& target) {
            if (PingTuUI* ui = self.Get()) ui->OnDragBegin(target);
        };
        layer->onDragEnd = [self](const std::string& target) {
            if (PingTuUI* ui = self.Get()) ui->OnDragEnd(target);
        };
    }
    // The puzzle itself is already wired by now: without a controller it can still be played, and
    // only the OK and back handlers stay unregistered.
    ButtonController* buttons = GetComponentInParent<ButtonController>();
    if (!buttons) buttons = GetComponent<ButtonController>();
    if (!buttons) return;
    if (GameObject* ok = okButton.Get())
        buttons->RegisterListenEvent(ok, [self](GameObject*) {
            PingTuUI* ui = self.Get();
            if (!ui) return;
            if (GameObject* panel = ui->successPanel.Get()) panel->SetActive(false);
            if (PTMap* map = ui->CurrentMap()) map->ShowFullMap();
            // CheckResults stopped the music when the panel came up, so closing the panel starts
            // it again.
            if (ui->bgmPlayer) {
                ui->bgmPlayer->Stop();
                ui->bgmPlayer->RandomLoopPlay();
            }
        });
    if (GameObject* back = backButton.Get())
        buttons->RegisterListenEvent(back, [](GameObject*) { SceneListManager::SceneTo("Start"); });
}

// Null when the selected map is not set; OnDragEnd then treats the piece as having no slot.
PTMap* PingTuUI::CurrentMap() const {
    return isChinaMode ? chinaMap.Get() : worldMap.Get();
}

ScrollRect* PingTuUI::CurrentList() const {
    return isChinaMode ? chinaList.Get() : worldList.Get();
}

// Runs for both puzzles at each switch, so the one being left is cleared as well and is empty on
// return. Map and list are handled apart: either may be null.
void PingTuUI::ResetPuzzle(PTMap* map, ScrollRect* list, bool selected) {
    if (map) {
        map->SetVisible(selected);
        map->ResetState();
    }
    if (!list) return;
    list->gameObject()->SetActive(selected);
    // Ends any leftover scrolling first, which could otherwise carry the list away from the top
    // position (1) set next.
    list->StopMovement();
    list->set_verticalNormalizedPosition(1);
    // Passing true takes in inactive objects too: the list that is not selected has just been
    // switched off, and its items need the reset as well.
    for (PTListItem* item : list->gameObject()->GetComponentsInChildren<PTListItem>(true)) {
        item->Stop();
        item->SetEmitted(false);
        item->SetImageToDragged(false);
    }
}

void PingTuUI::OnMapSwitched(bool isChina) {
    isChinaMode = isChina;
    ResetPuzzle(chinaMap.Get(), chinaList.Get(), isChina);
    ResetPuzzle(worldMap.Get(), worldList.Get(), !isChina);
    // A busy layer is left alone, because its picture may still be flying back to the list after a
    // miss.
    if (DragLayer* layer = DragLayer::Instance(); layer && !layer->busy) layer->SetImageVisible(false);
    if (GameObject* panel = successPanel.Get()) panel->SetActive(false);
    if (FreeCamera* camera = freeCamera.Get()) camera->ResetState();
    if (GameObject* tip = smTip.Get()) tip->SetActive(!isChina);
}

// The target name serves twice, as the voice clip to play and as the key for the slot. Both lists
// are disabled so that the drag does not scroll them; OnDragEnd enables them again.
void PingTuUI::OnDragBegin(const std::string& target) {
    AudioManager::PlayAudioClipInAssetBunle(kVoiceBundle, target);
    currentTargetName = target;
    for (ScrollRect* list : {chinaList.Get(), worldList.Get()})
        if (list) {
            list->StopMovement();
            list->set_enabled(false);
        }
}

// Ignores its argument and uses the name stored by OnDragBegin. The lists are enabled before the
// first return, so they scroll again however the drop ends.
void PingTuUI::OnDragEnd(const std::string&) {
    for (ScrollRect* list : {chinaList.Get(), worldList.Get()})
        if (list) list->set_enabled(true);
    DragLayer* layer = DragLayer::Instance();
    if (!layer) return;
    PTMap* map = CurrentMap();
    SpriteRenderer* slot = map ? map->SlotOf(currentTargetName) : nullptr;
    Camera* camera = Camera::main();
    if (!slot) {
        Debuger::LogError("[PingTu] the map has no place for the piece '" + currentTargetName + "'");
        layer->FlyBackToOrigin();
        return;
    }
    RaycastHit hit;
    Vector2 screen = layer->GetImageScreenPosition();
    // The drop point is where a ray through the picture's screen position meets a collider. With
    // the hit at the origin, a slot at x = 1.5 is within 1.5001 and takes the piece; one at 1.51
    // is not.
    if (camera &&
        Physics::Raycast(camera->ScreenPointToRay({screen.x, screen.y, 0}), hit, Physics::kInfinity,
                         Physics::AllLayers) &&
        Vector3::Distance(hit.point, slot->transform()->position()) <= kSnapDistance + kSnapRounding) {
        SnapInto(slot->gameObject(), hit.point);
        return;
    }
    layer->FlyBackToOrigin();
}

// The caller guarantees a drag layer and a slot object with a SpriteRenderer; neither is checked
// again here.
void PingTuUI::SnapInto(GameObject* slotObject, Vector3 at) {
    DragLayer* layer = DragLayer::Instance();
    auto* slot = slotObject->GetComponent<SpriteRenderer>();
    AudioManager::PlayAudioClipInAssetBunle(kVoiceBundle, "hit");
    // The list item counts as placed from this moment, not from the landing, so CheckResults
    // already finds it marked when the flight ends.
    layer->SetOriginImageEmitted(true);
    GameObject* flying = GameObject::Create("PieceFlying", gameObject()->scene());
    flying->transform()->set_position(at);
    auto* renderer = flying->AddComponent<SpriteRenderer>();
    renderer->sprite = slot->sprite;
    renderer->sortingOrder = 2;
    // As large on the screen as the dragged picture.
    float b = renderer->localBounds().size.y;
    if (Camera* camera = Camera::main(); camera && b > 0) {
        float h = std::abs(camera->ScreenToWorldPoint({0, 0, 0}).y -
                           camera->ScreenToWorldPoint({0, layer->GetImageActualHeightInPixel(), 0}).y);
        // h is the dragged picture's height in world units, b the sprite's height at scale 1. A
        // picture 0.8 units high over a sprite of 0.5 gives a scale of 1.6.
        flying->transform()->set_localScale(Vector3::one() * (h / b));
    }
    layer->SetImageVisible(false);
    Ref<GameObject> target(slotObject), self(flying);
    Ref<PingTuUI> ui(this);
    DOMove(flying->transform(), slotObject->transform()->position(), kSnapFlight);
    // Move and scale take the same time, so this one completion serves both. It shows the real
    // slot, removes the flying copy and only then checks for success.
    DOScale(flying->transform(), slotObject->transform()->localScale(), kSnapFlight)
        ->OnComplete([target, self, ui] {
            if (GameObject* s = target.Get())
                if (auto* r = s->GetComponent<SpriteRenderer>()) r->set_enabled(true);
            if (GameObject* f = self.Get()) Object::Destroy(f);
            if (PingTuUI* screen = ui.Get()) screen->CheckResults();
        });
}

// Success needs every item of the current list to be marked, scrolled out of view or not. One
// unplaced item ends the check without any effect.
void PingTuUI::CheckResults() {
    ScrollRect* list = CurrentList();
    if (!list) return;
    auto items = list->gameObject()->GetComponentsInChildren<PTListItem>(true);
    for (PTListItem* item : items)
        if (!item->IsEmitted()) return;
    AudioManager::PlayAudioClipInAssetBunle(kVoiceBundle, "success");
    if (GameObject* panel = successPanel.Get()) panel->SetActive(true);
    if (bgmPlayer) bgmPlayer->Stop();
}
