/*
 * Mixes only when Pull asks, through a plain pointer to the output, which therefore has to outlive
 * its use here until Close.
 */
#include "platform/audio/HeadlessAudio.h"

bool HeadlessAudio::Open(AudioOutput& output, std::string& error) {
    if (m_rate <= 0) {
        error = "sample rate " + std::to_string(m_rate) + " is not positive";
        return false;
    }
    m_output = &output;
    return true;
}

void HeadlessAudio::Close() {
    m_output = nullptr;
}

std::vector<float> HeadlessAudio::Pull(int frames) {
    if (!m_output || frames <= 0) return {};
    // Two floats per frame: 480 frames need 960.
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    m_output->Mix(out.data(), frames, m_rate);
    return out;
}
