/*
 * Builds the world that the widget tests share and gives them short ways to load a scene, reach
 * its objects and let time pass. SetUp installs tweens and the interface system, then fixes the
 * language and writes the localization table. A test calls Load first, since Object and Get search
 * the scene it stores. A failed lookup is recorded as a test failure and gives null.
 */
#pragma once
// A bare world for widget tests: tweens, an interface system, a small localization table, and helpers to
// reach the authored objects.
#include "GameFixture.h"

#include "engine/core/SystemLanguage.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UiSystem.h"
#include "services/Localization.h"

#include <string>

namespace GameTest {

class WidgetFixture : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        Engine::Tween::Install(*_world);
        _ui = &_world->AddSystem<Engine::UI::UiSystem>(
            Engine::UI::UiOptions{.screenWidth = 400, .screenHeight = 200});
        // Pins the language, so the expected English texts do not depend on the machine that runs
        // the tests.
        Engine::SystemLanguage::Override(Engine::SystemLanguage::English);
        LocalizationManager::ResetForTests();
        _assets.Write(LocalizationManager::ResourcePath, R"({"LocalizationItems": [
            {"Name": "score", "EnText": "Score", "RuText": "Счёт"},
            {"Name": "points", "EnText": "points", "RuText": "очков"},
            {"Name": "key_space", "EnText": "Space", "RuText": "Пробел"}]})");
    }
    void TearDown() override {
        // The language override and the localization manager are not part of the world, so they
        // are reset here; a test that chose Russian must not affect the next one.
        Engine::SystemLanguage::Override(-1);
        LocalizationManager::ResetForTests();
        WorldFixture::TearDown();
    }

    Engine::GameObject* Object(const std::string& path) const {
        Engine::GameObject* o = _scene ? _scene->Find(path) : nullptr;
        EXPECT_NE(o, nullptr) << "no object " << path;
        return o;
    }
    template <class T>
    T* Get(const std::string& path) const {
        Engine::GameObject* o = Object(path);
        // A missing object also ends here as null, so a wrong path records two failures, one from
        // Object and one below.
        T* b = o ? o->GetBehaviour<T>() : nullptr;
        EXPECT_NE(b, nullptr) << "no behaviour on " << path;
        return b;
    }
    void Load(const std::string& json) {
        _scene = LoadScene("Widgets", json);
        // A failed assertion leaves only this function; the calling test goes on.
        ASSERT_NE(_scene, nullptr);
    }
    /// Frames of 1/60 s covering `seconds` (of real time; scaled time too unless paused).
    void RunSeconds(float seconds) { _world->RunFrames(static_cast<int>(seconds * 60.0f + 0.5f)); }

    Engine::Scene* _scene = nullptr;
    Engine::UI::UiSystem* _ui = nullptr;
};

}  // namespace GameTest
