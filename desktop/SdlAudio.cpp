#include "desktop/SdlAudio.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

// Without a sound card or a sound server SDL's probing fails anyway, after filling the terminal
// with the sound library's complaints; so look first.
static bool SoundDeviceLikely() {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (std::getenv("SDL_AUDIODRIVER") || std::getenv("PULSE_SERVER")) return true;
    if (fs::exists("/dev/snd", ec)) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime && *runtime &&
           (fs::exists(fs::path(runtime) / "pulse" / "native", ec) ||
            fs::exists(fs::path(runtime) / "pipewire-0", ec));
}

SdlAudio::~SdlAudio() {
    Close();
}

bool SdlAudio::Open(AudioOutput& output, std::string& error) {
    Close();
    if (!SoundDeviceLikely()) {
        error = "no sound card or sound server found";
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no audio: ") + SDL_GetError();
        return false;
    }
    m_subsystem = true;
    m_output = &output;
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = kBufferFrames;
    want.callback = &SdlAudio::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the device takes, so Mix always sees our format.
    m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (m_device == 0) {
        error = std::string("cannot open the sound device: ") + SDL_GetError();
        Close();
        return false;
    }
    SDL_PauseAudioDevice(m_device, 0);
    return true;
}

void SdlAudio::Close() {
    // SDL_CloseAudioDevice waits for a running callback, so Mix is not called after this.
    if (m_device != 0) SDL_CloseAudioDevice(m_device);
    m_device = 0;
    m_output = nullptr;
    if (m_subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_subsystem = false;
}

void SdlAudio::Callback(void* self, Uint8* stream, int bytes) {
    auto* audio = static_cast<SdlAudio*>(self);
    int frames = bytes / static_cast<int>(2 * sizeof(float));
    if (!audio->m_output) {
        std::memset(stream, 0, static_cast<size_t>(bytes));
        return;
    }
    audio->m_output->Mix(reinterpret_cast<float*>(stream), frames, kRate);
}
