/*
 * Keeps the player's balance in the saved preferences and mirrors it in two texts. No amount is
 * held in the object: each read goes to the store, and each change is a read, a capped add, a
 * write and a redraw. Gold and cash share one key, so paying either raises both.
 */
#include "game/rewards/ManagerForRewards.h"

#include "engine/locale/Locale.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/progress/Counters.h"
#include "game/progress/ProgressKeys.h"

namespace game {

engine::Ref<ManagerForRewards> ManagerForRewards::instance;

void ManagerForRewards::Awake() {
    instance = this;
}

void ManagerForRewards::Start() {
    UpdateUI();
}

std::int32_t ManagerForRewards::Gold() const {
    return engine::Prefs().GetInt(keys::TotalEarning, 0);
}

std::int32_t ManagerForRewards::Cash() const {
    return engine::Prefs().GetInt(keys::TotalEarning, 0);
}

void ManagerForRewards::setGold(std::int32_t value) {
    engine::Prefs().SetInt(keys::TotalEarning, value);
}

void ManagerForRewards::setCash(std::int32_t value) {
    engine::Prefs().SetInt(keys::TotalEarning, value);
}

// With 100 saved, AddGold(50) and then AddCash(20) leave 170 in both texts. UpdateUI comes last
// because it reads the saved amount back.
void ManagerForRewards::AddGold(int value) {
    setGold(counters::Add(Gold(), value));
    UpdateUI();
}

void ManagerForRewards::AddCash(int value) {
    setCash(counters::Add(Cash(), value));
    UpdateUI();
}

void ManagerForRewards::UpdateUI() {
    const engine::Locale& locale = engine::CurrentLocale();
    if (auto* t = goldText.get()) t->text = locale.FormatInt(Gold());
    if (auto* t = cashsText.get()) t->text = locale.FormatInt(Cash());
}

const engine::MethodTable& ManagerForRewards::methods() const {
    using M = ManagerForRewards;
    static const auto table = engine::MethodTable::Of<M>({
        {"AddGold", &M::AddGold},
        {"AddCash", &M::AddCash},
    });
    return table;
}

}  // namespace game
