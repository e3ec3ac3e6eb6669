#pragma once
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/ui/Widgets.h"

namespace game {

// The wallet the daily rewards pay into. Gold and cash are one saved amount ("TotalEarning"),
// so both texts always show the same number.
class ManagerForRewards : public engine::Behaviour {
public:
    ROADHAUL_BEHAVIOUR(ManagerForRewards);
    static engine::Ref<ManagerForRewards> instance;

    engine::Ref<engine::Text> goldText;
    engine::Ref<engine::Text> cashsText;

    std::int32_t Gold() const;
    std::int32_t Cash() const;

    // No sign check: a negative value subtracts. The amount stops at the 32-bit limits.
    void AddGold(int value);
    void AddCash(int value);

    void Awake() override;
    void Start() override;
    const engine::MethodTable& methods() const override;

private:
    void setGold(std::int32_t value);
    void setCash(std::int32_t value);
    void UpdateUI();
};

}  // namespace game
