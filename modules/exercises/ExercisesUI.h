#pragma once
// The quiz screen: a game of GROUP_COUNT questions drawn from "ConfigExercisesSet" in
// "exercises-data". A wrong answer disables its button and the user tries again; one second after
// the right answer the next question comes. Only the first answer to a question counts. The
// results panel shows the counts and the stopwatch's time; play again starts a new game.
#include <deque>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "framework/BGMPlayer.h"
#include "modules/exercises/Exercises.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Ref.h"
#include "platform/core/Task.h"

class Button;
class ButtonController;
class ExerciseResults;
class ExercicesTimer;
class GameObject;
class Image;
class TemplateAsset;
class Text;

class ExercisesUI : public Component {
    GLOBE_COMPONENT(ExercisesUI)
public:
    static constexpr int GROUP_COUNT = 20;
    // Draws before a short set stops filling the queue.
    static constexpr int kMaxDraws = 10000;
    static constexpr const char* kVoiceBundle = "exercises-voice";

    Ref<GameObject> GoBack;
    Ref<Image> title;
    Ref<Text> countText;
    Ref<GameObject> AnswersContent;
    Ref<ExercicesTimer> timer;
    Ref<ExerciseResults> results;
    std::shared_ptr<TemplateAsset> templateLayout, template2Layout, template3Layout;

    std::shared_ptr<Exercises> exercises;
    int correctCount = 0;
    int wrongCount = 0;
    std::deque<Exercise> ExerciesQueue;
    std::vector<std::string> visitedExercises;
    std::unique_ptr<BGMPlayer> bgmPlayer;

    // Counts to zero and a new queue of up to GROUP_COUNT distinct questions in random order.
    void FillQueue();
    // Takes the next question from the queue and shows it; with none left, the results.
    void LoadNext();
    void OnAnswerClicked(const std::string& id, bool correct);
    // The set has arrived (or is given by a test).
    void SetExercises(std::shared_ptr<Exercises> set);

    void Start() override;

private:
    std::mt19937 m_random{std::random_device{}()};
    // Questions in this game: GROUP_COUNT, or all of a shorter set.
    int m_gameSize = GROUP_COUNT;
    Task LoadExercise(Exercise exercise);
    Task NextAfterPause();
    Task ResultsAfterPause(std::string time);
    void ShowResults(const std::string& time);
    void OnPlayAgain();
};
