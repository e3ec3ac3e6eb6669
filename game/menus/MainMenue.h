#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Widgets.h"

namespace game {

// The main menu: shows the earnings, leads on to the garage, asks before quitting and opens links.
class MainMenue : public engine::Behaviour {
public:
    ROADHAUL_BEHAVIOUR(MainMenue);
    engine::Ref<engine::GameObject> loading;
    engine::Ref<engine::GameObject> exitDialogue;
    engine::Ref<engine::Slider> loadingbar;
    engine::Ref<engine::Text> loadingPercentageText;
    engine::Ref<engine::Text> Earning;
    // Opened and closed by the scene's own controls; kept here for them.
    engine::Ref<engine::GameObject> dailyRewardsPanel;

    static engine::Ref<MainMenue> instance;

    void PlayButton();
    void Exitbtn();
    void YesButton();
    void NoButton();
    void OpenPrivacy();
    void OpenURL(const std::string& url);

    void Awake() override;
    void Start() override;
    void Update() override;
    const engine::MethodTable& methods() const override;

private:
    engine::Routine WaitForLoading();
    void ShowEarning();
};

}  // namespace game
