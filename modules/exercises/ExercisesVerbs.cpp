// The quiz's scenario verb: `answer right` taps the current question's right answer, `answer
// wrong` one of its wrong answers that can still be tapped.
#include "modules/exercises/AnswerButton.h"
#include "modules/exercises/AnswersLayoutTemplate.h"
#include "modules/exercises/ExercisesUI.h"
#include "platform/core/AsciiCase.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/scenario/Gestures.h"
#include "platform/scenario/ScenarioRunner.h"
#include "platform/ui/Button.h"

// The layout of the question on the screen, once its pictures are in; null while none is.
static AnswersLayoutTemplate* ShownLayout() {
    auto* ui = FindObjectOfType<ExercisesUI>();
    GameObject* content = ui ? ui->AnswersContent.Get() : nullptr;
    int count = content ? content->transform()->childCount() : 0;
    if (count == 0) return nullptr;
    // The newest child: the one before it may still await its end-of-frame destruction.
    auto* layout =
        content->transform()->GetChild(count - 1)->gameObject()->GetComponent<AnswersLayoutTemplate>();
    return layout && layout->hasExercise && layout->gameObject()->activeInHierarchy() ? layout : nullptr;
}

// A question's pictures load one after another: the verb waits for them this long.
static constexpr int kLoadFrames = 10 * 60;

static std::string Answer(ScenarioRunner& r, const std::vector<std::string>& a) {
    if (a[0] != "right" && a[0] != "wrong") return "expected right or wrong, got '" + a[0] + "'";
    AnswersLayoutTemplate* layout = ShownLayout();
    for (int i = 0; !layout && i < kLoadFrames; ++i) {
        r.Frames(1);
        layout = ShownLayout();
    }
    if (!layout) return "no question is shown";
    bool right = a[0] == "right";
    for (const Ref<AnswerButton>& ref : layout->answerButtons) {
        AnswerButton* b = ref.Get();
        if (!b || EqualsIgnoreCase(b->gameObject()->name, layout->exercise.CorrectAnswer) != right) continue;
        Button* button = b->GetComponent<Button>();
        if (!button || !button->interactable) continue;
        std::string why = Tap(b->gameObject(), [&r] { r.Frames(1); });
        return why.empty() ? "" : "'" + b->gameObject()->name + "' is " + why;
    }
    return "question " + layout->exercise.Id + " has no " + a[0] + " answer left to tap";
}

void RegisterExercisesVerbs() {
    ScenarioRunner::Register("answer", {1, 1, "answer right|wrong", Answer});
}
