// What a player sees: the real program in a window (SDL's offscreen GL), driven by scripted clicks, with its
// screenshots checked pixel by pixel.
#include "GameFixture.h"
#include "WindowedShot.h"
#include "engine/render/Image.h"

#include <cstdlib>
#include <fstream>
#include <set>

using namespace GameTest;

namespace {

// Pixels within `tolerance` (0..255 per channel) of a colour.
int CountNear(const Engine::Render::Image& image, int r, int g, int b, int tolerance = 24) {
    int count = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const Engine::Color p = image.Pixel(x, y);
            auto near = [&](float v, int want) {
                // The channel is rounded to a whole number before comparing: 0.96 * 255 + 0.5 is
                // 245.3, so 245, which matches 0xF5 exactly. With the default tolerance 221 would
                // still pass and 220 would not.
                return std::abs(static_cast<int>(v * 255 + 0.5f) - want) <= tolerance;
            };
            if (near(p.r, r) && near(p.g, g) && near(p.b, b)) ++count;
        }
    return count;
}

}  // namespace

TEST(Screens, TheMenuShowsItsTitleAndTheThreeModeButtons) {
    TempFolder data;
    const Shot shot = RunWindowed(data, "until panel MenuPanel 5\nframes 2\n");
    ASSERT_TRUE(shot.ok) << "the game did not run or save a screenshot";
    EXPECT_EQ(shot.image.width, 1280);
    // The limits are shares of the picture, so they follow its size. At 1280 by 720 there are
    // 921600 pixels: more than 4608 must be title yellow, 30720 each button colour and 2304 near
    // white.
    const int total = shot.image.width * shot.image.height;
    EXPECT_GT(CountNear(shot.image, 0xF5, 0xB8, 0x3D), total / 200) << "the yellow title";
    EXPECT_GT(CountNear(shot.image, 0xE0, 0x48, 0x3E), total / 30) << "the red mode button";
    EXPECT_GT(CountNear(shot.image, 0x3E, 0x7B, 0xE0), total / 30) << "the blue mode button";
    EXPECT_GT(CountNear(shot.image, 0x3E, 0xB8, 0x6A), total / 30) << "the green mode button";
    EXPECT_GT(CountNear(shot.image, 255, 255, 255, 40), total / 400) << "white label text";
}

TEST(Screens, ClickingAModeAndAMapReachesTheLitBattleWithItsPanel) {
    TempFolder data;
    const Shot shot =
        RunWindowed(data,
                    "until panel MenuPanel 5\nclick MenuPanel/HumansButton\nclick LevelsPanel/ArenaButton\n"
                    "until scene Arena 5\nuntil panel GamePanel 5\nwait 3\n");
    // Stops here on failure, since the pixel reads below need a loaded picture.
    ASSERT_TRUE(shot.ok) << "the game did not run or save a screenshot";
    const auto& img = shot.image;
    // Sky above the far wall, a textured floor below: many distinct colours, not a flat clear.
    const Engine::Color top = img.Pixel(img.width / 2, 10);
    EXPECT_GT(top.b, top.r) << "blue sky at the top";
    const Engine::Color centre = img.Pixel(img.width / 2, img.height / 2);
    // The three channels add up to at most 3, so 2.4 asks for an average above 0.8.
    EXPECT_GT(centre.r + centre.g + centre.b, 2.4f) << "the white crosshair in the middle";
    std::set<int> colours;
    for (int y = img.height / 2; y < img.height; y += 7)
        for (int x = 0; x < img.width; x += 7) {
            const Engine::Color p = img.Pixel(x, y);
            // Each channel is cut to 0..15 and takes four bits of the key, so tiny shade
            // differences count as one colour. For example (0.5, 0.25, 1) gives 7, 3 and 15, which
            // is 1792 + 48 + 15 = 1855.
            colours.insert(static_cast<int>(p.r * 15) << 8 | static_cast<int>(p.g * 15) << 4 |
                           static_cast<int>(p.b * 15));
        }
    EXPECT_GT(colours.size(), 40u) << "a lit, textured arena";
}
