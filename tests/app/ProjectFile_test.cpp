// The project file: a broken one is refused whole with the place named, and the program then exits with
// that error instead of crashing.
#include "app/ProjectFile.h"
#include "GameFixture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace GameTest;

// Checks the project file at two levels. The first test hands JSON text straight to the reader and
// compares its errors and its parsed result. The second writes broken files to disk, starts the
// real program on them and looks at its exit code and printed output.
TEST(ProjectFileTest, BrokenProjectFilesAreRefusedNamingThePlace) {
    struct Case {
        const char* text;
        const char* error;
    };
    // The layer keys cover both ends and the form: 32 and 0 are refused and so is 3x, while the
    // good file further down uses 3.
    const Case cases[] = {
        {R"({"scenes": [1]})", "project.json: scenes[0]: expected a scene name"},
        {R"({"scenes": ["Menu", null]})", "project.json: scenes[1]: expected a scene name"},
        {R"({"scenes": [""]})", "project.json: scenes[0]: expected a scene name"},
        {R"({"scenes": []})", "project.json: scenes: expected a list of scene names"},
        {R"({"scenes": "Menu"})", "project.json: scenes: expected a list of scene names"},
        {R"({"layers": {}})", "project.json: (top): expected {\"scenes\": [names...]}"},
        {R"(["Menu"])", "project.json: (top): expected {\"scenes\": [names...]}"},
        {R"({"scenes": ["Menu"], "layers": {"32": "Far"}})",
         "project.json: layers.32: expected a layer number"},
        {R"({"scenes": ["Menu"], "layers": {"0": "Default"}})", "project.json: layers.0: expected a layer"},
        {R"({"scenes": ["Menu"], "layers": {"3x": "Odd"}})", "project.json: layers.3x: expected a layer"},
        {R"({"scenes": ["Menu"], "layers": {"3": 3}})", "project.json: layers.3: expected a layer number"},
        {R"({"scenes": ["Menu"], "layers": []})", "project.json: layers: expected an object"},
        {R"({"scenes": ["Menu"], "scene": []})", "project.json: (top): unknown key \"scene\""},
        {R"({"scenes": ["Menu")", "project.json: (top): not valid JSON"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Game::ReadProjectFile(c.text, "project.json", error)) << c.text;
        // Position 0 means the message must begin with the expected text, while anything may
        // follow it. "expected a layer" therefore also matches a longer message such as "expected
        // a layer number".
        EXPECT_EQ(error.find(c.error), 0u) << c.text << "\n" << error;
    }
    std::string error;
    const auto good = Game::ReadProjectFile(
        R"({"scenes": ["Menu", "Arena"], "layers": {"3": "Interactable"}})", "project.json", error);
    ASSERT_TRUE(good) << error;
    EXPECT_EQ(good->scenes, (std::vector<std::string>{"Menu", "Arena"}));
    // The key is text in the JSON but comes back as a number: "3" becomes the pair of 3 and
    // "Interactable".
    EXPECT_EQ(good->layers, (std::vector<std::pair<int, std::string>>{{3, "Interactable"}}));
}

TEST(GameProgram, ABrokenProjectFileEndsTheProgramWithItsErrorInsteadOfACrash) {
    TempFolder dir;
    auto run = [&](const std::string& project) {
        dir.Write("assets/project.json", project);
        // Both output streams go to out.txt, which each run overwrites, so output() shows the
        // latest run only.
        const std::string cmd = std::string(GAME_BINARY) + " --headless --fixed-clock --frames 2 --assets " +
                                (dir.Path() / "assets").string() + " --data-dir " +
                                (dir.Path() / "data").string() + " > " + (dir.Path() / "out.txt").string() +
                                " 2>&1";
        const int status = std::system(cmd.c_str());
        // A program ended by a signal has no exit code and gives -1, which keeps a crash apart
        // from the orderly failure code 1.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    auto output = [&] {
        std::ifstream in(dir.Path() / "out.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    for (const char* project : {R"({"scenes": [1]})", R"({"scenes": []})", R"({"scenes": {"a": 1}})"}) {
        EXPECT_EQ(run(project), 1) << project << "\n" << output();
        EXPECT_NE(output().find("The game cannot start: project.json: scenes"), std::string::npos)
            << output();
    }
}
