// The weapon sprites and sounds point at files that exist and have the size the assets claim.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace {

const std::filesystem::path kAssets = GAME_SOURCE_ASSETS;

// Binary mode keeps the bytes as stored, so the fixed offsets into images and sounds hold on every
// platform. A file that can't be opened gives an empty string, which the size checks or the JSON
// parser then turn into a failure.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each byte goes through uint8_t first, because a plain char may be signed and a value above 127
// would smear ones over the upper bits. The bytes 0, 0, 1, 0 give 256. The caller must make sure
// that four bytes exist from the given position.
std::uint32_t BigEndian(const std::string& bytes, size_t at) {
    return std::uint32_t(std::uint8_t(bytes[at])) << 24 | std::uint32_t(std::uint8_t(bytes[at + 1])) << 16 |
           std::uint32_t(std::uint8_t(bytes[at + 2])) << 8 | std::uint32_t(std::uint8_t(bytes[at + 3]));
}

TEST(WeaponSprites, EachNamesAnRgbaImageOfItsSize) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kAssets / "ui/weapons")) {
        if (entry.path().string().find(".sprite.json") == std::string::npos) continue;
        ++count;
        const auto sprite = nlohmann::json::parse(ReadText(entry.path()));
        EXPECT_EQ(sprite.at("type"), "Engine::UI::Sprite");
        const std::string png = ReadText(kAssets / sprite.at("texture").get<std::string>());
        // Needed before the reads below, the furthest of which is byte 25. A PNG keeps its width
        // at byte 16, its height at 20 and its colour type at 25.
        ASSERT_GT(png.size(), 26u) << entry.path();
        EXPECT_EQ(png.substr(1, 3), "PNG") << entry.path();
        EXPECT_EQ(BigEndian(png, 16), sprite.at("rect")[2].get<std::uint32_t>()) << entry.path();
        EXPECT_EQ(BigEndian(png, 20), sprite.at("rect")[3].get<std::uint32_t>()) << entry.path();
        EXPECT_EQ(png[25], 6) << entry.path() << ": not RGBA";
    }
    // Seven weapon silhouettes, the crosshair, the hit marker and eight button glyphs.
    EXPECT_EQ(count, 17);
    // The silhouettes share one size, so the interface can swap one weapon for another without
    // changing the layout.
    for (const char* kind : {"Pistol", "Rifle", "Shotgun", "Sniper", "Launcher", "Knife", "Grenade"}) {
        const std::string png = ReadText(kAssets / "ui/weapons" / (std::string(kind) + ".png"));
        ASSERT_GT(png.size(), 26u) << kind;
        EXPECT_EQ(BigEndian(png, 16), 256u) << kind;
        EXPECT_EQ(BigEndian(png, 20), 128u) << kind;
    }
}

TEST(WeaponSounds, EachAssetReachesAWaveFile) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kAssets / "audio/weapons")) {
        const std::string name = entry.path().filename().string();
        // The suffix is 11 characters long. The length is tested first, since subtracting 11 from
        // a shorter size would wrap around and make substr throw.
        if (name.size() < 11 || name.substr(name.size() - 11) != ".asset.json") continue;
        ++count;
        const auto asset = nlohmann::json::parse(ReadText(entry.path()));
        // Follows the chain from asset to clip description to wave file, each path relative to the
        // assets folder. A missing key makes at() throw, which fails the test.
        const auto clip = nlohmann::json::parse(ReadText(kAssets / asset.at("_clip").get<std::string>()));
        const std::string wav = ReadText(kAssets / clip.at("file").get<std::string>());
        ASSERT_GT(wav.size(), 44u) << name;
        EXPECT_EQ(wav.substr(0, 4), "RIFF") << name;
        EXPECT_EQ(wav.substr(8, 4), "WAVE") << name;
        // A plain wave header takes 44 bytes, so at least 201 more must follow it.
        EXPECT_GT(wav.size(), 44u + 200u) << name << ": next to no sound";
    }
    EXPECT_EQ(count, 17);
}

}  // namespace
