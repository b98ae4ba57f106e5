// The interface skin's sprites name images of their size whose nine-slice borders lie inside them and whose
// stretched middles really are uniform, and the icons are white glyphs that can be tinted.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

#include "engine/render/Image.h"

namespace {

const std::filesystem::path kAssets = GAME_SOURCE_ASSETS;

// A missing file comes back as an empty string, and parsing that as JSON throws, so a lost sprite
// description fails its test.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The size test comes first, as the subtraction would wrap around for a string shorter than the
// ending.
bool EndsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// Largest channel difference (0..255) between two pixels.
int Difference(const Engine::Render::Image& image, int x0, int y0, int x1, int y1) {
    // Pixels lie row by row, four bytes each: in an image 128 wide, pixel (2, 1) starts at byte
    // (128 + 2) * 4 = 520. The coordinates are not checked and must lie inside the image.
    const uint8_t* a = &image.pixels[size_t((y0 * image.width + x0) * 4)];
    const uint8_t* b = &image.pixels[size_t((y1 * image.width + x1) * 4)];
    int worst = 0;
    // Alpha is compared along with the colours, so a change in transparency counts too.
    for (int c = 0; c < 4; ++c)
        worst = std::max(worst, std::abs(int(a[c]) - int(b[c])));
    return worst;
}

TEST(UiSkin, SpritesFitTheirImagesAndSliceCleanly) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(kAssets / "ui/skin")) {
        const std::string file = entry.path().filename().string();
        if (!EndsWith(file, ".sprite.json")) continue;
        // button_red.sprite.json becomes button_red, the form in which names are sorted into
        // sliced and plain sprites and looked up after the loop.
        const std::string name = file.substr(0, file.size() - std::string(".sprite.json").size());
        names.insert(name);
        const auto sprite = nlohmann::json::parse(ReadText(entry.path()));
        EXPECT_EQ(sprite.at("type"), "Engine::UI::Sprite") << name;
        const auto image = Engine::Render::LoadImageFile(kAssets / sprite.at("texture").get<std::string>());
        ASSERT_GT(image.width, 0) << name;
        const auto& rect = sprite.at("rect");
        EXPECT_EQ(rect[2].get<int>(), image.width) << name;
        EXPECT_EQ(rect[3].get<int>(), image.height) << name;

        // rfind with position 0 can match only at the start, so this is a prefix test. The
        // comparison below works both ways: a panel without a border fails, and so does an icon or
        // a slider knob that has one.
        const bool sliced = name.rfind("panel_", 0) == 0 || name.rfind("button_", 0) == 0 ||
                            name.rfind("bar_", 0) == 0 || name == "slider_track" || name == "slider_fill" ||
                            name == "badge";
        EXPECT_EQ(sprite.contains("border"), sliced) << name;
        if (!sprite.contains("border")) continue;
        // left, bottom, right, top
        const int left = sprite["border"][0], bottom = sprite["border"][1], right = sprite["border"][2],
                  top = sprite["border"][3];
        EXPECT_GE(std::min({left, bottom, right, top}), 0) << name;
        // At least one column must remain between the side borders to be stretched. The height may
        // be used up entirely by top and bottom, in which case the downward comparison has no rows
        // to visit and stays 0.
        ASSERT_LT(left + right, image.width) << name;
        ASSERT_LE(top + bottom, image.height) << name;
        // Stretching repeats the middle column and row: every pixel there matches the first of its line.
        int across = 0, down = 0;
        // With a width of 64 and borders of 20 on both sides, columns 20 to 43 are compared with
        // column 20 in every row. Without side borders nothing is held fixed, so the check is
        // skipped.
        if (left + right > 0)
            for (int y = 0; y < image.height; ++y)
                for (int x = left; x < image.width - right; ++x)
                    across = std::max(across, Difference(image, x, y, left, y));
        // The same check turned on its side. Rows count from the top of the image, so the middle
        // starts at the top border and ends before the bottom one.
        if (top + bottom > 0)
            for (int x = 0; x < image.width; ++x)
                for (int y = top; y < image.height - bottom; ++y)
                    down = std::max(down, Difference(image, x, y, x, top));
        // A difference of 2 out of 255 is let through, too small to show as a band when stretched.
        EXPECT_LE(across, 2) << name;
        EXPECT_LE(down, 2) << name;
        // Frames are solid in the middle and rounded off at the corners.
        EXPECT_GT(image.Pixel(image.width / 2, image.height / 2).a, 0.6f) << name;
        EXPECT_LT(image.Pixel(0, 0).a, 0.1f) << name;
    }

    // The loop above judges only the files it happens to find, so these lookups make sure that the
    // expected ones were among them. Each button colour needs a resting and a pressed image.
    for (const char* colour : {"green", "blue", "red", "grey"}) {
        EXPECT_TRUE(names.count(std::string("button_") + colour)) << colour;
        EXPECT_TRUE(names.count(std::string("button_") + colour + "_pressed")) << colour;
    }
    for (const char* fill : {"red", "green", "gold"})
        EXPECT_TRUE(names.count(std::string("bar_fill_") + fill)) << fill;
    for (const char* other : {"panel_light", "panel_dark", "round_white", "round_white_pressed", "round_dark",
                              "bar_back", "slider_track", "slider_fill", "slider_knob", "badge"})
        EXPECT_TRUE(names.count(other)) << other;
}

// Icons are 128 px white glyphs over a faint dark outline on a clear background, so a tint colours them.
TEST(UiSkin, IconsAreWhiteGlyphsOnClear) {
    // Icons are opened by name, so a missing one fails here even though the folder scan would not
    // notice it.
    const char* icons[] = {"pause",       "play",  "home",          "menu", "restart", "video_ad", "sound_on",
                           "sound_off",   "heart", "coin",          "star", "skull",   "trophy",   "settings",
                           "sensitivity", "back",  "crosshair_dot", "lock", "check",   "close"};
    for (const char* icon : icons) {
        const std::string name = std::string("icon_") + icon;
        const auto sprite = nlohmann::json::parse(ReadText(kAssets / "ui/skin" / (name + ".sprite.json")));
        const auto image = Engine::Render::LoadImageFile(kAssets / sprite.at("texture").get<std::string>());
        ASSERT_EQ(image.width, 128) << name;
        ASSERT_EQ(image.height, 128) << name;
        int white = 0, outline = 0, coloured = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                const auto p = image.Pixel(x, y);
                // Counts pixels that are opaque and white in all channels. Tinting multiplies
                // colours, so white takes on the tint exactly.
                if (p.a > 0.99f && p.r > 0.99f && p.g > 0.99f && p.b > 0.99f) ++white;
                // The outline is recognised by being dark and about half transparent. The alpha
                // band keeps out both the clear background and the solid glyph.
                if (p.a > 0.3f && p.a < 0.7f && p.r < 0.2f) ++outline;
                // Nothing but white and the dark outline: tinting stays one colour.
                if (p.a > 0.5f && (std::abs(p.r - p.g) > 0.05f || std::abs(p.g - p.b) > 0.2f)) ++coloured;
            }
        // 128 * 128 / 20 is 819 in whole numbers, so the glyph must fill about a twentieth of the
        // image.
        EXPECT_GT(white, 128 * 128 / 20) << name;
        EXPECT_GT(outline, 100) << name;
        // A single stray pixel fails. Blue may differ from green by up to 0.2, while red and green
        // must agree within 0.05, so a slightly bluish dark outline still passes.
        EXPECT_EQ(coloured, 0) << name;
        // The size was asserted to be 128, so 127 is the last valid index. Clear corners show that
        // the background is transparent and not a filled square.
        for (const auto& [x, y] : {std::pair{0, 0}, {127, 0}, {0, 127}, {127, 127}})
            EXPECT_LT(image.Pixel(x, y).a, 0.05f) << name;
    }
}

}  // namespace
