/*
 * Checks how values written to virtual controls reach actions, and that other paths are refused.
 * In the first test a behaviour writes from OnFrame, after that frame's input update has run, so
 * the action changes one frame later. The other tests write between calls to Frame(), so the very
 * next update already picks the value up. A control that gets no new write keeps its value, which
 * several expectations rely on.
 */
#include "engine/core/GameObject.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/Time.h"
#include "engine/input/tests/InputFixture.h"

using namespace InputTesting;

namespace {

// An on-screen stick: writes its value every frame, from OnFrame, as the UI would.
class FakeScreenStick : public Behaviour {
    ENGINE_BEHAVIOUR(FakeScreenStick, Behaviour)
public:
    VirtualControl control;
    std::vector<Vector2> valuesByFrame;  // value written in frame i (1-based frame count)
    void OnFrame() override {
        const auto frame = static_cast<size_t>(Time::FrameCount());
        // Frames beyond the end of the list write nothing; with four entries, that is frame 4
        // onward. An input system must exist by the time this runs.
        if (frame < valuesByFrame.size()) InputSystem::Find()->WriteVirtual(control, valuesByFrame[frame]);
    }
};

// Reads the action in OnFrame of each frame.
class MoveReader : public Behaviour {
    ENGINE_BEHAVIOUR(MoveReader, Behaviour)
public:
    Action* move = nullptr;
    std::vector<Vector2> seen;
    void OnFrame() override { seen.push_back(move->ReadValue<Vector2>()); }
};

}  // namespace

ENGINE_REGISTER(FakeScreenStick) {}
ENGINE_REGISTER(MoveReader) {}

TEST_F(InputTest, AVirtualControlWrittenInOneFrameReachesItsActionInTheNext) {
    Action& move = AddAction({.name = "Move",
                              .type = ValueType::Vector2,
                              .bindings = {BindingDesc::Control("<Touch>/leftStick"),
                                           BindingDesc::Vector2D("<Keyboard>/w", "<Keyboard>/s",
                                                                 "<Keyboard>/a", "<Keyboard>/d")}});
    _world->CreateScene("Test");
    auto* stick = GameObject::Create("Stick")->AddBehaviour<FakeScreenStick>();
    stick->control = input.FindVirtualControl("<Touch>/leftStick");
    ASSERT_TRUE(stick->control.IsValid());
    // Written in frames 2 and 3, then left alone (a device control keeps its last value).
    stick->valuesByFrame = {{0, 0}, {0, 0}, {0.6f, -0.8f}, {0.0f, 0.5f}};
    auto* reader = GameObject::Create("Reader")->AddBehaviour<MoveReader>();
    // Must be set before the first frame, since MoveReader::OnFrame dereferences it.
    reader->move = &move;

    _world->RunFrames(5);
    // One entry is added per frame from frame 1, so seen[i] belongs to frame i + 1: seen[2] is
    // read in frame 3 and shows what frame 2 wrote.
    ASSERT_EQ(reader->seen.size(), 5u);
    EXPECT_EQ(reader->seen[0], Vector2(0, 0));
    EXPECT_EQ(reader->seen[1], Vector2(0, 0)) << "frame 2 wrote it, but its input update already ran";
    EXPECT_EQ(reader->seen[2], Vector2(0.6f, -0.8f));
    EXPECT_EQ(reader->seen[3], Vector2(0.0f, 0.5f));
    EXPECT_EQ(reader->seen[4], Vector2(0.0f, 0.5f));
}

TEST_F(InputTest, VirtualComponentsAndButtonsBindLikeDeviceControls) {
    Action& turn = AddAction(
        {.name = "Turn", .type = ValueType::Axis, .bindings = {BindingDesc::Control("<Touch>/lookPad/x")}});
    Action& fire = AddAction({.name = "Fire", .bindings = {BindingDesc::Control("<Touch>/fireButton")}});
    PhaseLog log;
    log.Attach(fire, input);

    // The pad is written as a whole vector, while "Turn" is bound to its x component alone and so
    // reads -0.4.
    input.WriteVirtual("<Touch>/lookPad", Vector2{-0.4f, 0.9f});
    input.WriteVirtual("<touch>/FireButton", 1.0f);  // names compare without case
    _world->Frame();
    EXPECT_FLOAT_EQ(turn.ReadValue<float>(), -0.4f);
    EXPECT_TRUE(fire.IsPressed());
    // The fire adapter sends 0 then 1 on alternate frames: a press every other frame.
    input.WriteVirtual("<Touch>/fireButton", 0.0f);
    _world->Frame();
    input.WriteVirtual("<Touch>/fireButton", 1.0f);
    _world->Frame();
    // The number after @ is the frame. Writing 1, 0, 1 ahead of frames 1, 2, 3 gives a press, a
    // release and a new press, and each press reports started and performed in the same frame.
    EXPECT_TRUE(log.calls.Were({"started@1", "performed@1", "canceled@2", "started@3", "performed@3"}));
    EXPECT_EQ(input.ReadControl("<Touch>/lookPad"), Vector2(-0.4f, 0.9f));
}

TEST_F(InputTest, WritingANonVirtualPathIsRefusedAndLoggedOnce) {
    Log::Capture capture;
    EXPECT_FALSE(input.WriteVirtual("<Keyboard>/space", 1.0f));
    EXPECT_FALSE(input.WriteVirtual("<Keyboard>/space", 1.0f));
    EXPECT_FALSE(input.WriteVirtual("<Touch>/stick/x", 1.0f));
    EXPECT_FALSE(input.FindVirtualControl("no device").IsValid());
    // Five refused calls, three errors: the two writes to "<Keyboard>/space" share one, then
    // "<Touch>/stick/x" and "no device" add one each.
    EXPECT_EQ(capture.Count(Log::Level::Error), 3u);
    EXPECT_TRUE(capture.Contains("<Keyboard>/space"));
    _world->Frame();
    EXPECT_FALSE(input.KeyHeld(Key::Space));
}
