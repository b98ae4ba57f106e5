// The first-person character driven through the real input asset: fire rate, aiming, running, the input
// gate, equipping, reloads, grenades, the knife and the cameras' fields of view.
#include "CharacterFixture.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

#include <cmath>

using namespace CharacterTests;
using Engine::Input::Key;
using Engine::Input::MouseButton;

// An empty subclass: the tests take the scene, character, input and inventory from the fixture,
// and gtest builds a fresh fixture object for each of them.
class CharacterTest : public CharacterFixture {};

TEST_F(CharacterTest, SemiAutomaticFireWaitsStrictlyLongerThanItsShotInterval) {
    LoadRig();
    SwitchToPistol();  // 960 shots a minute: one shot per 4 frames of 1/64 s
    FakeWeapon* pistol = Pistol();
    TapMouse(MouseButton::Left);
    ASSERT_EQ(pistol->spreads.size(), 1u);
    EXPECT_EQ(character->GetShotsFired(), 0) << "the release resets the count";
    // If the first shot falls on frame 1, these are frames 2 to 4 and the next tap lands on frame
    // 5. The gap is then 4/64 = 0.0625 s, which equals 60 / 960 without rounding in binary, so the
    // boundary itself is tested.
    Frame(3);
    TapMouse(MouseButton::Left);  // exactly 4 frames after the shot
    EXPECT_EQ(pistol->spreads.size(), 1u) << "an interval of exactly 60 / rate is refused";
    // The refused tap must not restart the interval: this one comes 5 frames after the only shot,
    // and 5/64 s is more than 4/64 s.
    TapMouse(MouseButton::Left);
    EXPECT_EQ(pistol->spreads.size(), 2u) << "one frame later it fires";
    EXPECT_EQ(character->Arms()->CurrentStateName(Layer("Layer Overlay")), "Fire");
}

TEST_F(CharacterTest, AutomaticFireRepeatsWhileHeldAndAnEmptyGunClicks) {
    LoadRig();
    FakeWeapon* rifle = Rifle();
    // Since the interval must be exceeded, 4 frames become 5 between automatic shots. Three rounds
    // leave on frames 1, 6 and 11, so 20 held frames empty the gun and leave several more to pull
    // on nothing.
    rifle->rateOfFire = 960;
    rifle->current = 3;
    input->PressMouseButton(MouseButton::Left);
    Frame(20);
    EXPECT_EQ(rifle->current, 0) << "three rounds, then nothing";
    EXPECT_EQ(character->GetShotsFired(), 0) << "an empty automatic resets the count each frame";
    input->ReleaseMouseButton(MouseButton::Left);
    Frame();
    TapMouse(MouseButton::Left);
    // The dry click stamps the last shot time too, although no round leaves the gun.
    EXPECT_DOUBLE_EQ(character->LastShotTime(), Engine::Time::GameTime());
    Frame(4);  // past the cross-fade
    EXPECT_EQ(character->Arms()->CurrentStateName(Layer("Layer Overlay")), "Fire Empty");
}

TEST_F(CharacterTest, AimIsHeldOrToggledAsConfigured) {
    struct Case {
        const char* fields;
        bool afterTap, afterSecondTap;
    };
    // With holding, each release ends the aim, so both results are false. With the toggle, the
    // first press switches aiming on and its release leaves it on; the second press switches it
    // off.
    const Case cases[] = {{"", false, false}, {R"(, "holdToAim": false)", true, false}};
    for (const Case& c : cases) {
        LoadRig(c.fields);
        input->PressMouseButton(MouseButton::Right);
        Frame();
        EXPECT_TRUE(character->IsAiming()) << c.fields << " while held";
        input->ReleaseMouseButton(MouseButton::Right);
        Frame();
        EXPECT_EQ(character->IsAiming(), c.afterTap) << c.fields << " after release";
        TapMouse(MouseButton::Right);
        EXPECT_EQ(character->IsAiming(), c.afterSecondTap) << c.fields << " after another tap";
        // The next row loads the rig again with other fields, so this one is removed first and
        // given a frame to go.
        Engine::Destroy(scene->Find("Rig"));
        Frame();
    }
}

TEST_F(CharacterTest, AimingStartsAndStopsTheScopeAndScalesTheLook) {
    LoadRig();
    // The rifle is the weapon in hand after loading, so its scope is the one the character must
    // call.
    FakeScope* scope = Get<FakeScope>(scene, "Rig/Weapons/Rifle/Scope");
    input->PressMouseButton(MouseButton::Right);
    Frame();
    EXPECT_EQ(scope->aims, 1);
    input->MoveMouse({40, 0});
    Frame();
    // The mouse delta comes in as pixels (the asset's scale is 1), then the scope's 0.5 while aiming.
    EXPECT_NEAR(character->GetInputLook().x, 20.0f, 1e-4);
    input->ReleaseMouseButton(MouseButton::Right);
    Frame();
    EXPECT_EQ(scope->aimStops, 1);
}

TEST_F(CharacterTest, RunsOnlyForwardAndNotFullySideways) {
    struct Case {
        Key move;
        bool runs;
    };
    LoadRig();
    // Each direction is tried on its own with Shift, so D means a wholly sideways movement;
    // diagonals are not covered. Both keys go up and a frame passes before the next row, so no run
    // carries over into it.
    for (const Case& c : {Case{Key::W, true}, Case{Key::S, false}, Case{Key::D, false}}) {
        input->PressKey(Key::LeftShift);
        input->PressKey(c.move);
        Frame();
        EXPECT_EQ(character->IsRunning(), c.runs) << Engine::Input::KeyName(c.move);
        input->ReleaseKey(c.move);
        input->ReleaseKey(Key::LeftShift);
        Frame();
        EXPECT_FALSE(character->IsRunning());
    }
    input->PressKey(Key::LeftShift);
    Frame();
    EXPECT_FALSE(character->IsRunning()) << "standing still";
}

TEST_F(CharacterTest, WithTheInputGateOpenMoveAndLookReadZeroAndActionsDoNothing) {
    LoadRig();
    // W stays down until the end of the test. The last check therefore shows that the gate hides
    // held input and does not drop it: once the gate closes, W reads 1 again without a new press.
    input->PressKey(Key::W);
    Frame();
    EXPECT_FLOAT_EQ(character->GetInputMovement().y, 1.0f);
    // F2 toggles the character's own flag. The engine's cursor state is separate and is checked
    // further down.
    Tap(Key::F2);
    EXPECT_FALSE(character->IsCursorLocked());
    input->PressKey(Key::D);
    input->MoveMouse({30, 10});
    Frame();
    EXPECT_EQ(character->GetInputMovement(), Engine::Vector2(0, 0));
    EXPECT_EQ(character->GetInputLook(), Engine::Vector2(0, 0));
    TapMouse(MouseButton::Left);
    Tap(Key::R);
    EXPECT_TRUE(Rifle()->spreads.empty());
    EXPECT_EQ(Rifle()->reloads, 0);
    EXPECT_EQ(Engine::Cursor::GetLockState(), Engine::Cursor::LockState::None)
        << "the pointer is never locked";
    Tap(Key::F2);
    // D goes up first, so that only W counts in the reading below.
    input->ReleaseKey(Key::D);
    Frame();
    EXPECT_FLOAT_EQ(character->GetInputMovement().y, 1.0f);
}

TEST_F(CharacterTest, EquipWithShowWeaponUnholstersTheNewWeaponOnTheNextFrame) {
    LoadRig();
    // This only starts the swap: slot 0 stays equipped while the holstering lasts. ShowWeapon then
    // ends that wait, so one frame is enough for the routine to equip slot 1 and unholster, with
    // no animation event.
    character->EquipWeapon(1);
    EXPECT_TRUE(character->IsHolstering()) << "the routine holsters first";
    character->ShowWeapon();
    EXPECT_EQ(inventory->GetEquippedIndex(), 0) << "not yet";
    Frame();
    EXPECT_EQ(inventory->GetEquippedIndex(), 1);
    EXPECT_EQ(character->EquippedWeapon(), Pistol());
    EXPECT_FALSE(character->IsHolstered());
    EXPECT_EQ(character->Arms()->CurrentStateName(Layer("Layer Holster")), "Unholster");
}

TEST_F(CharacterTest, EquipAloneWaitsForTheHolsterAnimationToEnd) {
    LoadRig();
    character->EquipWeapon(1);
    // Ten frames change nothing, which shows that the swap waits for the event and not for a
    // length of time.
    Frame(10);
    EXPECT_EQ(inventory->GetEquippedIndex(), 0);
    // The weapon already counts as holstered while slot 0 is still the equipped one, so the two
    // must not be taken for the same state.
    EXPECT_TRUE(character->IsHolstered());
    character->AnimationEndedHolster();
    Frame();
    EXPECT_EQ(inventory->GetEquippedIndex(), 1);
    EXPECT_FALSE(character->IsHolstered());
}

TEST_F(CharacterTest, TheSwapKeyAndNumberKeysChangeWeaponUnlessBusy) {
    LoadRig();
    Tap(Key::Q);
    // The test calls the arms' event handler itself. Each swap here needs this call and then a
    // frame before the inventory changes.
    character->AnimationEndedHolster();
    Frame();
    EXPECT_EQ(inventory->GetEquippedIndex(), 1);
    // The pistol must be short of its total, because a full one refuses to reload and the hands
    // would stay free.
    Pistol()->current = 5;
    Tap(Key::R);  // reloading keeps the hands busy
    ASSERT_TRUE(character->IsReloading());
    Tap(Key::Digit1);
    // The event is sent although the swap should have been refused: a swap started by mistake
    // would now complete and show up as slot 0.
    character->AnimationEndedHolster();
    Frame();
    EXPECT_EQ(inventory->GetEquippedIndex(), 1) << "refused while reloading";
    character->AnimationEndedReload();
    Tap(Key::Digit1);
    character->AnimationEndedHolster();
    Frame();
    EXPECT_EQ(inventory->GetEquippedIndex(), 0);
}

TEST_F(CharacterTest, ReloadPlaysTheStateForTheWeaponAndItsAmmunition) {
    struct Case {
        bool cycled;
        int rounds;
        const char* state;
    };
    // The cycled reload is decided first, so its state is the same with 5 rounds and with 0. Only
    // without it does an empty weapon get a state of its own.
    const Case cases[] = {
        {true, 5, "Reload Open"}, {true, 0, "Reload Open"}, {false, 5, "Reload"}, {false, 0, "Reload Empty"}};
    LoadRig();
    for (const Case& c : cases) {
        FakeWeapon* rifle = Rifle();
        rifle->cycledReload = c.cycled;
        rifle->current = c.rounds;
        // One rifle serves all the rows and its counter is never reset, so each row compares with
        // the value it found.
        const int before = rifle->reloads;
        Tap(Key::R);
        EXPECT_EQ(character->Arms()->CurrentStateName(Layer("Layer Actions")), c.state);
        EXPECT_EQ(rifle->reloads, before + 1) << c.state;
        EXPECT_TRUE(character->IsReloading());
        Tap(Key::R);
        EXPECT_EQ(rifle->reloads, before + 1) << "not again while reloading";
        // Ends the reloading state; otherwise the next row's R would be refused like the second
        // tap above. The rounds do not change here, since the fake's Reload only counts.
        character->AnimationEndedReload();
    }
    // Full means current >= total, and the fake answers false to CanReloadWhenFull, so R must do
    // nothing.
    Rifle()->current = Rifle()->total;
    Tap(Key::R);
    EXPECT_FALSE(character->IsReloading()) << "a full weapon that may not reload when full";
}

TEST_F(CharacterTest, AnEmptiedWeaponReloadsItselfAfterItsDelay) {
    LoadRig();
    FakeWeapon* rifle = Rifle();
    rifle->current = 1;
    rifle->autoReload = true;
    rifle->autoReloadDelay = 0.5f;  // 32 frames
    input->PressMouseButton(MouseButton::Left);
    // This frame fires the last round, and the delay is counted from here.
    Frame();
    ASSERT_EQ(rifle->current, 0);
    input->ReleaseMouseButton(MouseButton::Left);
    // 31 frames are 31/64 = 0.484 s, short of the delay. The single frame that follows makes 32/64
    // = 0.5 s. Unlike the shot interval, the delay is over as soon as it is reached, and no key is
    // pressed for it.
    Frame(31);
    EXPECT_EQ(rifle->reloads, 0);
    Frame();
    EXPECT_EQ(rifle->reloads, 1);
    EXPECT_EQ(character->Arms()->CurrentStateName(Layer("Layer Actions")), "Reload Empty");
}

TEST_F(CharacterTest, GrenadesAreCountedAndAppearInFrontOfTheCamera) {
    LoadRig(R"(, "grenadeTotal": 2, "grenadeSpawnOffset": 2)");
    Engine::Transform& eye = scene->Find("Rig/Eye")->GetTransform();
    eye.SetEulerAngles({0, 90, 0});  // looking along +x
    EXPECT_EQ(character->GetGrenadesCurrent(), 2);
    Tap(Key::G);
    EXPECT_TRUE(character->IsThrowingGrenade());
    Frame(10);  // past the cross-fades
    EXPECT_EQ(character->Arms()->CurrentStateName(Layer("Layer Actions Arm Left")), "Grenade Throw");
    EXPECT_EQ(character->Arms()->CurrentStateName(Layer("Layer Actions Arm Right")), "Grenade Throw");
    // Called directly as the arms' event would, this spawns a grenade and takes one off the count.
    // The second call comes after the throw has ended and still works, so 2 - 1 - 1 leaves 0.
    character->Grenade();
    // Without this the last G could be refused because a throw is still running, and the check for
    // an empty stock would prove nothing.
    character->AnimationEndedGrenadeThrow();
    character->Grenade();
    EXPECT_EQ(character->GetGrenadesCurrent(), 0);
    Tap(Key::G);
    EXPECT_FALSE(character->IsThrowingGrenade()) << "none left";
    int grenades = 0;
    // Grenades are looked for among the roots of the active scene, because they are not spawned
    // under the rig.
    Engine::Scene* active = Engine::World::Current()->ActiveScene();
    for (size_t i = 0; i < active->RootCount(); ++i)
        if (Engine::GameObject* root = active->Root(i); root->Name() == "Grenade") {
            ++grenades;
            const Engine::Vector3 p = root->GetTransform().Position();
            // From the eye at (0, 1.6, 0), an offset of 2 along +x gives (2, 1.6, 0).
            EXPECT_NEAR(p.x, 2.0f, 1e-4);
            EXPECT_NEAR(p.y, 1.6f, 1e-4);
            EXPECT_NEAR(p.z, 0.0f, 1e-4);
        }
    EXPECT_EQ(grenades, 2);
}

TEST_F(CharacterTest, FieldsOfViewFollowTheAimingAndRunningAlphas) {
    LoadRig();
    auto* world = Get<Engine::Render::SceneCamera>(scene, "Rig/Eye");
    auto* depth = Get<Engine::Render::SceneCamera>(scene, "Rig/Depth");
    input->PressKey(Key::LeftShift);
    input->PressKey(Key::W);
    Frame();
    const float run = character->RunningAlpha();
    EXPECT_NEAR(run, 12.0f / 64.0f, 1e-5) << "one frame of interpolation at 12 per second";
    // With the alpha at 12/64 = 0.1875 this is 100 * 1.009375 = 100.94. Running widens the world
    // camera by up to 5 percent; the weapon camera stays at 55.
    EXPECT_NEAR(world->fieldOfView, 100.0f * (1.0f + 0.05f * run), 1e-3);
    Frame(200);
    EXPECT_NEAR(world->fieldOfView, 105.0f, 1e-2);
    EXPECT_NEAR(depth->fieldOfView, 55.0f, 1e-4);
    input->ReleaseKey(Key::LeftShift);
    input->PressMouseButton(MouseButton::Right);  // aiming stops the run
    // Twelve frames stop in the middle of both blends, with aiming rising and running falling. The
    // asserts on the aim keep it off the ends, where a wrong blend could still give the right
    // number.
    Frame(12);
    const float aim = character->AimingAlpha();
    const float running = character->RunningAlpha();
    ASSERT_GT(aim, 0.05f);
    ASSERT_LT(aim, 0.95f);
    // The rifle's multipliers: 0.8 for the world camera, 0.9 for the weapon camera.
    EXPECT_NEAR(world->fieldOfView, (1.0f + 0.05f * running) * (100.0f + (80.0f - 100.0f) * aim), 1e-3);
    EXPECT_NEAR(depth->fieldOfView, 55.0f + (49.5f - 55.0f) * aim, 1e-3);
    // By now aiming is complete and the run has faded, although W is still down: 100 * 0.8 = 80
    // and 55 * 0.9 = 49.5.
    Frame(300);
    EXPECT_NEAR(world->fieldOfView, 80.0f, 1e-2);
    EXPECT_NEAR(depth->fieldOfView, 49.5f, 1e-2);
}

TEST_F(CharacterTest, ArmsEventsShowTheMagazineAndKnifeAndEndTheirActions) {
    LoadRig();
    Engine::GameObject* knife = scene->Find("Rig/Knife");
    Engine::GameObject* magazine = scene->Find("Rig/Weapons/Rifle/Magazine");
    EXPECT_FALSE(knife->ActiveSelf()) << "hidden at start";
    // The handler takes an int as a switch: 1 shows and 0 hides, as for the magazine below.
    character->SetActiveKnife(1);
    EXPECT_TRUE(knife->ActiveSelf());
    character->SetActiveKnife(0);
    EXPECT_FALSE(knife->ActiveSelf());
    character->SetActiveMagazine(0);
    EXPECT_FALSE(magazine->ActiveSelf());
    character->SetActiveMagazine(1);
    EXPECT_TRUE(magazine->ActiveSelf());
    Tap(Key::T);
    EXPECT_TRUE(character->IsInspecting());
    Tap(Key::V);
    EXPECT_FALSE(character->IsMeleeing()) << "no knife while inspecting";
    // Inspecting keeps the hands busy until this event, which is why the same V key works only
    // afterwards.
    character->AnimationEndedInspect();
    Tap(Key::V);
    EXPECT_TRUE(character->IsMeleeing());
    character->AnimationEndedMelee();
    EXPECT_FALSE(character->IsMeleeing());
}
