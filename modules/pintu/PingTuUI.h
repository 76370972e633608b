#pragma once
// The map puzzle screen: China first, the world by the switch. A piece dragged from the list and
// dropped within kSnapDistance of its slot flies into place; otherwise it flies back. Every piece
// placed brings the success panel, whose OK button shows the complete map.
#include <memory>
#include <string>

#include "framework/BGMPlayer.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Ref.h"

class FreeCamera;
class GameObject;
class MapSwitcher;
class PTMap;
class ScrollRect;

class PingTuUI : public Component {
    GLOBE_COMPONENT(PingTuUI)
public:
    static constexpr const char* kVoiceBundle = "pintu-voice";
    // World units between the drop point and the slot at which a piece still snaps.
    static constexpr float kSnapDistance = 1.5f;
    // The drop point comes back from the screen through the camera's matrices, a few float steps
    // off: a drop meant at 1.5 units still snaps.
    static constexpr float kSnapRounding = 1e-4f;
    static constexpr float kSnapFlight = 0.282f;

    Ref<MapSwitcher> switcher;
    Ref<PTMap> chinaMap, worldMap;
    Ref<ScrollRect> chinaList, worldList;
    Ref<FreeCamera> freeCamera;
    Ref<GameObject> okButton, backButton, successPanel;

    std::unique_ptr<BGMPlayer> bgmPlayer;
    bool isChinaMode = true;
    std::string currentTargetName;
    Ref<GameObject> smTip;

    void OnMapSwitched(bool isChina);
    void OnDragBegin(const std::string& target);
    void OnDragEnd(const std::string& target);
    void CheckResults();

    PTMap* CurrentMap() const;
    ScrollRect* CurrentList() const;

    void Start() override;

private:
    void ResetPuzzle(PTMap* map, ScrollRect* list, bool selected);
    void SnapInto(GameObject* slotObject, Vector3 at);
};
