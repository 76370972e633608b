/*
 * Routes a category to the game that fills it, copying across the options that game uses; the
 * puzzle edits the scene and counts clips, while the quiz receives neither.
 */
#include "tools/globe-content/puzzle/GameContent.h"

#include "tools/globe-content/puzzle/PuzzleContent.h"
#include "tools/globe-content/quiz/ExerciseContent.h"

std::vector<std::string> GameContent::ExtraBundles(const std::string& category) {
    if (category == "pintu") return {PuzzleContent::kVoiceBundle};
    if (category == "exercises") return {ExerciseContent::kVoiceBundle, ExerciseContent::kPrefabsBundle};
    return {};
}

bool GameContent::Write(const std::string& category, nlohmann::ordered_json& scene,
                        const std::filesystem::path& root, const Options& options, int& clips,
                        std::string& error) {
    if (category == "pintu") {
        PuzzleContent::Options o;
        o.voices = options.voices;
        o.espeak = options.espeak;
        return PuzzleContent::Write(scene, root, o, clips, error);
    }
    if (category == "exercises") {
        ExerciseContent::Options o;
        o.limit = options.questionLimit;
        o.facts = options.facts;
        return ExerciseContent::Write(root, o, error);
    }
    // A category without a game counts as success, so callers can pass any category; `scene`,
    // `clips` and `error` stay untouched.
    return true;
}
