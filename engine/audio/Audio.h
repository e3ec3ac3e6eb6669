#pragma once
#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

namespace engine {

// A sound: mono float samples at 44.1 kHz, synthesised at load or read from a WAV file.
struct AudioClip {
    std::string name;
    float length = 0;  // seconds
    std::vector<float> samples;
    static constexpr int kSampleRate = 44100;
    static std::shared_ptr<AudioClip> Silent(const std::string& name, float seconds);
};
using ClipRef = std::shared_ptr<const AudioClip>;

class AudioSource;
class World;

// The mix groups every source plays through, each with the player's volume, under the master.
enum class AudioBus { Music, Effects, Engine };
inline constexpr size_t kAudioBusCount = 3;

// Where sources are heard. The null mixer keeps only the sources' state; the SDL mixer plays them.
class Mixer {
public:
    virtual ~Mixer() = default;
    virtual void Play(AudioSource&) {}
    virtual void Stop(AudioSource&) {}
    virtual void PlayOneShot(AudioSource&, const ClipRef&, float /*volumeScale*/) {}
    virtual void Forget(AudioSource&) {}
    virtual const char* name() const { return "null"; }
};

// Global listener volume (0 mutes everything).
class AudioListener : public Behaviour {
public:
    ROADHAUL_BEHAVIOUR(AudioListener);
    static float volume();
    static void setVolume(float v);
};

class AudioSource : public Behaviour {
public:
    ROADHAUL_BEHAVIOUR(AudioSource);
    ~AudioSource() override;
    ClipRef clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool playOnAwake = false;
    bool mute = false;
    AudioBus bus = AudioBus::Effects;

    // Play restarts the clip from its beginning.
    void Play();
    void Stop();
    void PlayOneShot(const ClipRef& c, float volumeScale = 1);
    // Playing: started and, unless looping, not yet past the clip's end in real time.
    bool isPlaying() const;
    double startedAt() const { return startedAt_; }
    int playCount() const { return playCount_; }
    const std::string& lastOneShot() const { return lastOneShot_; }

    void Awake() override;
    void OnDisable() override;

private:
    bool playing_ = false;
    double startedAt_ = 0;
    int playCount_ = 0;
    std::string lastOneShot_;
};

// The mixer and listener state of a World (a service). Headless, it is all there is of the mix.
struct AudioState {
    float listenerVolume = 1;  // the pause holds it at 0, over the player's settings
    float masterVolume = 1;
    std::array<float, kAudioBusCount> busVolume{1, 1, 1};
    bool muted = false;
    // How long music takes to come in and to go (a new track crosses over the old one); 0: at once.
    float musicFadeSeconds = 1;
    std::shared_ptr<Mixer> mixer = std::make_shared<Mixer>();

    float& bus(AudioBus b) { return busVolume[static_cast<size_t>(b)]; }
    float bus(AudioBus b) const { return busVolume[static_cast<size_t>(b)]; }
    // What a source on `b` is scaled by before its own volume.
    float Gain(AudioBus b) const;
};
AudioState& Audio();
AudioState& Audio(World& world);

}  // namespace engine
