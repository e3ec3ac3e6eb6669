/*
 * Builds the daily rewards screen in code and wires its widgets to the components that drive them.
 * The Build and Fill entry points differ in where the days come from and whether a menu's own
 * panel is reused; they all end in Build. It puts the calendar and the wallet on a root object,
 * with the screen and the claim pop-up as separate children. The calendar's day cells are not made
 * here: the calendar receives BuildRewardCell as its template and creates them when it starts.
 */
#include "game/rewards/RewardsPanel.h"

#include <algorithm>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Widgets.h"
#include "game/common/WidgetKit.h"
#include "game/rewards/ClaimRewardPanel.h"
#include "game/rewards/DailyRewardds.h"
#include "game/rewards/ManagerForRewards.h"
#include "game/rewards/RewardPref.h"
#include "game/rewards/RewardsContent.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec4;
using engine::World;

constexpr const char* kGoldSprite = "gold";
constexpr const char* kCashSprite = "cash";

constexpr int kGridColumns = 4;
constexpr float kCellSize = 260;
constexpr float kCellGap = 30;

const Vec4 kDimColour{0, 0, 0, 0.75f};
const Vec4 kPanelColour{0.06f, 0.08f, 0.12f, 0.97f};
const Vec4 kCellColour{0.16f, 0.2f, 0.28f, 1};
const Vec4 kTodayColour{0.95f, 0.65f, 0.1f, 1};

}  // namespace

// The calendar uses this as its cell template, and reads the RewardPref back from the returned
// object to fill in the day, so the cell must carry one.
GameObject* BuildRewardCell(World& w, GameObject* grid) {
    // Stands in for a grid layout group: a cell's place follows its index among the grid's children.
    const int index = grid ? static_cast<int>(grid->childCount()) : 0;
    // Cells fill a row from the left, then move to the next row. Index 5 is column 1 of row 1,
    // which gives (290, 290) with a 260 cell and a 30 gap.
    const Vec2 position{(index % kGridColumns) * (kCellSize + kCellGap),
                        (index / kGridColumns) * (kCellSize + kCellGap)};
    GameObject* cell = kit::Rect(w, grid, "RewardCell", {{0, 0}, position, {kCellSize, kCellSize}});
    auto* background = cell->AddComponent<engine::Image>();
    background->raycastTarget = false;

    auto* pref = cell->AddComponent<RewardPref>();
    pref->background = background;
    pref->defaultColor = kCellColour;
    pref->currentStreakColor = kTodayColour;
    pref->dayText = kit::Label(w, cell, "DayText", "", {{0.5f, 0}, {0, 14}, {kCellSize - 20, 56}}, 40);
    pref->rewardIcon = kit::Picture(w, cell, "RewardIcon", kGoldSprite, {{0.5f, 0.5f}, {0, 0}, {100, 100}});
    pref->rewardValue =
        kit::Label(w, cell, "RewardValue", "", {{0.5f, 1}, {0, -14}, {kCellSize - 20, 56}}, 44);
    pref->rewardGold = kGoldSprite;
    pref->rewardCash = kCashSprite;
    // Gives the cell its plain colour until SetRewardData first chooses between the two.
    background->color = pref->defaultColor;
    return cell;
}

namespace {

// `panel` null: a new inactive "DailyRewardPanel" under the calendar; else that panel is moved
// under the calendar, which takes its place in `parent`.
DailyRewardsPanel Build(World& w, GameObject* parent, GameObject* panel, const std::vector<Rewardd>& days) {
    World::BuildScope scope(w);
    DailyRewardsPanel out;
    // With no parent, the calendar gets a canvas of its own, stretched like the root below it.
    if (!parent) {
        parent = w.CreateObject("DailyRewardsCanvas");
        parent->AddComponent<engine::Canvas>()->sortOrder = 10;
        parent->AddComponent<engine::RectTransform>()->Stretch();
    }

    // The calendar and the wallet sit above the screen they drive, so hiding the screen never
    // stops the once-a-second update, and the wallet is the instance before any claim.
    out.root = w.CreateObject("DailyRewardds", parent);
    out.root->AddComponent<engine::RectTransform>()->Stretch();
    out.wallet = out.root->AddComponent<ManagerForRewards>();
    out.calendar = out.root->AddComponent<DailyRewardds>();

    if (panel) {
        panel->SetParent(out.root);
    } else {
        panel = w.CreateObject("DailyRewardPanel", out.root);
    }
    out.panel = panel;
    // A reused panel keeps the RectTransform and Image it already has; only what is absent is
    // added.
    if (!panel->GetComponent<engine::RectTransform>())
        panel->AddComponent<engine::RectTransform>()->Stretch();
    kit::FitInCanvas(panel);
    if (!panel->GetComponent<engine::Image>()) panel->AddComponent<engine::Image>()->color = kDimColour;

    GameObject* box = w.CreateObject("DailyRewardsBox", panel);
    box->AddComponent<engine::RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {1840, 1000});
    box->AddComponent<engine::Image>()->color = kPanelColour;  // also keeps clicks off the menu
    kit::Label(w, box, "Title", "DAILY REWARDS", {{0.5f, 0}, {0, 30}, {700, 100}}, 72)->bold = true;

    kit::Picture(w, box, "GoldIcon", kGoldSprite, {{0, 0}, {40, 30}, {70, 70}});
    // The "0" is a placeholder until the wallet's Start writes the saved balance.
    out.wallet->goldText = kit::Label(w, box, "GoldText", "0", {{0, 0}, {120, 30}, {280, 70}}, 48);
    out.wallet->goldText->alignment = engine::TextAnchor::MiddleLeft;
    kit::Picture(w, box, "CashIcon", kCashSprite, {{0, 0}, {40, 110}, {70, 70}});
    out.wallet->cashsText = kit::Label(w, box, "CashText", "0", {{0, 0}, {120, 110}, {280, 70}}, 48);
    out.wallet->cashsText->alignment = engine::TextAnchor::MiddleLeft;

    // Four cells and the three gaps between them: 4 * 260 + 3 * 30 = 1130.
    const float gridWidth = kGridColumns * kCellSize + (kGridColumns - 1) * kCellGap;
    // Rounds up to whole rows: 8 days need 2 rows and 9 days need 3. An empty list still counts as
    // one row, which keeps the height below positive.
    const int rows = std::max(1, (static_cast<int>(days.size()) + kGridColumns - 1) / kGridColumns);
    const float gridHeight = rows * kCellSize + (rows - 1) * kCellGap;
    GameObject* grid = kit::Rect(w, box, "RewardsGrid", {{0.5f, 0.5f}, {0, -20}, {gridWidth, gridHeight}});

    engine::Text* status = kit::Label(w, box, "Status", "", {{0.5f, 1}, {0, -160}, {1400, 70}}, 46);
    out.claimButton = kit::Button(
        w, box, {.name = "ClaimButton", .label = "CLAIM", .at = {{0.5f, 1}, {0, -40}, {380, 100}}});
    // The name must match an entry in DailyRewardds::methods().
    out.claimButton->AddCall(out.calendar, "ClaimReward");
    engine::Image* indicator =
        kit::Picture(w, out.claimButton->owner(), "ClaimRewardIndicator", "", {{1, 0}, {20, -20}, {48, 48}});
    indicator->color = {0.9f, 0.15f, 0.15f, 1};
    // Half of the 48-unit side, which makes the square a round dot.
    indicator->cornerRadius = 24;

    out.closeButton = kit::Button(
        w, box, {.name = "DailyRewardsCloseButton", .label = "X", .at = {{1, 0}, {-30, 30}, {100, 100}}});
    // Hides the screen alone and leaves the root active, so the calendar goes on updating. The
    // reference is tested at each click, as the panel may be gone by then.
    out.closeButton->onClick.Add([ref = engine::Ref<GameObject>(panel)] {
        if (GameObject* p = ref.get()) p->SetActive(false);
    });

    // Beside the panel, not in it: it must be active at load to register, and is drawn on top.
    GameObject* popupObject = kit::Rect(w, out.root, "ClaimRewardPanel", {{0.5f, 0.5f}, {0, 0}, {900, 400}});
    popupObject->AddComponent<engine::Image>()->color = {0.12f, 0.45f, 0.22f, 1};
    out.popup = popupObject->AddComponent<ClaimRewardPanel>();
    // Active at load but taking no touches until a claim shows it: it covers the menu's centre.
    auto* group = popupObject->AddComponent<engine::CanvasGroup>();
    group->interactable = false;
    group->blocksRaycasts = false;
    // Show and Hide switch touches on and off through this group.
    out.popup->cg = group;
    out.popup->rewardIcon =
        kit::Picture(w, popupObject, "RewardIcon", kGoldSprite, {{0.5f, 0}, {0, 40}, {160, 160}});
    out.popup->rewardValue =
        kit::Label(w, popupObject, "RewardValue", "", {{0.5f, 1}, {0, -50}, {860, 100}}, 60);
    out.popup->rewardGold = kGoldSprite;
    out.popup->rewardcash = kCashSprite;

    DailyRewardds& c = *out.calendar;
    c.status = status;
    c.claimBtn = out.claimButton;
    // DailyRewardds::InitPrefabs builds one cell per day from this template under the grid, so
    // both must be set before the calendar starts.
    c.rewardPref = BuildRewardCell;
    c.rewardsGrid = grid;
    c.rewardds = days;
    // closeTab deactivates this object shortly after a claim, which is how the pop-up goes away
    // without a button of its own.
    c.claimRewardPanel = popupObject;
    c.claimrewardIndicator = indicator->owner();
    // Replaces the default of 8 so that the streak wraps exactly after the last listed day: with 7
    // days, a claim at streak 6 saves (6 + 1) % 7 = 0. With no days it is 0, and ClaimReward
    // returns before it would divide by it.
    c.maxStreakCount = static_cast<std::int32_t>(days.size());

    // The screen starts closed; the root and the pop-up stay active so that their components can
    // start.
    panel->SetActive(false);
    return out;
}

// The calendar is not needed to play: a broken file leaves it empty, with one log line.
std::vector<Rewardd> ContentDays() {
    auto days = LoadRewardsContent();
    if (!days) {
        engine::Debug::Warn(days.error());
        return {};
    }
    return std::move(*days);
}

}  // namespace

DailyRewardsPanel BuildDailyRewardsPanel(World& w, GameObject* parent) {
    return Build(w, parent, nullptr, ContentDays());
}

DailyRewardsPanel BuildDailyRewardsPanel(World& w, GameObject* parent, const std::vector<Rewardd>& days) {
    return Build(w, parent, nullptr, days);
}

DailyRewardsPanel FillDailyRewardsPanel(World& w, GameObject* menuPanel) {
    return FillDailyRewardsPanel(w, menuPanel, ContentDays());
}

DailyRewardsPanel FillDailyRewardsPanel(World& w, GameObject* menuPanel, const std::vector<Rewardd>& days) {
    // Handled apart because the parent is read from the panel on the next line. A panel that has
    // no parent also ends up under a new canvas.
    if (!menuPanel) return Build(w, nullptr, nullptr, days);
    return Build(w, menuPanel->parent(), menuPanel, days);
}

}  // namespace game
