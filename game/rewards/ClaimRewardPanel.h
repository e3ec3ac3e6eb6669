#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/ui/Widgets.h"
#include "game/rewards/Rewardd.h"

namespace game {

// The pop-up that names what a claim paid. Its object must be active when the scene loads, so
// that it registers as `instance`; it hides itself on start.
class ClaimRewardPanel : public engine::Behaviour {
public:
    ROADHAUL_BEHAVIOUR(ClaimRewardPanel);
    static engine::Ref<ClaimRewardPanel> instance;

    engine::Ref<engine::Image> rewardIcon;
    engine::Ref<engine::Text> rewardValue;
    engine::Ref<engine::CanvasGroup> cg;
    std::string rewardGold;  // sprite names
    std::string rewardcash;

    void Show(const Rewardd& rewardd);
    void Hide();

    void Awake() override;
    void Start() override;
    const engine::MethodTable& methods() const override;
};

}  // namespace game
