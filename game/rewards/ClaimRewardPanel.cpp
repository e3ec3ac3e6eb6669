/*
 * Shows one paid reward in a pop-up and hides it again. Awake registers the panel so that
 * DailyRewardds::ClaimReward can reach it through `instance`; Start hides it only after that,
 * because hiding deactivates the object itself.
 */
#include "game/rewards/ClaimRewardPanel.h"

#include "engine/core/GameObject.h"

namespace game {

engine::Ref<ClaimRewardPanel> ClaimRewardPanel::instance;

void ClaimRewardPanel::Awake() {
    instance = this;
}

void ClaimRewardPanel::Start() {
    Hide();
}

void ClaimRewardPanel::Show(const Rewardd& rewardd) {
    // Any type other than GOLD gets the cash sprite.
    if (auto* i = rewardIcon.get()) i->sprite = rewardd.type == RewardType::GOLD ? rewardGold : rewardcash;
    if (auto* t = rewardValue.get()) t->text = "Got " + std::to_string(rewardd.value) + " " + rewardd.name;
    gameObject().SetActive(true);
    if (auto* g = cg.get()) {
        g->interactable = true;
        g->blocksRaycasts = true;
    }
}

void ClaimRewardPanel::Hide() {
    if (auto* g = cg.get()) {
        g->interactable = false;
        g->blocksRaycasts = false;
    }
    gameObject().SetActive(false);
}

const engine::MethodTable& ClaimRewardPanel::methods() const {
    static const auto table = engine::MethodTable::Of<ClaimRewardPanel>({{"Hide", &ClaimRewardPanel::Hide}});
    return table;
}

}  // namespace game
