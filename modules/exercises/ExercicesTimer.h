#pragma once
// The quiz's stopwatch: whole seconds up to 999 in the three digit texts "Pos1" to "Pos3".
#include <string>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Ref.h"

class Text;

class ExercicesTimer : public Component {
    GLOBE_COMPONENT(ExercicesTimer)
public:
    Ref<Text> pos1, pos2, pos3;
    bool isRunning = false;

    void StartWatch();
    // Three digits with leading zeros.
    std::string GetTime() const;
    void ResetWatch();
    void StopWatch();

    void Awake() override;
    void Update() override;

private:
    // The stopwatch: elapsed seconds before the current run, and where the current run began.
    double m_elapsed = 0;
    double m_startedAt = 0;
    double Elapsed() const;
};
