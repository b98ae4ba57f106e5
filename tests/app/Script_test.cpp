// Scripted headless runs: the parser's errors, a failing step's exit code, and the real program end to end.
#include "app/Script.h"
#include "GameFixture.h"

#include <cstdio>
#include <sstream>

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
