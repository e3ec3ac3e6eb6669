#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Widgets.h"

namespace game {

// The level selection: one button per level, lock marks on the locked ones, and the way to
// "Game Play" through the saved "Level".
class LevelsSelection : public engine::Behaviour {
public:
    ROADHAUL_BEHAVIOUR(LevelsSelection);
    // Element 0 is level 1; child 1 of each button is its lock mark.
    std::vector<engine::Ref<engine::Button>> levelButton;
    engine::Ref<engine::Slider> loadingbar;
    engine::Ref<engine::Text> loadingPercentageText;
    int levelNum = 1;

    // What a level's button shows of its progress: three stars, earned by the most time left at
    // the finish ("BestTimeLeft" + level) against the level's thresholds.
    struct LevelBadge {
        engine::Ref<engine::GameObject> starRow;
        std::array<engine::Ref<engine::Image>, 3> stars;
        std::array<float, 3> starTimes{};
    };
    std::vector<LevelBadge> badges;  // element i is level i + 1's

    static int StarsFor(int bestTimeLeft, const std::array<float, 3>& starTimes);
    // Level 1-based; 0 for a level never finished.
    int StarsOf(int level) const;

private:
    int unlockLevelNum = 0;

public:
    engine::Ref<engine::GameObject> lockLevelPanel;
    engine::Ref<engine::GameObject> loading;

    // `levelName` is the level's number in decimal, set on the calling button.
    void LoadLevel(const std::string& levelName);
    void Selectlevel();
    void NextButtonFunction();
    void TapToLoadButton();
    void OkButtonClick();
    void BackButton();
    void Unlocklevelbutton();

    int unlockedLevels() const { return unlockLevelNum; }

    void OnEnable() override;
    const engine::MethodTable& methods() const override;

private:
    void unlockLevels(int num);
    void ShowProgress();
    engine::Routine Wait();
    engine::Routine WaitForLoading();
};

// A locked level's face, under its lock mark; the colour-blind-safe one differs by lightness.
engine::Vec4 LockedLevelColour(bool colourBlind);

}  // namespace game
