// The NPC views: the fighter's animator booleans and attacks on the generated controller, the flat monster's
// fall and sounds, and the toilet's burst at death.
#include "GameFixture.h"
#include "audio/AudioPlayer3D.h"
#include "engine/animation/behaviours/Animator.h"
#include "engine/animation/behaviours/AnimatorWorld.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tween.h"
#include "npc/views/FighterView.h"
#include "npc/views/NextbotView.h"
#include "npc/views/ToiletView.h"

#include <fstream>
#include <set>
#include <sstream>
#include <string>

using namespace GameTest;

// Builds small scenes from inline JSON, calls the view behaviours directly and steps the world by
// whole frames to see what followed. The fighter tests run the game's own controller against ten
// made-up half-second clips, so the state names are the game's while the timings are known. SetUp
// leaves the view and its animator in two fields; a test calls the view, reads the animator's
// parameters at once and its state some frames later. The monster tests share just a world with
// tweens installed and load their own scenes.
class FighterViewTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        Engine::Animation::AnimatorWorld::Install(*_world);
        std::ifstream file(std::string(GAME_SOURCE_ASSETS) + "/npc/fighters/Fighter.controller.json");
        std::stringstream controller;
        controller << file.rdbuf();
        _assets.Write("npc/fighters/Fighter.controller.json", controller.str());
        std::string clips;
        for (const std::string name : {"Idle", "Run", "CombatIdle", "Death", "Attack0", "Attack1", "Attack2",
                                       "Attack3", "Attack4", "Attack5"}) {
            // The stances repeat until something else is asked for; death and the six swings play
            // once, which gives an attack an end to return from.
            const bool loop = name == "Idle" || name == "Run" || name == "CombatIdle";
            // Both position keys hold the same value, so a clip contributes its length and loop
            // flag but no motion. The bone name has to match the "hip" entry in the scene below.
            _assets.Write(
                "anim/" + name + ".clip.json",
                R"({"name": ")" + name + R"(", "length": 0.5, "loop": )" + (loop ? "true" : "false") + R"(,
                "bones": [{"bone": "hip", "position": {"keys": [[0, 0, 1, 0], [0.5, 0, 1, 0]]}}]})");
            clips += std::string(clips.empty() ? "" : ", ") + "\"anim/" + name + ".clip.json\"";
        }
        // The animator sits on the Model child, not beside the view, so the view has to look below
        // its own object to find it.
        Engine::Scene* s = LoadScene("Fighter", R"({"objects": [{"name": "Fighter", "behaviours": [
            {"type": "MyNpc::FighterView"}], "children": [{"name": "Model", "behaviours": [
              {"type": "Engine::Animation::Animator", "controller": "npc/fighters/Fighter.controller.json",
               "clips": [)" + clips + R"(], "bones": [{"name": "hip", "path": "Hip"}]}],
             "children": [{"name": "Hip"}]}]}]})");
        ASSERT_NE(s, nullptr);
        view = s->Find("Fighter")->GetBehaviour<MyNpc::FighterView>();
        anim = view->Anim();
        ASSERT_NE(anim, nullptr) << "found on a child";
        _world->Frame();
    }
    // Joins the names of the booleans that are on, in a fixed order. Comparing with "Move"
    // therefore also proves the other three off; two at once would read "Idle,Move".
    std::string On() {
        std::string on;
        for (const char* name : {"Idle", "Move", "CombatIdle", "Death"})
            if (anim->GetBool(name)) on += std::string(on.empty() ? "" : ",") + name;
        return on;
    }
    MyNpc::FighterView* view = nullptr;
    Engine::Animation::Animator* anim = nullptr;
};

TEST_F(FighterViewTest, OneStanceBooleanAtATimeAndTheStateFollows) {
    struct Case {
        void (MyNpc::FighterView::*call)();
        const char* on;
        const char* state;
    };
    const Case cases[] = {{&MyNpc::FighterView::Move, "Move", "Move"},
                          {&MyNpc::FighterView::CombatIdle, "CombatIdle", "CombatIdle"},
                          {&MyNpc::FighterView::Idle, "Idle", "Idle"},
                          {&MyNpc::FighterView::Die, "Death", "Death"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.on);
        (view->*c.call)();
        // The booleans change within the call itself, so they are checked before any frame; the
        // state needs frames to follow them.
        EXPECT_EQ(On(), c.on);
        _world->RunFrames(20);
        EXPECT_EQ(anim->CurrentStateName(), c.state);
    }
}

TEST_F(FighterViewTest, AnAttackClearsEveryStanceAndPlaysOneOfSixSwingsToItsEnd) {
    std::set<int> picked;
    // Forty rounds give all six swings ample chance to turn up: with even, independent picks a
    // given one would be missing with probability (5/6)^40, about 0.07%.
    for (int i = 0; i < 40; ++i) {
        view->CombatIdle();
        _world->RunFrames(12);
        view->Attack();
        EXPECT_EQ(On(), "") << "idle, move and combat idle all off while the swing plays";
        // Read straight after the attack, because the id names the state expected in the checks
        // below.
        const int id = anim->GetInt("AttackID");
        ASSERT_GE(id, 0);
        ASSERT_LT(id, 6);
        picked.insert(id);
        // The fighter takes its stance again in the same frame; the swing is not cut short by it.
        view->CombatIdle();
        _world->RunFrames(8);  // past the cross-fade into the swing
        EXPECT_EQ(anim->CurrentStateName(), "Attack" + std::to_string(id));
        _world->RunFrames(12);
        EXPECT_EQ(anim->CurrentStateName(), "Attack" + std::to_string(id)) << "mid-swing";
        // At 60 frames a second the checks fall about 0.13 s, 0.33 s and 0.83 s after the attack.
        // The clip lasts 0.5 s, so the first two land inside the swing and the last one after it,
        // back in the stance requested meanwhile.
        _world->RunFrames(30);
        EXPECT_EQ(anim->CurrentStateName(), "CombatIdle");
    }
    EXPECT_EQ(picked.size(), 6u);
}

class MonsterViewsTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        Engine::Tween::Install(*_world);
    }
};

TEST_F(MonsterViewsTest, TheFlatMonsterFallsBackOverItsDeathTime) {
    Engine::Scene* s = LoadScene("Bot", R"({"objects": [{"name": "Bot", "behaviours": [
        {"type": "MyNpc::NextbotView", "_view": "image", "_deathAnimationTime": 0.5}],
      "children": [{"id": "image", "name": "Image", "rotation": [0, 30, 0]}]}]})");
    ASSERT_NE(s, nullptr);
    auto* view = s->Find("Bot")->GetBehaviour<MyNpc::NextbotView>();
    view->Idle();
    view->Move();
    view->Attack();  // no players: nothing to play, nothing breaks
    view->Die();
    // The fall takes 0.5 s, which is 30 frames; one more makes sure the tween has reached its end.
    _world->RunFrames(31);
    const Engine::Vector3 euler = s->Find("Bot/Image")->GetTransform().LocalEulerAngles();
    // Lying on its back is a pitch of -90 degrees, read back as 270. The authored yaw of 30 must
    // also be gone by then.
    EXPECT_NEAR(euler.x, 270, 0.01f);
    EXPECT_NEAR(Engine::Math::NormalizeAngle(euler.y), 0, 0.01f);
}

TEST_F(MonsterViewsTest, TheToiletBurstsIntoDebrisAndTheWholeNpcGoesAtOnce) {
    _assets.Write("fx/boom.template.json", R"({"root": {"name": "Boom"}})");
    _assets.Write("npc/debris.template.json", R"({"root": {"name": "Debris"}})");
    Engine::Scene* s = LoadScene("Toilet", R"({"objects": [
      {"name": "Toilet", "position": [4, 0, 2], "behaviours": [
        {"type": "MyNpc::ToiletView", "_view": "seat", "explosionFX": "fx/boom.template.json",
         "toiletCrashed": "npc/debris.template.json", "_disableOnDeathList": ["label"]}],
       "children": [{"id": "seat", "name": "Seat", "position": [0, 1, 0]}]},
      {"id": "label", "name": "Label"}]})");
    ASSERT_NE(s, nullptr);
    // A Ref turns false once its object is destroyed, which a raw pointer could not show.
    Engine::Ref<Engine::GameObject> toilet = s->Find("Toilet");
    toilet->GetBehaviour<MyNpc::ToiletView>()->Die();
    // The label is a separate root object, so it outlives the toilet and can still be looked up.
    // It goes off during Die, before any frame has run.
    EXPECT_FALSE(s->Find("Label")->ActiveSelf());
    _world->Frame();
    EXPECT_FALSE(toilet) << "removed at the end of the frame";
    Engine::GameObject* boom = _world->ActiveScene()->Find("Boom");
    Engine::GameObject* debris = _world->ActiveScene()->Find("Debris");
    ASSERT_NE(boom, nullptr);
    ASSERT_NE(debris, nullptr);
    // The seat's local (0, 1, 0) under a toilet at (4, 0, 2) gives (4, 1, 2), so the effects use
    // the view's position and not the root's.
    EXPECT_EQ(boom->GetTransform().Position(), Engine::Vector3(4, 1, 2)) << "where the seat was";
    EXPECT_EQ(debris->GetTransform().Position(), Engine::Vector3(4, 1, 2));
}
