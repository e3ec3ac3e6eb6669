#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Widgets.h"

namespace game {

// The garage: browse the trucks, buy them with "TotalCash", take an owned one on to the levels.
class TrucksSelection : public engine::Behaviour {
public:
    ROADHAUL_BEHAVIOUR(TrucksSelection);
    engine::Ref<engine::GameObject> loadingPanel;
    engine::Ref<engine::GameObject> selectBtn;
    engine::Ref<engine::GameObject> insufficientCashPanel;
    engine::Ref<engine::GameObject> unlockPanel;
    engine::Ref<engine::GameObject> buyButton;
    engine::Ref<engine::GameObject> leftArrow;
    engine::Ref<engine::GameObject> rightArrow;
    engine::Ref<engine::GameObject> showAdsDialogue;
    engine::Ref<engine::GameObject> priceimage;
    std::vector<engine::Ref<engine::GameObject>> trucks;  // each carries a TruckInfoScript
    engine::Ref<engine::Slider> loadingBar;
    // The truck shown and chosen in the garage; 0 until the garage sets it.
    static int vehicleIndex;
    engine::Ref<engine::Text> loadingPercentageText;
    engine::Ref<engine::Text> Earning;
    engine::Ref<engine::Text> Cash;

    void LeftButton();
    void RightButton();
    void Next();
    void Yes();
    void NO();
    void BuyButton();
    void OK();
    void Back();
    void ShowAdsDialogueButton();
    void WatchVideoButton();
    void NoWatchVideo();
    // The reward of a watched video: 300 cash.
    void OneLifeAdd();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    const engine::MethodTable& methods() const override;

private:
    void CheckLocks();
    void Deactivateall();
    void ShowInsufficientCashPanel();
    void HideInsufficientCashPanel();
    engine::Routine WaitForNext();
    engine::Routine WaitForBack();

    engine::GameObject* Truck(int index) const;
    int ShownPrice() const;
    void ShowShownTruck();
    void ShowEarning();
};

}  // namespace game
