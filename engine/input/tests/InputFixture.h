#pragma once
// A world with an input system and a recorder of action phases, shared by the input tests.
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/testing/CallRecorder.h"
#include "engine/testing/WorldFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace InputTesting {

using namespace Engine;
using namespace Engine::Input;

/// Records "started", "performed", "canceled" calls of one action, tagged with the update they ran in.
struct PhaseLog {
    Engine::Testing::CallRecorder calls;
    void Attach(Action& action, InputSystem& input) {
        auto add = [this, &input](const char* what) {
            return [this, &input, what](const ActionContext&) {
                calls.Record(std::string(what) + "@" + std::to_string(input.UpdateCount()));
            };
        };
        action.Started.Subscribe(add("started"));
        action.Performed.Subscribe(add("performed"));
        action.Canceled.Subscribe(add("canceled"));
    }
};

class InputTest : public Engine::Testing::WorldFixture {
protected:
    InputSystem& input = _world->AddSystem<InputSystem>(InputSettings{.openGamepads = false});

    Action& AddAction(ActionDesc desc, const std::string& map = "Player") {
        ActionMap* m = input.FindMap(map);
        if (!m) m = input.AddMap({.name = map});
        Action* a = m->AddAction(desc);
        EXPECT_NE(a, nullptr);
        return *a;
    }
};

}  // namespace InputTesting
