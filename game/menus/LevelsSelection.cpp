/*
 * Runs the choice of a level: takes off the lock marks, colours the buttons and stars from the
 * saved progress, and loads the chosen level. A button's text goes through LoadLevel, Selectlevel
 * and NextButtonFunction, which either shows the lock panel or starts the loading coroutine.
 * unlockLevelNum is a copy of the saved count, read in OnEnable and renewed by Unlocklevelbutton,
 * and the lock test compares levelNum with it.
 */
#include "game/menus/LevelsSelection.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "engine/core/Debug.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/ads/AdsPluginScript.h"
#include "game/common/LoadingRoutine.h"
#include "game/common/ScreenHelpers.h"
#include "game/common/WidgetKit.h"
#include "game/menus/Settings.h"
#include "game/progress/Counters.h"
#include "game/progress/ProgressKeys.h"

namespace game {

using screen::PlaySound;
using screen::SetActive;

namespace {

// The whole text has to be a number: "12" gives 12, while "12a", "+3", " 3" and the empty string
// give nothing, as does a number too large for an int. A minus sign is accepted, so "-1" gives -1.
std::optional<int> ParseLevelNumber(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
    return value;
}

}  // namespace

void LevelsSelection::OnEnable() {
    engine::PlayerPrefs& prefs = engine::Prefs();
    // Zero becomes a stored 1, so that level 1 passes the lock test in NextButtonFunction.
    if (prefs.GetInt(keys::UnlockedMission) == 0) prefs.SetInt(keys::UnlockedMission, 1);
    levelNum = 1;
    unlockLevelNum = prefs.GetInt(keys::UnlockedMission);
    // Before ShowProgress, which tells a locked level by its mark still being active.
    unlockLevels(unlockLevelNum);
    ShowProgress();
}

// Counts the thresholds reached, so their order doesn't matter and a tie earns the star: 20 left
// against 10, 20 and 30 gives 2. Thresholds left at their default 0 are met by any time from 0 up.
int LevelsSelection::StarsFor(int bestTimeLeft, const std::array<float, 3>& starTimes) {
    return static_cast<int>(std::count_if(starTimes.begin(), starTimes.end(),
                                          [&](float needed) { return float(bestTimeLeft) >= needed; }));
}

int LevelsSelection::StarsOf(int level) const {
    // Checked before the level becomes an index; level 1 reads badges[0].
    if (level < 1 || level > static_cast<int>(badges.size())) return 0;
    const std::string key = keys::BestTimeLeftKey(level);
    // Tells a level never finished from one finished with 0 left, which can still earn a star
    // where a threshold is 0.
    if (!engine::Prefs().HasKey(key)) return 0;
    return StarsFor(engine::Prefs().GetInt(key), badges[static_cast<size_t>(level - 1)].starTimes);
}

engine::Vec4 LockedLevelColour(bool colourBlind) {
    // darker still, so that it differs from an open level by its lightness, not only its hue
    return colourBlind ? engine::Vec4{0.2f, 0.24f, 0.34f, 1} : engine::Vec4{0.42f, 0.43f, 0.46f, 1};
}

// A locked level is greyed under its lock and shows no stars.
void LevelsSelection::ShowProgress() {
    static const engine::Vec4 kEarned{1, 0.97f, 0.6f, 1}, kMissing{0, 0, 0, 0.3f};
    for (size_t i = 0; i < levelButton.size(); ++i) {
        engine::Button* button = levelButton[i].get();
        if (!button) continue;
        engine::GameObject& o = button->gameObject();
        // The mark on the button decides, not unlockLevelNum. A button without a second child
        // counts as open, and the count is tested first so that GetChild(1) is asked for only
        // where it exists.
        const bool locked = o.childCount() > 1 && o.GetChild(1)->activeSelf();
        if (auto* face = o.GetComponent<engine::Image>())
            face->color = locked ? LockedLevelColour(settings::ColourBlind()) : kit::kButtonColour;
        // There may be fewer badges than buttons; the buttons beyond them still get their face
        // colour above.
        if (i >= badges.size()) continue;
        const LevelBadge& badge = badges[i];
        SetActive(badge.starRow, !locked);
        const int earned = StarsOf(static_cast<int>(i) + 1);
        for (int s = 0; s < 3; ++s)
            if (engine::Image* star = badge.stars[static_cast<size_t>(s)].get())
                star->color = s < earned ? kEarned : kMissing;
    }
}

// Marks are only ever taken off: a level unlocked while the screen is up keeps its mark.
void LevelsSelection::unlockLevels(int num) {
    // The saved count can run past the buttons: 12 unlocked with 10 buttons takes off 10 marks.
    // Zero or less takes off none.
    const int count = std::min(num, static_cast<int>(levelButton.size()));
    for (int i = 0; i < count; ++i) {
        engine::Button* button = levelButton[static_cast<size_t>(i)].get();
        if (button && button->gameObject().childCount() > 1)
            button->gameObject().GetChild(1)->SetActive(false);
    }
}

void LevelsSelection::LoadLevel(const std::string& levelName) {
    const std::optional<int> number = ParseLevelNumber(levelName);
    if (!number) {
        engine::Debug::Log("LoadLevel: \"" + levelName + "\" is not a level number");
        return;
    }
    // Set only once the text has parsed, so a bad name leaves the earlier choice standing.
    levelNum = *number;
    Selectlevel();
}

void LevelsSelection::Selectlevel() {
    engine::Prefs().SetInt(keys::Level, levelNum);
    // Also hides a panel left open by an earlier locked choice, which NextButtonFunction never
    // does.
    SetActive(lockLevelPanel, unlockLevelNum < levelNum);
    NextButtonFunction();
}

void LevelsSelection::NextButtonFunction() {
    PlaySound(&AudioControlls::PlayClickClipSound);
    // With 3 unlocked, level 3 goes on to load and level 4 stops at the panel.
    if (unlockLevelNum < levelNum) {
        SetActive(lockLevelPanel, true);
        return;
    }
    SetActive(loading, true);
    // The coroutine carries the loading on over later frames, so this method returns with the
    // loading screen just switched on.
    StartCoroutine(Wait());
}

void LevelsSelection::TapToLoadButton() {
    PlaySound(&AudioControlls::PlayClickClipSound);
    StartCoroutine(Wait());
}

engine::Routine LevelsSelection::Wait() {
    co_await LoadingRoutine(scenes::kGamePlay, loadingbar, loadingPercentageText);
}

void LevelsSelection::OkButtonClick() {
    PlaySound(&AudioControlls::PlayClickClipSound);
    SetActive(lockLevelPanel, false);
}

void LevelsSelection::BackButton() {
    // The advert is optional: without a facade the way back goes on as usual.
    if (auto* facade = ads::AdsPluginScript::Instance()) facade->ShowInterstitial();
    PlaySound(&AudioControlls::PlayClickClipSound);
    SetActive(loading, true);
    StartCoroutine(WaitForLoading());
}

engine::Routine LevelsSelection::WaitForLoading() {
    co_await LoadingRoutine(scenes::kTruckSelection, loadingbar, loadingPercentageText);
}

void LevelsSelection::Unlocklevelbutton() {
    engine::PlayerPrefs& prefs = engine::Prefs();
    const engine::PlayerPrefs::Batch together(prefs);  // a crash keeps both or neither
    // The member takes the new count along with the saved one, so the next lock test follows it at
    // once. The marks on the buttons stay until unlockLevels runs.
    unlockLevelNum = counters::AddTo(prefs, keys::UnlockedMission, 1);
    prefs.SetInt(keys::UnlockLevelAdd, 1);
}

const engine::MethodTable& LevelsSelection::methods() const {
    using L = LevelsSelection;
    static const auto table = engine::MethodTable::Of<L>({
        {"LoadLevel", &L::LoadLevel},
        {"Selectlevel", &L::Selectlevel},
        {"NextButtonFunction", &L::NextButtonFunction},
        {"TapToLoadButton", &L::TapToLoadButton},
        {"OkButtonClick", &L::OkButtonClick},
        {"BackButton", &L::BackButton},
        {"Unlocklevelbutton", &L::Unlocklevelbutton},
        {"unlockLevels", &L::unlockLevels},
    });
    return table;
}

}  // namespace game
