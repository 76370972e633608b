#pragma once
// A blink: the alpha of the target renderers (or of the object's UI element) runs back and forth
// between the start and end alpha, m_LoopCount one-way passes of m_RangeTime each, then the
// completion callback runs. The tween sequence is built once and replayed.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Ref.h"
#include "platform/tween/Tween.h"

class Renderer;
class Graphic;

class CoruscateAnimation : public Component {
    GLOBE_COMPONENT(CoruscateAnimation)
public:
    static constexpr const char* kUiProperty = "ui";
    static constexpr const char* kColorScaleProperty = "_ColorScale";

    // What blinks; every renderer below when left empty.
    std::vector<Ref<Renderer>> m_Renderers;
    // The object's own UI element, used when m_Property is "ui".
    Ref<Graphic> ui_render;
    bool m_IsAuToStart = false;
    int m_LoopCount = 7;
    float m_RangeTime = 0.141f;
    float m_StartAlpha = 0;
    float m_EndAlpha = 1;
    // A material colour property, "ui" for the UI element, or "_ColorScale" for a float property.
    std::string m_Property = "_Color";
    std::function<void()> m_CompleteAction;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Stores the callback and plays the blink from its start.
    void Play(std::function<void()> CompleteAction);
    // Jumps to the end of the blink, which runs the callback.
    void Stop();
    void SetStartAlpha() { SetAlpha(m_StartAlpha); }
    void SetEndAlpha() { SetAlpha(m_EndAlpha); }

    bool IsBuilt() const { return m_sequence != nullptr; }

private:
    void SetAlpha(float alpha);
    // Null when there is nothing to blink.
    SequencePtr Build();

    SequencePtr m_sequence;
};
