#pragma once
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

// The mixer and listener state of a World (a service).
struct AudioState {
    float listenerVolume = 1;
    std::shared_ptr<Mixer> mixer = std::make_shared<Mixer>();
};
AudioState& Audio();

}  // namespace engine
