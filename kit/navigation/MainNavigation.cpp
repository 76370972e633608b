/*
 * Creates the navigation bar at most once per engine and slides it in and out sideways.
 * InitIfNotExist refreshes the icons or instantiates the template, and OnAwake then finds the
 * panel, handle and icons and ties the handle's click to ToggleCollapsed. A touch goes through
 * Hide or Show to Slide, where isBusy turns away further touches until the tween ends and isOpen
 * changes. SetCollapsedDirectly ignores that lock, so it stops the tween first.
 */
#include "kit/navigation/MainNavigation.h"

#include "framework/Debuger.h"
#include "kit/navigation/ClickBinding.h"
#include "kit/navigation/NaviModule.h"
#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/resources/Instantiate.h"
#include "platform/resources/Resources.h"
#include "platform/tween/Tweening.h"
#include "platform/ui/Image.h"

GLOBE_REGISTER(MainNavigation, [](auto& t) {
    t.Field("collapseSprite", &MainNavigation::collapseSprite);
    t.Field("showSprite", &MainNavigation::showSprite);
    t.Field("hideMarign", &MainNavigation::hideMarign);
    t.Field("animationDuration", &MainNavigation::animationDuration);
});

bool MainNavigation::Inited() {
    return Engine::Current().Service<MainNavigationState>().inited;
}

void MainNavigation::InitIfNotExist() {
    // This comes before the flag is tested, because later screens return there and would otherwise
    // keep stale icons.
    if (MainNavigation* bar = Instance()) bar->CheckState();
    auto& state = Engine::Current().Service<MainNavigationState>();
    if (state.inited) return;
    // Set before loading, so a failed attempt is not repeated by the next screen.
    state.inited = true;
    // A build without the template simply has no bar.
    auto asset = Resources::Load<TemplateAsset>(kTemplate);
    if (!asset) return;
    std::string error;
    GameObject* go = Instantiate(asset, nullptr, &error);
    if (!go) {
        Debuger::LogError("[MainNavigation] " + kTemplate + ": " + error);
        return;
    }
    go->name = "MainNavigation";
}

void MainNavigation::OnAwake() {
    if (Transform* panel = transform()->Find("MainNavigation")) {
        child = dynamic_cast<RectTransform*>(panel);
        handle = panel->Find("Handle");
    }
    for (NaviModule* icon : GetComponentsInChildren<NaviModule>(true)) naviModules.emplace_back(icon);
    isOpen = true;
    isBusy = false;
    if (Transform* h = handle.Get()) CallOnClick(h->gameObject(), this, &MainNavigation::ToggleCollapsed);
}

void MainNavigation::ToggleCollapsed() {
    // isOpen keeps its old value during a slide, so a second touch picks the same method again and
    // isBusy stops it there.
    if (isOpen)
        Hide();
    else
        Show();
}

void MainNavigation::Hide() {
    if (!isOpen || isBusy) return;
    Slide(hideMarign, false, showSprite);
}

void MainNavigation::Show() {
    if (isOpen || isBusy) return;
    Slide(0, true, collapseSprite);
}

void MainNavigation::Slide(float x, bool openWhenDone, const std::shared_ptr<Sprite>& handleSprite) {
    RectTransform* panel = child.Get();
    // Leaving before isBusy is set matters: without a tween nothing in this path would clear it
    // again.
    if (!panel) return;
    isBusy = true;
    SetHandleSprite(handleSprite);
    // The tween may finish after the bar is destroyed, so the callback checks a Ref instead of
    // holding the bare pointer.
    Ref<MainNavigation> self(this);
    TweenPtr slide = DOAnchorPos(panel, {x, 0}, animationDuration);
    slide->OnComplete([self, openWhenDone] {
        if (MainNavigation* me = self.Get()) {
            me->isBusy = false;
            me->isOpen = openWhenDone;
        }
    });
    m_slide = slide;
}

void MainNavigation::SetCollapsedDirectly(bool collapsed) {
    // A slide still running would finish later and undo this.
    if (TweenPtr slide = m_slide.lock()) slide->Kill();
    // The stopped slide is not relied on to release the lock.
    isBusy = false;
    if (RectTransform* panel = child.Get()) panel->anchoredPosition = {collapsed ? hideMarign : 0, 0};
    isOpen = !collapsed;
    SetHandleSprite(collapsed ? showSprite : collapseSprite);
}

void MainNavigation::CheckState() {
    for (const Ref<NaviModule>& icon : naviModules)
        if (NaviModule* module = icon.Get()) module->CheckState();
}

void MainNavigation::SetHandleSprite(const std::shared_ptr<Sprite>& sprite) {
    if (Transform* h = handle.Get())
        if (auto* image = h->GetComponent<Image>()) image->sprite = sprite;
}
