#pragma once
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Behaviour.h"

namespace game {

// Track choice for the gameplay music. The music objects play by their own settings, so the
// operations stay empty until there is more than one track to choose.
class GamePlayMusic : public engine::Behaviour {
public:
    ROADHAUL_BEHAVIOUR(GamePlayMusic);
    std::vector<engine::ClipRef> BackGroundMusic;
    engine::Ref<engine::AudioSource> audiosource;

    void Start() override {}
    void firstSound() {}
    void secondtSound() {}
    void thirdSound() {}
    const engine::MethodTable& methods() const override;
};

}  // namespace game
