// Scripted headless runs: the parser's errors, a failing step's exit code, and the real program end to end.
#include "app/Script.h"
#include "GameFixture.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

using namespace GameTest;

TEST(ScriptParse, RejectsUnknownCommandsAndWrongArgumentCountsNamingTheLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"frames 2\njump 3\n", "line 2: unknown command \"jump\""},
        {"# comment\nclick\n", "line 2: \"click\" takes 1 argument(s)"},
        {"until scene\n", "line 1: \"until\" takes 3 argument(s)"},
    };
    for (const Case& c : cases) {
        std::vector<Game::ScriptStep> steps;
        std::string error;
        EXPECT_FALSE(Game::ScriptRunner::Parse(c.text, steps, error));
        EXPECT_EQ(error, c.error);
    }
    std::vector<Game::ScriptStep> steps;
    std::string error;
    EXPECT_TRUE(Game::ScriptRunner::Parse("wait 1 # a second\n\nstate\n", steps, error));
    EXPECT_EQ(steps.size(), 2u);
}

TEST(ScriptParse, RefusesWaitsWithoutABoundAsABrokenScript) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"frames 1e10\n", "line 1: \"frames\" takes a whole number from 0 to 36000, not \"1e10\""},
        {"frames -1\n", "line 1: \"frames\" takes a whole number from 0 to 36000, not \"-1\""},
        {"frames 2.5\n", "line 1: \"frames\" takes a whole number"},
        {"frames 36001\n", "line 1: \"frames\" takes a whole number"},
        {"frames 99999999999999999999\n", "line 1: \"frames\" takes a whole number"},
        {"state\nwait 1e10\n", "line 2: \"wait\" takes seconds from 0 to 600, not \"1e10\""},
        {"wait -1\n", "line 1: \"wait\" takes seconds from 0 to 600"},
        {"wait nan\n", "line 1: \"wait\" takes seconds"},
        {"wait inf\n", "line 1: \"wait\" takes seconds"},
        {"wait 2s\n", "line 1: \"wait\" takes seconds"},
        {"until scene Arena 1e9\n", "line 1: \"until\" gives up after seconds from 0 to 600, not \"1e9\""},
        {"until panel GamePanel -5\n", "line 1: \"until\" gives up after seconds"},
        {"until tower Arena 5\n", "line 1: \"until\" takes \"scene\" or \"panel\""},
        {"expect timescale fast\n", "line 1: \"expect timescale\" takes a number, not \"fast\""},
    };
    for (const Case& c : cases) {
        std::vector<Game::ScriptStep> steps;
        std::string error;
        EXPECT_FALSE(Game::ScriptRunner::Parse(c.text, steps, error)) << c.text;
        EXPECT_EQ(error.find(c.error), 0u) << c.text << error;
    }
    std::vector<Game::ScriptStep> steps;
    std::string error;
    ASSERT_TRUE(Game::ScriptRunner::Parse("frames 36000\nwait 600\nuntil scene Arena\nuntil panel P 0.5\n",
                                          steps, error))
        << error;
    EXPECT_EQ(steps[0].number, 36000);
    EXPECT_EQ(steps[1].number, 600);
    EXPECT_EQ(steps[2].number, Game::kDefaultUntilSeconds)
        << "until without a time gives up after the default";
    EXPECT_EQ(steps[3].number, 0.5);
}

class ScriptRunTest : public GameFixture {};

TEST_F(ScriptRunTest, AFailingStepStopsTheRunAndNamesItsLine) {
    std::vector<Game::ScriptStep> steps;
    std::string error;
    ASSERT_TRUE(Game::ScriptRunner::Parse("until panel MenuPanel 5\nclick LevelsPanel/ArenaButton\nstate\n",
                                          steps, error));
    std::ostringstream out;
    Game::ScriptRunner runner(World(), out);
    const Game::ScriptResult r = runner.Run(steps);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failedLine, 2);
    EXPECT_NE(r.message.find("not active"), std::string::npos) << r.message;
    EXPECT_NE(out.str().find("open panels: MenuPanel"), std::string::npos) << "prints the state on failure";
}

TEST(GameProgram, HeadlessMenuFlowScriptPassesAndABrokenExpectationFails) {
    TempFolder data;
    auto run = [&](const std::string& script) {
        const std::string cmd = std::string(GAME_BINARY) + " --headless --fixed-clock --data-dir " +
                                data.Path().string() + " --script " + script + " > " +
                                (data.Path() / "out.txt").string() + " 2>&1";
        const int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(run(std::string(GAME_SOURCE_ASSETS) + "/scripts/menu_flow.txt"), 0);
    data.Write("bad.txt", "until panel MenuPanel 5\nexpect scene Arena\n");
    EXPECT_EQ(run((data.Path() / "bad.txt").string()), 1);
    data.Write("syntax.txt", "fly away\n");
    EXPECT_EQ(run((data.Path() / "syntax.txt").string()), 2);
}

TEST(GameProgram, AQuitSignalEndsAScriptedRunAtOnceWithItsOwnExitCode) {
    TempFolder data;
    data.Write("long.txt", "until panel MenuPanel 5\nwait 600\n");
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        // A file of its own per run: the parent must not see the previous run's progress.
        const std::string out = (data.Path() / ("out" + std::to_string(signal) + ".txt")).string();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::freopen(out.c_str(), "w", stdout);
            std::freopen(out.c_str(), "a", stderr);
            const std::string dataDir = data.Path().string();
            const std::string script = (data.Path() / "long.txt").string();
            execl(GAME_BINARY, GAME_BINARY, "--headless", "--fixed-clock", "--data-dir", dataDir.c_str(),
                  "--script", script.c_str(), static_cast<char*>(nullptr));
            _exit(99);
        }
        auto output = [&] {
            std::ifstream in(out);
            std::stringstream text;
            text << in.rdbuf();
            return text.str();
        };
        // Signal once the long wait has begun; then the run must end within a few frames, not 600 s.
        const auto start = std::chrono::steady_clock::now();
        while (output().find("> wait 600") == std::string::npos &&
               std::chrono::steady_clock::now() - start < std::chrono::seconds(120))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_NE(output().find("> wait 600"), std::string::npos) << output();
        kill(child, signal);
        int status = 0;
        const auto signalled = std::chrono::steady_clock::now();
        while (waitpid(child, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() - signalled > std::chrono::seconds(30)) {
                kill(child, SIGKILL);
                waitpid(child, &status, 0);
                FAIL() << "the run went on after the signal\n" << output();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_TRUE(WIFEXITED(status)) << "ended by its own handler, not killed by the signal";
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
        EXPECT_NE(output().find("STOPPED at line 2: stopped by signal " + std::to_string(signal)),
                  std::string::npos)
            << output();
    }
}

TEST(GameProgram, AnUnboundedWaitIsABrokenScript) {
    TempFolder data;
    data.Write("forever.txt", "frames 1e10\n");
    const std::string cmd = std::string(GAME_BINARY) + " --headless --fixed-clock --data-dir " +
                            data.Path().string() + " --script " + (data.Path() / "forever.txt").string() +
                            " > " + (data.Path() / "out.txt").string() + " 2>&1";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    std::ifstream in(data.Path() / "out.txt");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("forever.txt: line 1: \"frames\" takes a whole number"), std::string::npos)
        << text.str();
}
