#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"

namespace engine {

// Sounds made in code, by name, so the scenes have something to play without sound files:
//   interface  "Click", "Settings click", "Play", "Type", "Star", "Truck select", "Cash"
//   driving    "Horn 1", "Horn 2", "Engine" (a seamless loop at idle speed; raise its pitch with rpm)
//   music      "Radio 1", "Radio 2", "Radio 3", "Background music", "Menu music", "Highway",
//              "Radio music" (seamless loops)
//   outcomes   "Level complete", "Level failed"
// Pure computation: the same name always gives the same samples.
class Synth {
public:
    static const std::vector<std::string>& Names();
    // A new clip, or null for a name not in the list.
    static std::shared_ptr<AudioClip> Generate(const std::string& name);
    // The current World's copy, made on first use (music takes tens of milliseconds to make).
    static ClipRef Clip(const std::string& name);
};

}  // namespace engine
