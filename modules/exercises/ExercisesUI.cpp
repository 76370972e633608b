/*
 * Runs the quiz from the arrival of the question set to the results panel. SetExercises fills the
 * queue and starts the stopwatch; LoadNext then takes one question at a time and LoadExercise
 * builds its layout. The layout reports each answer to OnAnswerClicked, which after a short pause
 * leads back to LoadNext or, with the queue empty, to ShowResults. Play again refills the queue
 * from the set already loaded and goes round once more.
 */
#include "modules/exercises/ExercisesUI.h"

#include <algorithm>

#include "app/SceneListManager.h"
#include "content/Utilities.h"
#include "framework/AudioManager.h"
#include "framework/ButtonController.h"
#include "framework/Debuger.h"
#include "kit/navigation/MainNavigation.h"
#include "modules/exercises/AnswerButton.h"
#include "modules/exercises/AnswerLayoutTempate3.h"
#include "modules/exercises/AnswersLayoutTemplate.h"
#include "modules/exercises/ExercicesTimer.h"
#include "modules/exercises/ExerciseResults.h"
#include "modules/exercises/QuizPictures.h"
#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/resources/Instantiate.h"
#include "platform/resources/TemplateAsset.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

GLOBE_REGISTER(ExercisesUI, [](auto& t) {
    t.Field("GoBack", &ExercisesUI::GoBack);
    t.Field("title", &ExercisesUI::title);
    t.Field("countText", &ExercisesUI::countText);
    t.Field("AnswersContent", &ExercisesUI::AnswersContent);
    t.Field("timer", &ExercisesUI::timer);
    t.Field("results", &ExercisesUI::results);
    t.Field("templateLayout", &ExercisesUI::templateLayout);
    t.Field("template2Layout", &ExercisesUI::template2Layout);
    t.Field("template3Layout", &ExercisesUI::template3Layout);
});

void ExercisesUI::Start() {
    correctCount = wrongCount = 0;
    ExerciesQueue.clear();
    visitedExercises.clear();
    if (Text* count = countText.Get()) count->text = "1";
    MainNavigation::InitIfNotExist();
    if (MainNavigation* bar = MainNavigation::Instance()) bar->SetCollapsedDirectly(true);
    if (ButtonController* buttons = GetComponentInParent<ButtonController>(); buttons && GoBack)
        buttons->RegisterListenEvent(GoBack.Get(), [](GameObject*) { SceneListManager::SceneTo("Start"); });
    // The callbacks below can run after this screen is gone, so they hold a Ref and check it
    // instead of using a bare this.
    Ref<ExercisesUI> self(this);
    if (ExerciseResults* panel = results.Get())
        panel->onGG = [self] {
            if (ExercisesUI* ui = self.Get()) ui->OnPlayAgain();
        };
    // The game begins only when this callback delivers the set; until then the queue is empty and
    // the stopwatch stands still.
    StartTask(Utilities::InitXmlConfig<Exercises>(
        "exercises-data", "ConfigExercisesSet",
        [self](std::shared_ptr<Exercises> set) {
            if (ExercisesUI* ui = self.Get()) ui->SetExercises(std::move(set));
        },
        true));
    bgmPlayer = std::make_unique<BGMPlayer>(kVoiceBundle, 4);
    bgmPlayer->SetVolumne(1);
    bgmPlayer->RandomLoopPlay();
}

void ExercisesUI::SetExercises(std::shared_ptr<Exercises> set) {
    exercises = std::move(set);
    FillQueue();
    // Started before the first question loads, so the time spent loading pictures counts too.
    if (ExercicesTimer* watch = timer.Get()) watch->StartWatch();
    LoadNext();
}

void ExercisesUI::FillQueue() {
    correctCount = wrongCount = 0;
    ExerciesQueue.clear();
    visitedExercises.clear();
    if (!exercises || exercises->Items.empty()) return;
    // The upper bound is inclusive, hence size - 1; the check for an empty set above keeps that
    // from wrapping round.
    std::uniform_int_distribution<size_t> pick(0, exercises->Items.size() - 1);
    // Draws may repeat, and a question whose Id is already queued is dropped. A set of 8 never
    // reaches 20, so there the draw limit ends the loop, with 8 queued.
    for (int draws = 0; ExerciesQueue.size() < size_t(GROUP_COUNT) && draws < kMaxDraws; ++draws) {
        const Exercise& e = exercises->Items[pick(m_random)];
        bool queued = std::any_of(ExerciesQueue.begin(), ExerciesQueue.end(),
                                  [&](const Exercise& q) { return q.Id == e.Id; });
        if (!queued) ExerciesQueue.push_back(e);
    }
    m_gameSize = static_cast<int>(ExerciesQueue.size());
}

void ExercisesUI::LoadNext() {
    if (ExerciesQueue.empty()) {
        // An empty set (or a queue used up) has nothing to ask: the results at once.
        ShowResults(timer ? timer->GetTime() : "000");
        return;
    }
    // Copied out first, because pop_front destroys the element that front refers to.
    Exercise next = ExerciesQueue.front();
    // Taken off before the number is worked out: of 20 questions 19 remain, and 20 - 19 shows "1".
    ExerciesQueue.pop_front();
    // The question's number in this game: a short set counts from 1 too.
    if (Text* count = countText.Get())
        count->text = std::to_string(m_gameSize - static_cast<int>(ExerciesQueue.size()));
    StartTask(LoadExercise(std::move(next)));
}

Task ExercisesUI::LoadExercise(Exercise exercise) {
    std::shared_ptr<TemplateAsset> layout;
    if (exercise.Mode == "1")
        layout = templateLayout;
    else if (exercise.Mode == "2")
        layout = template2Layout;
    else if (exercise.Mode == "3" || exercise.Mode == "4")
        layout = template3Layout;
    Transform* content = AnswersContent ? AnswersContent->transform() : nullptr;
    if (!content) co_return;
    // Goes from the last child to the first, so the indexes still to come hold even if a child
    // leaves the list at once.
    for (int i = content->childCount() - 1; i >= 0; --i) Object::Destroy(content->GetChild(i)->gameObject());
    if (!layout) {
        Debuger::LogError("[Exercises] question " + exercise.Id + " has no layout " + exercise.Mode);
        co_return;
    }
    GameObject* go = Instantiate(layout, content);
    if (!go) co_return;
    if (auto* rect = dynamic_cast<RectTransform*>(go->transform())) {
        // Centred on its anchors with no extra size, the layout is exactly as large as the area
        // its anchors span.
        rect->anchoredPosition = {0, 0};
        rect->sizeDelta = {0, 0};
    }
    go->transform()->set_localScale({1, 1, 1});

    std::shared_ptr<Sprite> titleSprite;
    // Question "q7" in mode "1" with answer "A" asks for "q7_1_A_title". The callback may write to
    // the local by reference, since the coroutine keeps it alive until the load has finished.
    co_await QuizPictures::Load(exercise.Id + "_" + exercise.Mode + "_" + exercise.CorrectAnswer + "_title",
                                [&titleSprite](std::shared_ptr<Sprite> s) { titleSprite = std::move(s); });
    if (!titleSprite) {
        // Without its title the question cannot be asked: the next one comes instead of a wait for
        // ever.
        Debuger::LogError("[Exercises] question " + exercise.Id + " skipped: its title picture is missing");
        // The skipped question has left the queue and adds to neither count. Each skip shortens
        // the queue, so even a set without any titles ends at the results.
        LoadNext();
        co_return;
    }
    if (Image* image = title.Get()) {
        image->set_overrideSprite(titleSprite);
        image->color = Color(1, 1, 1, 1);
    }
    auto* answers = go->GetComponent<AnswersLayoutTemplate>();
    if (!answers) co_return;
    // The order matters: Load builds picture names from the exercise and walks the button list
    // that Init makes. Init clears that list first, so a run after Awake adds no button twice.
    answers->SetExercise(exercise);
    answers->Init();
    Ref<ExercisesUI> self(this);
    answers->OnAnswerClicked = [self](const std::string& id, bool correct) {
        if (ExercisesUI* ui = self.Get()) ui->OnAnswerClicked(id, correct);
    };
    answers->StartTask(answers->Load());
}

void ExercisesUI::OnAnswerClicked(const std::string& id, bool correct) {
    AudioManager::PlayAudioClipInAssetBunle(kVoiceBundle, correct ? "correct" : "fail");
    // Two wrong answers and then the right one to "q1" add a single wrong: the Id is noted at the
    // first answer and later ones change no count.
    if (std::find(visitedExercises.begin(), visitedExercises.end(), id) == visitedExercises.end()) {
        ++(correct ? correctCount : wrongCount);
        visitedExercises.push_back(id);
    }
    if (!correct) return;
    if (!ExerciesQueue.empty()) {
        // All buttons are locked during the pause; another right tap would start a second
        // NextAfterPause and use up one more question.
        if (GameObject* content = AnswersContent.Get())
            for (AnswerButton* b : content->GetComponentsInChildren<AnswerButton>(true))
                b->SetInteractable(false);
        StartTask(NextAfterPause());
        return;
    }
    // Read before StopWatch, which sets the time to zero, and carried through the pause as a copy.
    std::string time = timer ? timer->GetTime() : "000";
    if (ExercicesTimer* watch = timer.Get()) watch->StopWatch();
    StartTask(ResultsAfterPause(time));
}

Task ExercisesUI::NextAfterPause() {
    co_await Seconds{1};
    LoadNext();
}

Task ExercisesUI::ResultsAfterPause(std::string time) {
    co_await Seconds{1};
    ShowResults(time);
}

void ExercisesUI::ShowResults(const std::string& time) {
    // Needed when LoadNext comes here directly, with the watch still running; the time was already
    // read for the argument.
    if (ExercicesTimer* watch = timer.Get()) watch->StopWatch();
    if (ExerciseResults* panel = results.Get()) panel->Show(correctCount, wrongCount, time);
    AudioManager::PlayAudioClipInAssetBunle(kVoiceBundle, "success");
    if (bgmPlayer) bgmPlayer->Stop();
}

void ExercisesUI::OnPlayAgain() {
    // ResetWatch also starts the watch, which ShowResults had stopped.
    if (ExercicesTimer* watch = timer.Get()) watch->ResetWatch();
    FillQueue();
    LoadNext();
    if (bgmPlayer) bgmPlayer->RandomLoopPlay();
}
