/*
 * Measures real time from the mark StartWatch takes and, while running, writes the whole seconds
 * to the digits on each Update. StopWatch also drops the time to zero, so a caller that wants it
 * must read GetTime first.
 */
#include "modules/exercises/ExercicesTimer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "modules/exercises/DigitTexts.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/ui/Text.h"

GLOBE_REGISTER(ExercicesTimer, [](auto&) {});

void ExercicesTimer::Awake() {
    pos1 = ChildText(transform(), "Pos1");
    pos2 = ChildText(transform(), "Pos2");
    pos3 = ChildText(transform(), "Pos3");
}

double ExercicesTimer::Elapsed() const {
    return m_elapsed + (isRunning ? Time::realtimeSinceStartup() - m_startedAt : 0);
}

void ExercicesTimer::StartWatch() {
    // A second start keeps the first mark, so the running time goes on.
    if (isRunning) return;
    m_startedAt = Time::realtimeSinceStartup();
    isRunning = true;
}

void ExercicesTimer::StopWatch() {
    isRunning = false;
    m_elapsed = 0;
}

void ExercicesTimer::ResetWatch() {
    StopWatch();
    for (Text* digit : {pos1.Get(), pos2.Get(), pos3.Get()})
        if (digit) digit->text.assign(1, '0');
    // Works only after the stop above: StartWatch ignores a watch that is still running.
    StartWatch();
}

std::string ExercicesTimer::GetTime() const {
    long long ms = static_cast<long long>(std::floor(Elapsed() * 1000));
    // 7.5 s is 7500 ms and gives "007"; 1007.5 s is held at "999", which keeps the text at three
    // digits.
    long long seconds = std::clamp<long long>(ms / 1000, 0, 999);
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%03lld", seconds);
    return buffer;
}

void ExercicesTimer::Update() {
    if (!isRunning) return;
    ShowDigits(pos1.Get(), pos2.Get(), pos3.Get(), GetTime());
}
