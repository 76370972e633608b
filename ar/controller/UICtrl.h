#pragma once
// The base of every module controller: the module's category key (its bundle names begin with
// it), the item currently shown, and narration from the module's voice bundles
// "<category>-voice-<language>" ("cn", "en" or "ps").
#include <functional>
#include <string>

#include "platform/core/ComponentRegistry.h"

class UICtrl : public Component {
    GLOBE_COMPONENT(UICtrl)
public:
    std::string currentTargetName;
    std::string moduleCateogry;

    virtual void EnableUIPanel(bool enable);
    virtual void ShowModelByName(const std::string& name);

    // The voice bundle of this module for a language: "dinosaur" + "cn" → "dinosaur-voice-cn".
    std::string VoiceBundleName(const std::string& category) const;
    // Plays `clipName` from the voice bundle; `callback` runs once the clip's length has elapsed
    // (never when the clip is missing).
    void PlayAudio(const std::string& category, const std::string& clipName,
                   std::function<void()> callback = {});
};

// The settable fields of a controller deriving from UICtrl, for its registration.
template <class T>
void RegisterUICtrlFields(ComponentTypeBuilder<T>& t) {
    t.template Field<std::string>("moduleCateogry", &T::moduleCateogry);
    t.template Field<std::string>("currentTargetName", &T::currentTargetName);
}
