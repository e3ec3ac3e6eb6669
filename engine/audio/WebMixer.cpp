/*
 * Plays a World's mix through one OpenAL source fed by a small ring of buffers. InstallWebAudio
 * opens the mixer, makes it the World's mixer and adds a system that holds it too. At the end of
 * each frame that system syncs the mixer with the World's audio, then refills the buffers that
 * have played. Mixing happens on the frame loop, so a long frame eats into the queued sound.
 */
#include "engine/audio/WebMixer.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/Synth.h"
#include "engine/core/Debug.h"

// WebMixer.js
extern "C" void roadhaul_resume_sound_on_gesture();

namespace engine {

namespace {

// Together the buffers hold 8192 frames. That is how long a stall the queue can cover, but more of
// it also means new sounds are heard later.
constexpr int kBuffers = 4;
constexpr int kFramesPerBuffer = 2048;  // about 4 frames of the screen's at 60 Hz in each

// Mixes ahead into a queue of OpenAL buffers on one source: the frame loop tops it up.
class WebMixer : public SoftMixer {
public:
    explicit WebMixer(int rate) : SoftMixer(rate) {}
    ~WebMixer() override {
        // Each handle is checked because Open may have stopped partway. The source goes first,
        // since OpenAL will not delete buffers still queued on one, and the context must not be
        // current when it is destroyed.
        if (source_) {
            alSourceStop(source_);
            alDeleteSources(1, &source_);
        }
        if (buffers_[0]) alDeleteBuffers(kBuffers, buffers_.data());
        alcMakeContextCurrent(nullptr);
        if (context_) alcDestroyContext(context_);
        if (device_) alcCloseDevice(device_);
    }
    const char* name() const override { return "openal"; }

    bool Open() {
        device_ = alcOpenDevice(nullptr);
        // Failing here or below leaves the cleanup to the destructor.
        if (!device_) return false;
        context_ = alcCreateContext(device_, nullptr);
        if (!context_ || !alcMakeContextCurrent(context_)) return false;
        alGenSources(1, &source_);
        alGenBuffers(kBuffers, buffers_.data());
        for (ALuint b : buffers_) Fill(b);
        alSourceQueueBuffers(source_, kBuffers, buffers_.data());
        alSourcePlay(source_);
        return alGetError() == AL_NO_ERROR;
    }

    // Refills the buffers that have played; starts again after a starved queue stopped the source.
    void TopUp() {
        ALint done = 0;
        alGetSourcei(source_, AL_BUFFERS_PROCESSED, &done);
        // Unqueuing gives the oldest played buffer and queuing puts it at the back, so the sound
        // stays in order. When the source has starved, all its buffers count as processed and are
        // refilled before it restarts.
        while (done-- > 0) {
            ALuint b = 0;
            alSourceUnqueueBuffers(source_, 1, &b);
            Fill(b);
            alSourceQueueBuffers(source_, 1, &b);
        }
        ALint state = 0;
        alGetSourcei(source_, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING) alSourcePlay(source_);
    }

private:
    void Fill(ALuint buffer) {
        // Two interleaved channels make 4096 floats. The size is the same each time, so the
        // vectors allocate only on the first call.
        mixed_.resize(size_t(kFramesPerBuffer) * 2);
        Mix(mixed_.data(), kFramesPerBuffer);
        pcm_.resize(mixed_.size());
        // Clamping comes before the conversion because a value outside int16_t would be undefined:
        // 1.5 becomes 32767 and -1.5 becomes -32767.
        std::transform(mixed_.begin(), mixed_.end(), pcm_.begin(),
                       [](float s) { return int16_t(std::clamp(s, -1.0f, 1.0f) * 32767.0f); });
        // OpenAL copies the data, so pcm_ can be reused for the next buffer at once.
        alBufferData(buffer, AL_FORMAT_STEREO16, pcm_.data(), ALsizei(pcm_.size() * sizeof(int16_t)),
                     outputRate());
    }

    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    ALuint source_ = 0;
    std::array<ALuint, kBuffers> buffers_{};
    std::vector<float> mixed_;
    std::vector<int16_t> pcm_;
};

// Takes up the World's sources, then mixes what the queue has room for.
class WebMixerSync : public System {
public:
    explicit WebMixerSync(std::shared_ptr<WebMixer> mixer) : mixer_(std::move(mixer)) {}
    void EndOfFrame(World& world) override {
        // Syncing first lets the buffers filled in this frame carry this frame's changes.
        mixer_->Sync(Audio(world));
        mixer_->TopUp();
    }

private:
    std::shared_ptr<WebMixer> mixer_;
};

}  // namespace

bool InstallWebAudio(World& world) {
    world.MakeCurrent();
    auto mixer = std::make_shared<WebMixer>(AudioClip::kSampleRate);
    // Returns before the World's mixer is replaced or a system added, so a failure leaves both
    // alone.
    if (!mixer->Open()) {
        Debug::Log("no sound device (OpenAL has none): sound is off");
        return false;
    }
    // Clips are found by name, so a clip is synthesised on its first use and reused afterwards.
    mixer->clipFor = [](const ClipRef& c) { return Synth::Clip(c->name); };
    Audio().mixer = mixer;
    world.AddSystem(std::make_unique<WebMixerSync>(mixer));
    roadhaul_resume_sound_on_gesture();
    return true;
}

}  // namespace engine
