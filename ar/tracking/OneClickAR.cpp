/*
 * Ties the button's click to the way on without the globe. Start adds the listener, a click runs
 * GoWithoutGlobe and then destroys the button's object, and OnDestroy removes the listener if one
 * was added.
 */
#include "ar/tracking/OneClickAR.h"

#include <exception>

#include "app/SceneListManager.h"
#include "ar/tracking/DynamicLoadDataset.h"
#include "ar/tracking/TrackingEventHandler.h"
#include "framework/Debuger.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"

GLOBE_REGISTER(OneClickAR, nullptr);

void OneClickAR::GoWithoutGlobe() {
    if (TrackingEventHandler* handler = TrackingEventHandler::FindFirst()) {
        handler->SetToLostMode();
        return;
    }
    DynamicLoadDataset* loader = DynamicLoadDataset::Instance();
    // Without a handler and without a failure the dataset may still be on its way, so the scene is
    // left as it is.
    if (!loader || !loader->loadFailed()) return;
    try {
        SceneListManager::SceneTo("Start");
    } catch (const std::exception& e) {
        Debuger::LogError(std::string("OneClickAR: cannot go back: ") + e.what());
    }
}

void OneClickAR::Start() {
    auto* button = GetComponent<Button>();
    if (!button) return;
    Ref<OneClickAR> self(this);
    m_listener = button->onClick.AddListener([self] {
        if (!self) return;
        GoWithoutGlobe();
        Object::Destroy(self->gameObject());
    });
}

void OneClickAR::OnDestroy() {
    if (auto* button = GetComponent<Button>(); button && m_listener) button->onClick.RemoveListener(m_listener);
}
