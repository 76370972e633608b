// The component types of the quiz, registered at engine start.
#include "platform/core/ComponentRegistry.h"

#define EXERCISES_COMPONENT_TYPES(X) \
    X(ExercisesUI) \
    X(ExercicesTimer) \
    X(ExerciseResults) \
    X(AnswersLayoutTemplate) \
    X(AnswerLayoutTempate3) \
    X(AnswerButton)

EXERCISES_COMPONENT_TYPES(GLOBE_DECLARE_TYPE)

void RegisterExercisesVerbs();

void RegisterExercisesTypes() {
    EXERCISES_COMPONENT_TYPES(GLOBE_CALL_TYPE)
    RegisterExercisesVerbs();
}
