// What the player sees of the battle's interface: the real program in a window (SDL's offscreen GL), played
// by scripts, with its screenshots checked on their pixels.
#include "GameFixture.h"
#include "WindowedShot.h"
#include "engine/render/Image.h"

#include <sys/wait.h>

#include <cstdlib>

using namespace GameTest;

namespace {

// Ends with a line break so that tests can append their own commands straight after it.
constexpr const char* kToBattle =
    "until panel MenuPanel 5\nclick MenuPanel/HumansButton\nclick LevelsPanel/ArenaButton\n"
    "until scene Arena 5\nuntil panel GamePanel 5\n";

/// A part of the picture, in fractions of its width and height from the top-left corner.
struct Area {
    float x0, y0, x1, y1;
};

/// The share of the area's pixels within `tolerance` (0..255 per channel) of a colour.
float ShareNear(const Engine::Render::Image& image, Area area, int r, int g, int b, int tolerance = 30) {
    int count = 0, total = 0;
    // Edges are cut to whole pixels and the far edge is left out, so areas that share an edge
    // never count a pixel twice. At a width of 200, kLeftButton covers columns 50 to 99 and
    // kRightButton starts at 100.
    for (int y = static_cast<int>(area.y0 * image.height); y < static_cast<int>(area.y1 * image.height); ++y)
        for (int x = static_cast<int>(area.x0 * image.width); x < static_cast<int>(area.x1 * image.width);
             ++x) {
            const Engine::Color p = image.Pixel(x, y);
            auto near = [&](float v, int want) {
                // Channels run from 0 to 1 and are rounded to 0..255: 0.5 gives 127.5, plus 0.5 is
                // 128.
                return std::abs(static_cast<int>(v * 255 + 0.5f) - want) <= tolerance;
            };
            ++total;
            if (near(p.r, r) && near(p.g, g) && near(p.b, b)) ++count;
        }
    // An area without pixels gives 0, which fails every "more than" check but passes a "less than"
    // one.
    return total ? static_cast<float>(count) / static_cast<float>(total) : 0.0f;
}

}  // namespace

namespace {

// Sprite colours of the interface skin.
constexpr int kRed[] = {236, 70, 62};
constexpr int kPaper[] = {250, 247, 240};
constexpr int kGreen[] = {84, 200, 76};
constexpr int kBlue[] = {56, 144, 236};
// With the tolerance of 30 this takes in red 6 to 66, green 12 to 72 and blue 30 to 90, so other
// dark bluish pixels count too, but pure black does not.
constexpr int kNight[] = {36, 42, 60};
// kPaper differs from white by at most 15 per channel, so the two match each other's pixels. White
// is therefore looked for only where an icon is expected.
constexpr int kWhite[] = {255, 255, 255};

constexpr Area kHealthBar{0.07f, 0.04f, 0.29f, 0.09f};
constexpr Area kScore{0.42f, 0.04f, 0.58f, 0.12f};
constexpr Area kPauseButton{0.92f, 0.04f, 0.98f, 0.13f};
// Overlaps the upper part of both button areas, so a panel's light frame is asked to fill just
// over half of it and not nearly all.
constexpr Area kMiddle{0.3f, 0.3f, 0.7f, 0.7f};
constexpr Area kLeftButton{0.25f, 0.6f, 0.5f, 0.8f};
constexpr Area kRightButton{0.5f, 0.6f, 0.75f, 0.8f};
constexpr Area kTitle{0.35f, 0.18f, 0.65f, 0.28f};

// The array reference accepts only colours of exactly three channels, and the default tolerance
// applies.
float Share(const Shot& shot, Area area, const int (&colour)[3]) {
    return ShareNear(shot.image, area, colour[0], colour[1], colour[2]);
}

}  // namespace

TEST(BattleScreens, TheHumanBattleShowsTheHealthBarTheScoreAndThePauseButtonOverTheArena) {
    TempFolder data;
    const Shot shot = RunWindowed(data, std::string(kToBattle) + "wait 1\n");
    ASSERT_TRUE(shot.ok) << "the game did not run or save a screenshot";
    EXPECT_GT(Share(shot, kHealthBar, kRed), 0.15f) << "the full red health bar top-left";
    EXPECT_GT(Share(shot, kScore, kNight), 0.6f) << "the score's dark plate top-centre";
    EXPECT_GT(Share(shot, kPauseButton, kWhite), 0.05f) << "the pause icon top-right";
    // The light frame colour would fill much of the middle if a panel were open, so its near
    // absence shows a clear view.
    EXPECT_LT(Share(shot, kMiddle, kPaper), 0.02f) << "no panel over the battle";
}

TEST(BattleScreens, BackInABattleDimsItUnderThePausePanel) {
    TempFolder data;
    const Shot shot = RunWindowed(data, std::string(kToBattle) +
                                            "wait 1\ntap Escape\nframes 3\nexpect panel PausePanel\n"
                                            "expect timescale 0\n");
    ASSERT_TRUE(shot.ok) << "the game did not run or save a screenshot";
    EXPECT_GT(Share(shot, kMiddle, kPaper), 0.5f) << "the pause panel's light frame";
    EXPECT_GT(Share(shot, kLeftButton, kGreen), 0.2f) << "the green resume button";
    EXPECT_GT(Share(shot, kRightButton, kBlue), 0.2f) << "the blue menu button";
    // Full red has 236 in its red channel and a match needs at least 206, so dimming the bar takes
    // it out of range.
    EXPECT_LT(Share(shot, kHealthBar, kRed), 0.02f) << "the battle panel dimmed behind it";
    // The plate is dark already: even at half brightness it would be 18, 21, 30, still within 30
    // of kNight on each channel. Dimming therefore does not hide it from this check as it does the
    // red bar.
    EXPECT_GT(Share(shot, kScore, kNight), 0.6f) << "but still there";
}

TEST(BattleScreens, ADeathPassedOnTheRevivePanelEndsOnTheDeathPanel) {
    TempFolder data;
    // The data folder is new, so no earlier best score is stored and about a second of battle is
    // enough for a record. That is why the script expects NewRecord to be active.
    const Shot shot = RunWindowed(
        data, std::string(kToBattle) +
                  "wait 1\ncall KillPlayer\nuntil panel RevivePanel 5\nexpect timescale 0\n"
                  "click RevivePanel/Frame/ContinueButton\nuntil panel DeathPanel 5\n"
                  "expect nopanel GamePanel\nexpect active DeathPanel/Frame/NewRecord\nframes 3\n");
    ASSERT_TRUE(shot.ok) << "the game did not run or save a screenshot";
    EXPECT_GT(Share(shot, kMiddle, kPaper), 0.5f) << "the death panel's frame";
    EXPECT_GT(Share(shot, kTitle, kRed), 0.05f) << "the red title";
    EXPECT_GT(Share(shot, kLeftButton, kGreen), 0.2f) << "the green restart button";
    EXPECT_GT(Share(shot, kRightButton, kBlue), 0.2f) << "the blue menu button";
    EXPECT_LT(Share(shot, kHealthBar, kRed), 0.02f) << "no battle panel";
}

TEST(BattleScreens, EachModeShowsItsOwnHud) {
    // The ammunition plate sits left of the pause button; the monster modes have no health and no weapon.
    constexpr Area kAmmo{0.73f, 0.05f, 0.89f, 0.12f};
    // This area overlaps kAmmo, so the toggle is looked for only in the mode that has it, where no
    // ammunition plate is in the way.
    constexpr Area kSoundButton{0.83f, 0.04f, 0.9f, 0.13f};
    // One row per menu button: `armed` stands for the health bar and the ammunition plate
    // together, `soundToggle` for the voice button.
    const struct {
        const char* button;
        bool armed;
        bool soundToggle;
    } modes[] = {{"HumansButton", true, false},
                 {"NextbotsButton", false, true},
                 {"AgentsButton", true, false},
                 {"ToiletsButton", false, false}};
    for (const auto& mode : modes) {
        SCOPED_TRACE(mode.button);
        // Each mode runs the program afresh with its own data folder, so nothing stored by one
        // mode reaches the next.
        TempFolder data;
        // The shared path into battle always clicks HumansButton, so the steps are spelled out
        // here with the mode's own button.
        const Shot shot = RunWindowed(data, "until panel MenuPanel 5\nframes 2\nclick MenuPanel/" +
                                                std::string(mode.button) +
                                                "\nuntil panel LevelsPanel 5\nframes 2\n"
                                                "click LevelsPanel/ArenaButton\nuntil scene Arena 10\n"
                                                "until panel GamePanel 5\nwait 1\n");
        ASSERT_TRUE(shot.ok) << "the game did not run or save a screenshot";
        EXPECT_GT(Share(shot, kScore, kNight), 0.6f) << "the score in every mode";
        EXPECT_GT(Share(shot, kPauseButton, kWhite), 0.05f) << "the pause button in every mode";
        if (mode.armed) {
            EXPECT_GT(Share(shot, kHealthBar, kRed), 0.15f) << "the player's health";
            EXPECT_GT(Share(shot, kAmmo, kNight), 0.4f) << "the weapon's ammunition";
        } else {
            EXPECT_LT(Share(shot, kHealthBar, kRed), 0.02f) << "a monster has no health bar";
            // The red check alone would also pass for a bar drained to nothing, so the dark colour
            // is checked in the same place.
            EXPECT_LT(Share(shot, kHealthBar, kNight), 0.05f) << "not even an empty one";
            EXPECT_LT(Share(shot, kAmmo, kNight), 0.1f) << "nor a weapon";
        }
        if (mode.soundToggle) {
            EXPECT_GT(Share(shot, kSoundButton, kWhite), 0.05f) << "the voice toggle";
        }
    }
}
