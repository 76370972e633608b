#pragma once
// Layouts 3 and 4: a content picture (a map, say) with four markers, and option pictures that are
// also the buttons' backgrounds.
#include "modules/exercises/AnswersLayoutTemplate.h"

class GameObject;

class AnswerLayoutTempate3 : public AnswersLayoutTemplate {
    GLOBE_COMPONENT(AnswerLayoutTempate3)
public:
    Ref<GameObject> ContentBG;
    Ref<GameObject> MarkerA, MarkerB, MarkerC, MarkerD;

    void Init() override;
    Task LoadSpriteToAnswer(Ref<AnswerButton> button) override;
    Task Load() override;
};
