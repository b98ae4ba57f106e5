// The windowed program on this machine's own sound setup (no driver forced): whether or not there is a sound
// card, the sound libraries print nothing of their own, and a missing card costs one clear warning.
#include "GameFixture.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using namespace GameTest;

TEST(SoundLibraryOutput, AWindowedStartPrintsAtMostOneClearSoundWarningAndNothingFromTheLibraries) {
    TempFolder data;
    // The GL driver keeps some memory until the process ends; the leak checker is off for this child only.
    const std::string command =
        "env -u ALSOFT_DRIVERS -u ALSOFT_LOGLEVEL SDL_VIDEODRIVER=offscreen "
        "ASAN_OPTIONS=detect_leaks=0 " +
        std::string(GAME_BINARY) + " --fixed-clock --frames 3 --data-dir " + data.Path().string() + " > " +
        (data.Path() / "out.txt").string() + " 2> " + (data.Path() / "err.txt").string();
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the windowed game did not run";

    std::ifstream err(data.Path() / "err.txt");
    std::vector<std::string> soundLines;
    for (std::string line; std::getline(err, line);) {
        EXPECT_FALSE(line.starts_with("ALSA lib")) << line;
        EXPECT_FALSE(line.starts_with("AL lib")) << line;
        if (line.find("Audio") != std::string::npos) soundLines.push_back(line);
    }
    ASSERT_LE(soundLines.size(), 1u);
    if (!soundLines.empty()) {
        EXPECT_NE(soundLines[0].find("the game runs without sound"), std::string::npos) << soundLines[0];
        EXPECT_EQ(soundLines[0].find("out of memory"), std::string::npos) << soundLines[0];
    }
}
