/*
 * Runs the garage: it shows one truck at a time, sells trucks for saved cash and passes the chosen
 * one on to the level selection. vehicleIndex picks the truck, while ownership and cash live in
 * the saved prefs, which Update reads to refresh the buttons and the cash text. OnEnable starts at
 * truck 0 and listens for the video reward; OnDisable stops listening. Next goes on with an owned
 * truck or opens the unlock question, whose Yes buys through BuyButton.
 */
#include "game/menus/TrucksSelection.h"

#include <cstdint>
#include <string>
#include <utility>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/tween/TextTween.h"
#include "game/ads/AdsPluginScript.h"
#include "game/common/LoadingRoutine.h"
#include "game/common/ScreenHelpers.h"
#include "game/menus/TruckInfoScript.h"
#include "game/progress/Counters.h"
#include "game/progress/ProgressKeys.h"

namespace game {

using screen::PlaySound;
using screen::SetActive;
using screen::SetText;

// Static, so it outlives the component; OnEnable puts it back to 0 on each entry.
int TrucksSelection::vehicleIndex = 0;

namespace {

constexpr int kVideoReward = 300;

int Owned(int index) {
    return engine::Prefs().GetInt(keys::TruckKey(index));
}

int TotalCash() {
    return engine::Prefs().GetInt(keys::TotalCash);
}

// The per-frame refresh writes over it; the scene orders the two so that the refresh comes last.
void TweenEarning(engine::Text* label, int total) {
    if (!label) return;
    std::string padded = " ";  // appended step by step: GCC 12 warns wrongly on the one-line sum
    padded += std::to_string(total);
    padded += "   ";
    engine::TweenText(*label, std::move(padded), 0.4f, true, engine::ScrambleMode::Numerals, "00");
}

}  // namespace

// Null for an index outside the list, an empty list included, or for a slot whose object is gone;
// callers check for it.
engine::GameObject* TrucksSelection::Truck(int index) const {
    if (index < 0 || index >= static_cast<int>(trucks.size())) return nullptr;
    return trucks[static_cast<size_t>(index)].get();
}

// A truck without a TruckInfoScript counts as costing 0.
int TrucksSelection::ShownPrice() const {
    engine::GameObject* truck = Truck(vehicleIndex);
    auto* info = truck ? truck->GetComponent<TruckInfoScript>() : nullptr;
    return info ? info->price : 0;
}

void TrucksSelection::ShowShownTruck() {
    if (engine::GameObject* truck = Truck(vehicleIndex)) truck->SetActive(true);
}

void TrucksSelection::ShowEarning() {
    SetText(Earning, std::to_string(TotalCash()) + " $");
}

void TrucksSelection::Awake() {
    ShowEarning();
}

// On every entry: the garage opens on truck 0, which is always owned.
void TrucksSelection::OnEnable() {
    // Paired with the Remove in OnDisable, which must name the same object and method; without it
    // the ad layer would keep a handler into a disabled garage.
    if (auto* facade = ads::AdsPluginScript::Instance())
        facade->onRewardedAdComplete.Add(this, &TrucksSelection::OneLifeAdd);
    const engine::PlayerPrefs::Batch together(engine::Prefs());  // the choice and truck 0, as one
    // SelectedVehicle counts from 1 while vehicleIndex counts from 0, so 1 stands for truck 0.
    engine::Prefs().SetInt(keys::SelectedVehicle, 1);
    SetActive(leftArrow, false);
    SetActive(rightArrow, true);
    Deactivateall();
    vehicleIndex = 0;
    ShowShownTruck();
    // Marked as owned before CheckLocks, which reads this key to choose between the buy and select
    // buttons.
    engine::Prefs().SetInt(keys::TruckKey(0), 1);
    CheckLocks();
}

// Polling the prefs keeps the screen right whichever path changed them, be it a purchase or a
// video reward.
void TrucksSelection::Update() {
    CheckLocks();
    ShowEarning();
}

void TrucksSelection::Deactivateall() {
    for (const auto& truck : trucks)
        if (engine::GameObject* t = truck.get()) t->SetActive(false);
}

void TrucksSelection::CheckLocks() {
    const bool owned = Owned(vehicleIndex) != 0;
    SetActive(priceimage, !owned);
    SetActive(buyButton, !owned);
    SetActive(selectBtn, owned);
}

void TrucksSelection::LeftButton() {
    Deactivateall();
    PlaySound(&AudioControlls::TruckSelectButtonClickSound);
    if (vehicleIndex > 0) --vehicleIndex;
    ShowShownTruck();
    CheckLocks();
    // Cash shows the price of the truck on display; the player's money is in Earning.
    SetText(Cash, std::to_string(ShownPrice()) + " $");
    SetActive(rightArrow, true);
    SetActive(leftArrow, vehicleIndex != 0);
}

void TrucksSelection::RightButton() {
    Deactivateall();
    PlaySound(&AudioControlls::TruckSelectButtonClickSound);
    const int count = static_cast<int>(trucks.size());
    // Stops at the last truck. With 4 trucks, a press at index 2 moves to 3, and 3 + 1 == 4 then
    // hides the right arrow.
    if (vehicleIndex < count - 1) ++vehicleIndex;
    ShowShownTruck();
    CheckLocks();
    SetText(Cash, std::to_string(ShownPrice()) + " $");
    SetActive(rightArrow, vehicleIndex + 1 != count);
    SetActive(leftArrow, true);
}

void TrucksSelection::Next() {
    if (Owned(vehicleIndex) == 1) {
        engine::Prefs().SetInt(keys::SelectedVehicle, vehicleIndex + 1);
        Deactivateall();
        SetActive(loadingPanel, true);
        PlaySound(&AudioControlls::PlayBtnSound);
        StartCoroutine(WaitForNext());
    } else {
        PlaySound(&AudioControlls::PlayBtnSound);
        SetActive(unlockPanel, true);
    }
}

engine::Routine TrucksSelection::WaitForNext() {
    co_await LoadingRoutine(scenes::kLevelsSelection, loadingBar, loadingPercentageText);
}

// The question closes whether or not the purchase went through; CheckLocks then sets the buttons
// to match the outcome.
void TrucksSelection::Yes() {
    BuyButton();
    PlaySound(&AudioControlls::PlayClickClipSound);
    SetActive(unlockPanel, false);
    CheckLocks();
}

void TrucksSelection::NO() {
    PlaySound(&AudioControlls::PlayClickClipSound);
    SetActive(unlockPanel, false);
    CheckLocks();
}

void TrucksSelection::BuyButton() {
    PlaySound(&AudioControlls::PlayClickClipSound);
    const int price = ShownPrice();
    const int cash = TotalCash();
    // Ownership is tested along with the cash, so a second press does not charge for the same
    // truck twice.
    if (Owned(vehicleIndex) == 0 && cash >= price) {
        // The price is widened before it is negated, so even the lowest 32-bit value can't
        // overflow. Cash 500 and price 300 leave 200.
        const int left = counters::Add(cash, -std::int64_t{price});
        const engine::PlayerPrefs::Batch together(engine::Prefs());  // a crash keeps both or neither
        engine::Prefs().SetInt(keys::TotalCash, left);
        engine::Prefs().SetInt(keys::TruckKey(vehicleIndex), 1);
        SetText(Earning, std::to_string(left) + " $");
        TweenEarning(Earning.get(), left);
        SetActive(buyButton, false);
    } else {
        ShowInsufficientCashPanel();
    }
}

void TrucksSelection::ShowInsufficientCashPanel() {
    SetActive(insufficientCashPanel, true);
    // The panel closes by itself after 2 seconds. Invoke is given the method's name as a string,
    // so that name must stay in methods().
    Invoke("HideInsufficientCashPanel", 2);
}

void TrucksSelection::HideInsufficientCashPanel() {
    SetActive(insufficientCashPanel, false);
}

void TrucksSelection::OK() {
    PlaySound(&AudioControlls::PlayClickClipSound);
    SetActive(insufficientCashPanel, false);
}

void TrucksSelection::Back() {
    if (auto* facade = ads::AdsPluginScript::Instance()) facade->ShowInterstitial();
    PlaySound(&AudioControlls::PlayClickClipSound);
    SetActive(loadingPanel, true);
    StartCoroutine(WaitForBack());
}

engine::Routine TrucksSelection::WaitForBack() {
    co_await LoadingRoutine(scenes::kMainMenu, loadingBar, loadingPercentageText);
}

void TrucksSelection::ShowAdsDialogueButton() {
    PlaySound(&AudioControlls::PlayClickClipSound);
    SetActive(showAdsDialogue, true);
}

// The rewarded video is the ad layer's; its reward comes back through OneLifeAdd.
void TrucksSelection::WatchVideoButton() {
    if (auto* facade = ads::AdsPluginScript::Instance()) facade->ShowRewardedAd();
}

void TrucksSelection::OnDisable() {
    if (auto* facade = ads::AdsPluginScript::Instance())
        facade->onRewardedAdComplete.Remove(this, &TrucksSelection::OneLifeAdd);
}

void TrucksSelection::NoWatchVideo() {
    gameObject().SetActive(false);
}

void TrucksSelection::OneLifeAdd() {
    // The sum stops at the 32-bit limit instead of wrapping. The plain number set next stands
    // until ShowEarning writes the text with its " $" again.
    const int total = counters::AddTo(engine::Prefs(), keys::TotalCash, kVideoReward);
    SetText(Earning, std::to_string(total));
}

const engine::MethodTable& TrucksSelection::methods() const {
    using T = TrucksSelection;
    static const auto table = engine::MethodTable::Of<T>({
        {"LeftButton", &T::LeftButton},
        {"RightButton", &T::RightButton},
        {"Next", &T::Next},
        {"Yes", &T::Yes},
        {"NO", &T::NO},
        {"BuyButton", &T::BuyButton},
        {"OK", &T::OK},
        {"Back", &T::Back},
        {"ShowAdsDialogueButton", &T::ShowAdsDialogueButton},
        {"WatchVideoButton", &T::WatchVideoButton},
        {"NoWatchVideo", &T::NoWatchVideo},
        {"OneLifeAdd", &T::OneLifeAdd},
        {"HideInsufficientCashPanel", &T::HideInsufficientCashPanel},
    });
    return table;
}

}  // namespace game
