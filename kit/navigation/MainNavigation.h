#pragma once
// The module navigation bar: one long-lived object, made from the built-in template
// "Prefabs/MainNavigation" by the first module screen of the run, that slides out of the way on
// its handle and holds one NaviModule icon per module.
//
//   MainNavigation::InitIfNotExist();   // each module screen, on its first frame
//   if (auto* bar = MainNavigation::Instance()) bar->SetCollapsedDirectly(true);
#include <memory>
#include <string>
#include <vector>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/core/Singleton.h"

class NaviModule;
class RectTransform;
class Sprite;
class Transform;
class Tween;

class MainNavigation : public Singleton<MainNavigation> {
    GLOBE_COMPONENT(MainNavigation)
public:
    inline static const std::string kTemplate = "Prefabs/MainNavigation";

    // Settings: the handle's picture while the panel is out, and while it is collapsed.
    std::shared_ptr<Sprite> collapseSprite;
    std::shared_ptr<Sprite> showSprite;

    // Found when created.
    std::vector<Ref<NaviModule>> naviModules;
    Ref<RectTransform> child;  // the sliding panel, child "MainNavigation"
    Ref<Transform> handle;     // "Handle" below the panel

    bool isBusy = false;
    bool isOpen = true;
    float hideMarign = 280;
    float animationDuration = 0.282f;

    // Whether the bar was created in this run; set by the first InitIfNotExist, even when the
    // template was missing, so the bar is never made twice.
    static bool Inited();

    // Refreshes the icons of an existing bar; the first time in the run, creates the bar.
    static void InitIfNotExist();

    void ToggleCollapsed();
    void Hide();
    void Show();
    void SetCollapsedDirectly(bool collapsed);
    void CheckState();

protected:
    void OnAwake() override;

private:
    void SetHandleSprite(const std::shared_ptr<Sprite>& sprite);
    void Slide(float x, bool openWhenDone, const std::shared_ptr<Sprite>& handleSprite);

    std::weak_ptr<Tween> m_slide;
};

struct MainNavigationState : EngineService {
    bool inited = false;
};
