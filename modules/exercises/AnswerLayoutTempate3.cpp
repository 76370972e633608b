/*
 * Fills a question layout that has a content picture and four markers. Load goes in three steps:
 * the content picture, the markers placed from the question's position strings, then the base
 * class's LoadButtons, which calls this class's LoadSpriteToAnswer for each button. Init must have
 * found the objects, and the exercise must be set, before Load runs.
 */
#include "modules/exercises/AnswerLayoutTempate3.h"

#include "modules/exercises/AnswerButton.h"
#include "modules/exercises/QuizPictures.h"
#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/ui/Image.h"

GLOBE_REGISTER(AnswerLayoutTempate3, [](auto&) {});

void AnswerLayoutTempate3::Init() {
    AnswersLayoutTemplate::Init();
    Transform* bg = transform()->Find("BG");
    ContentBG = bg ? bg->gameObject() : nullptr;
    // Markers, names and, in Load, positions are matched by index, so these arrays must keep the
    // same A to D order.
    Ref<GameObject>* markers[] = {&MarkerA, &MarkerB, &MarkerC, &MarkerD};
    const char* names[] = {"MarkerA", "MarkerB", "MarkerC", "MarkerD"};
    for (int i = 0; i < 4; ++i) {
        Transform* m = bg ? bg->Find(names[i]) : nullptr;
        *markers[i] = m ? m->gameObject() : nullptr;
    }
}

Task AnswerLayoutTempate3::Load() {
    Ref<GameObject> content = ContentBG;
    co_await QuizPictures::Load(exercise.TitleBG, [content](std::shared_ptr<Sprite> sprite) {
        Image* image = content ? content->GetComponent<Image>() : nullptr;
        if (!image || !sprite) return;
        image->set_overrideSprite(std::move(sprite));
        image->SetNativeSize();
    });
    const std::string* positions[] = {&exercise.APos, &exercise.BPos, &exercise.CPos, &exercise.DPos};
    GameObject* markers[] = {MarkerA.Get(), MarkerB.Get(), MarkerC.Get(), MarkerD.Get()};
    for (int i = 0; i < 4; ++i) {
        GameObject* marker = markers[i];
        if (!marker) continue;
        // An empty position hides its marker; an unreadable one such as "12" does not, and puts it
        // at (0, 0).
        if (positions[i]->empty()) {
            marker->SetActive(false);
            continue;
        }
        marker->SetActive(true);
        // The config's y grows downwards, anchoredPosition's upwards: "120,45" becomes (120, -45).
        Vector2 p = Exercise::ToVector2(*positions[i]);
        if (auto* rect = dynamic_cast<RectTransform*>(marker->transform()))
            rect->anchoredPosition = {p.x, -p.y};
    }
    co_await LoadButtons();
}

Task AnswerLayoutTempate3::LoadSpriteToAnswer(Ref<AnswerButton> button) {
    if (!button) co_return;
    button->Init();
    co_await QuizPictures::Load(AnswerAsset(button.Get(), "_xuanxiang"),
                                [button](std::shared_ptr<Sprite> sprite) {
                                    AnswerButton* b = button.Get();
                                    if (!b || !sprite) return;
                                    // One picture serves both images, so the pointer is copied
                                    // here and moved only on its last use.
                                    b->SetButtonBG(sprite);
                                    b->SetXuanXiangBG(std::move(sprite));
                                });
}
