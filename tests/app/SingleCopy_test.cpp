// One running copy of the game per data folder: a second start is refused before any window, with a clear
// line and its own exit code; a killed first copy leaves the folder free.
#include "GameFixture.h"
#include "app/Boot.h"
#include "engine/core/Log.h"
#include "engine/settings/Settings.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

using namespace GameTest;

namespace {

// Starts the game twice on one data folder, first inside this process through Boot and then as
// real child processes. In both cases the first copy must hold the folder before the second tries,
// and the second must fail with a message. The folder must be free again once the first has ended,
// whether it was shut down in order or killed.
Game::BootOptions Options(const TempFolder& data) {
    return {
        .assets = GAME_SOURCE_ASSETS, .dataDir = data.Path(), .fixedClock = true, .openFirstScene = false};
}

// A file that does not exist yet reads as empty text, so a caller can poll for it.
std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(SingleCopy, ASecondBootOnTheSameFolderIsRefusedUntilTheFirstEnds) {
    TempFolder data;
    TempFolder other;
    {
        // Holds the folder until the end of this block. The boot after the block succeeds only
        // because this one has been destroyed by then.
        Game::Booted first = Game::Boot(Options(data));
        ASSERT_TRUE(first.ok);
        // Starts after the first boot, so the single error counted below belongs to the second.
        Engine::Log::Capture capture;
        Game::Booted second = Game::Boot(Options(data));
        EXPECT_FALSE(second.ok);
        EXPECT_TRUE(second.alreadyRunning);
        EXPECT_EQ(second.world, nullptr) << "nothing is started";
        EXPECT_EQ(capture.Count(Engine::Log::Level::Error), 1u);
        EXPECT_TRUE(capture.Contains(Engine::Log::Level::Error, "already running"));
        EXPECT_TRUE(capture.Contains(Engine::Log::Level::Error, data.Path().string()));
        EXPECT_TRUE(Game::Boot(Options(other)).ok) << "another folder is another player";
    }
    Game::Booted again = Game::Boot(Options(data));
    EXPECT_TRUE(again.ok);
    again.world.reset();
    Engine::Settings::Use(nullptr);
}

TEST(SingleCopy, TheProgramRefusesASecondCopyAndStartsAfterTheFirstIsKilled) {
    TempFolder data;
    const std::string dataDir = data.Path().string();
    const pid_t first = ::fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        // Silences the child, whose output would otherwise mix with the test's. Its huge frame
        // count keeps it alive until it is killed.
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, 1);
        ::dup2(quiet, 2);
        ::execl(GAME_BINARY, GAME_BINARY, "--headless", "--fixed-clock", "--frames", "100000000",
                "--data-dir", dataDir.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // The first copy writes its process id into the lock file once it holds the folder.
    const auto lockFile = data.Path() / Engine::Settings::LockFileName;
    const std::string pid = std::to_string(first);
    // Waits up to 1000 times 20 ms, about 20 s, for the file to begin with the child's id. Without
    // the wait, the second copy could take the folder first.
    for (int i = 0; i < 1000 && ReadText(lockFile).rfind(pid, 0) != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(ReadText(lockFile).rfind(pid, 0), 0u) << "the first copy never took the folder";

    auto run = [&](const std::string& arguments) {
        const auto output = data.Path() / "second.txt";
        const std::string command = std::string(GAME_BINARY) + " --headless --fixed-clock --data-dir " +
                                    dataDir + " " + arguments + " > " + output.string() + " 2>&1";
        const int status = std::system(command.c_str());
        return std::make_pair(WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(output));
    };
    const auto [refusedCode, refusedOutput] = run("--frames 1");
    // 3 is kept apart from the codes of a failed step, 1, and a broken script, 2.
    EXPECT_EQ(refusedCode, 3);
    EXPECT_NE(refusedOutput.find("already running"), std::string::npos) << refusedOutput;
    EXPECT_NE(refusedOutput.find("process " + pid), std::string::npos) << refusedOutput;

    ::kill(first, SIGKILL);
    int status = 0;
    // Waiting makes sure that the process is really gone, and its hold on the folder with it,
    // before the next start.
    ASSERT_EQ(::waitpid(first, &status, 0), first);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the first copy ended before it was killed";
    const auto [code, output] = run("--frames 1");
    EXPECT_EQ(code, 0) << output;
}
