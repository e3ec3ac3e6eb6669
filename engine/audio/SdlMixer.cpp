#include "engine/audio/SdlMixer.h"

#include <SDL.h>

#include <string>

#include "engine/audio/Synth.h"
#include "engine/core/Debug.h"

namespace engine {

namespace {

// The mixer that owns the device: closing the device first stops the callback before the voices go.
class SdlMixer : public SoftMixer {
public:
    explicit SdlMixer(int rate) : SoftMixer(rate) {}
    ~SdlMixer() override {
        if (!device_) return;
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    const char* name() const override { return "sdl"; }
    void SetDevice(SDL_AudioDeviceID device) { device_ = device; }
    static void Callback(void* self, Uint8* stream, int bytes) {
        static_cast<SdlMixer*>(self)->Mix(reinterpret_cast<float*>(stream), bytes / int(2 * sizeof(float)));
    }

private:
    SDL_AudioDeviceID device_ = 0;
};

void NoSound() {
    Debug::Log(std::string("no sound device (") + SDL_GetError() + "): sound is off");
}

}  // namespace

bool InstallSdlAudio(World& world) {
    world.MakeCurrent();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        NoSound();
        return false;
    }
    // made before the device opens, so the callback only ever sees a whole mixer
    auto mixer = std::make_shared<SdlMixer>(AudioClip::kSampleRate);
    SDL_AudioSpec want{}, have{};
    want.freq = AudioClip::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlMixer::Callback;
    want.userdata = mixer.get();
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        // SDL's sound stays up: shutting it down waits for its device watcher to wake, which cost
        // a tenth of a second of many a start on a machine without sound
        NoSound();
        return false;
    }
    mixer->SetDevice(device);
    mixer->clipFor = [](const ClipRef& c) { return Synth::Clip(c->name); };
    Audio().mixer = mixer;
    world.AddSystem(std::make_unique<MixerSync>(mixer));
    SDL_PauseAudioDevice(device, 0);
    return true;
}

}  // namespace engine
