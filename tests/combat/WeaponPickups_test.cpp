// Weapons lying on the map: the ad variant and its marker, what taking one leaves behind, the spawner that
// refills its points a minute after a take, and the once-only spawner's cycle through its templates.
#include "GameFixture.h"
#include "combat/WeaponInfo.h"
#include "combat/pickups/MySpawnPoint.h"
#include "combat/pickups/PickableWeaponSpawner.h"
#include "combat/pickups/WeaponPickable.h"
#include "combat/pickups/WeaponSpawner.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/behaviours/ParticleEffect.h"
#include "services/remote/RemoteFlags.h"

#include <set>
#include <string>
#include <vector>

using namespace GameTest;

namespace {

// Builds weapon pickups from small JSON files and maps written by the tests themselves, steps the
// world frame by frame and checks what then lies in the scene. The base fixture writes three
// weapon infos, a matching pickable template for each and a collect effect; its helpers search the
// active scene afresh on each call, so results follow takes and spawns. The two spawner fixtures
// add a LoadMap that loads a map, fetches its spawner and runs one frame, because the spawners do
// their first work when the map starts. Tests therefore call LoadMap first and set remote flags or
// open a log capture before it when the start itself must see them.
const char* const kKinds[] = {"A", "B", "C"};

}  // namespace

class WeaponPickupsTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        // Inventory indices run from 1 in the order of the kinds: A gets 1, B gets 2 and C gets 3.
        // The orphan weapon of a later test takes 4 so that it clashes with none of these.
        int slot = 1;
        for (const char* kind : kKinds) {
            _assets.Write(std::string("combat/") + kind + ".asset.json",
                          R"({"type": "WeaponInfo", "_inventoryIndex": )" + std::to_string(slot++) + "}");
            _assets.Write(std::string("templates/") + kind + ".template.json", Pickable(kind, 0.3f));
        }
        _assets.Write("templates/Collect.template.json", R"({"root": {"name": "Collected"}})");
    }

    /// A pickable of weapon `kind`: its marker hidden, a white glow below it.
    static std::string Pickable(const std::string& kind, float adChance) {
        // The kind doubles as the name of the root object, which is how tests get from a spawned
        // object back to its weapon: an object named "B" must carry combat/B.asset.json. The
        // indicator is bound through the id "marker", while the tests look the same child up by
        // its name "Marker", so both have to stay. std::to_string writes 0.3 as 0.300000, which is
        // a valid JSON number.
        return R"({"root": {"name": ")" + kind + R"(", "tag": "Pickup", "behaviours": [
            {"type": "WeaponPickable", "_info": "combat/)" +
               kind + R"(.asset.json", "_collectFX": "templates/Collect.template.json",
             "_adIndicator": "marker", "_adChance": )" +
               std::to_string(adChance) + R"(}],
            "children": [
              {"id": "marker", "name": "Marker", "active": false},
              {"name": "Glow", "behaviours": [{"type": "Engine::Render::ParticleEffect", "startColor": "#FFFFFFFF"}]}
            ]}})";
    }

    // A test compares this result directly with a pickable's own Info(), which holds only while
    // loading the same path twice yields the same object.
    const WeaponInfo* Info(const std::string& kind) {
        return Engine::Assets::Load<WeaponInfo>("combat/" + kind + ".asset.json");
    }
    Engine::Template* TemplateOf(const std::string& kind) {
        return Engine::Assets::LoadTemplate("templates/" + kind + ".template.json");
    }

    /// Every pickable in the active scene, in scene order.
    std::vector<WeaponPickable*> Pickables() {
        // The search goes down from each root object, so it finds pickables standing free in the
        // scene as well as those created under a parent.
        std::vector<WeaponPickable*> found;
        Engine::Scene* scene = _world->ActiveScene();
        for (size_t i = 0; i < scene->RootCount(); ++i)
            for (WeaponPickable* p : scene->Root(i)->GetBehavioursInChildren<WeaponPickable>(true))
                if (!p->GetGameObject().IsDestroyRequested()) found.push_back(p);
        return found;
    }
    /// The pickable standing on `position`, or null.
    WeaponPickable* PickableAt(const Engine::Vector3& position) {
        // Positions are compared in world space with a small tolerance for float rounding. A
        // spawner that raises its weapons needs that offset added to the point's position, or
        // nothing is found.
        for (WeaponPickable* p : Pickables())
            if (glm::distance(p->GetTransform().Position(), position) < 1e-4f) return p;
        return nullptr;
    }
    /// A new name for each map a test loads.
    std::string NextMap() { return "Map" + std::to_string(++_maps); }
    // Reads the child's own active flag, the one the templates set to false, so the answer does
    // not depend on whether the parents are active.
    static bool MarkerShown(WeaponPickable& p) { return p.GetGameObject().Find("Marker")->ActiveSelf(); }

    // Googletest makes a new fixture object for each test, so the count starts at 0 each time; it
    // matters to tests that load several maps, which get Map1, Map2 and so on.
    int _maps = 0;
};

// ------------------------------------------------------------------------------------------- the ad variant

struct AdCase {
    // One row of the table below: the remote switch, the chance written into each pickable and the
    // number of ads to expect.
    bool remoteAds;
    float chance;
    int expectedAds;  // of kCount; -1: some but not all
};

class PickableAdTest : public WeaponPickupsTest, public ::testing::WithParamInterface<AdCase> {
protected:
    // Large enough that a chance of 0.3 practically cannot give an all-or-nothing result: with
    // independent rolls, 40 misses in a row have a probability of 0.7^40, about 6 in 10 million.
    static constexpr int kCount = 40;
};

TEST_P(PickableAdTest, AdPickablesFollowTheRemoteSwitchAndTheChance) {
    // Set before the map is loaded because the pickables roll during their first frame; a later
    // change would come after the result was fixed.
    RemoteFlags::WeaponPickupAds = GetParam().remoteAds;
    std::string objects;
    for (int i = 0; i < kCount; ++i) {
        // The comma goes before each object but the first, since JSON allows none after the last.
        if (i) objects += ",";
        // Each object gets a marker id of its own, m0 to m39, so that every indicator reference
        // resolves to the marker of its own pickable and not to a neighbour's.
        objects += R"({"name": "P)" + std::to_string(i) + R"(", "behaviours": [
            {"type": "WeaponPickable", "_info": "combat/A.asset.json", "_adIndicator": "m)" +
                   std::to_string(i) + R"(", "_adChance": )" + std::to_string(GetParam().chance) + R"(}],
            "children": [{"id": "m)" +
                   std::to_string(i) +
                   R"(", "name": "Marker", "active": false},
                         {"name": "Glow", "behaviours": [{"type": "Engine::Render::ParticleEffect",
                                                          "startColor": "#FFFFFFFF"}]}]})";
    }
    LoadScene(NextMap(), R"({"objects": [)" + objects + "]}");
    _world->Frame();  // the pickables start and roll

    int ads = 0;
    for (WeaponPickable* p : Pickables()) {
        // The bool counts as 0 or 1, so the sum is the number of ads.
        ads += p->IsAd();
        // Checked for each pickable and not just in total: a marker shown on the wrong object
        // would leave the count right.
        EXPECT_EQ(MarkerShown(*p), p->IsAd()) << p->GetGameObject().Name();
        const Engine::Color expected = p->IsAd() ? Engine::Color{1, 0, 0, 1} : Engine::Color{1, 1, 1, 1};
        EXPECT_EQ(p->GlowFx()->StartColor(), expected) << "an ad pickable glows red";
    }
    // A fixed count is demanded where the outcome is certain, at chance 0 or 1 or with the switch
    // off. The -1 row only has to show that the roll gives both results.
    if (GetParam().expectedAds >= 0)
        EXPECT_EQ(ads, GetParam().expectedAds);
    else {
        EXPECT_GT(ads, 0);
        EXPECT_LT(ads, kCount);
    }
}

// The switch outranks the chance: with it off, even a chance of 1 gives no ads. The 40 in the
// third row is kCount written out, so the two must change together.
INSTANTIATE_TEST_SUITE_P(Cases, PickableAdTest,
                         ::testing::Values(AdCase{false, 1.0f, 0}, AdCase{false, 0.3f, 0},
                                           AdCase{true, 1.0f, 40}, AdCase{true, 0.3f, -1},
                                           AdCase{true, 0.0f, 0}));

TEST_F(WeaponPickupsTest, AnAdPickableTurnedPlainHidesItsMarkerButKeepsItsRedGlow) {
    LoadScene(NextMap(), R"({"objects": []})");
    // No frame has run since the instantiation, so this pickable's start is still pending until
    // the Frame call near the end of the test.
    WeaponPickable* p = _world->Instantiate(*TemplateOf("A"))->GetBehaviour<WeaponPickable>();
    p->SetIsAd(true);
    EXPECT_TRUE(MarkerShown(*p));
    p->SetIsAd(false);
    EXPECT_FALSE(MarkerShown(*p));
    // Turning the pickable plain undoes the marker but not the colour: the glow was white in the
    // template, went red with SetIsAd(true) and stays so.
    EXPECT_EQ(p->GlowFx()->StartColor(), (Engine::Color{1, 0, 0, 1}));

    RemoteFlags::WeaponPickupAds = true;
    // The roll happens inside SetAdChance, with no frame in between; a chance of 1 with the remote
    // switch on makes its outcome certain.
    p->SetAdChance(1);
    EXPECT_TRUE(p->IsAd()) << "a new chance rolls again";
    // Chance and switch still favour an ad here, so a roll at start would turn the pickable back
    // into one. Staying plain after the frame shows that the roll was skipped.
    p->SetRandomAdAtStartActive(false);
    p->SetIsAd(false);
    _world->Frame();  // its start: no roll any more
    EXPECT_FALSE(p->IsAd());
}

// ------------------------------------------------------------------------------------------------ taking one

TEST_F(WeaponPickupsTest,
       TakingOneRemovesItLeavesTheEffectAboveItAndCallsBackOnceAskingForAnAdOnlyWhenAdOne) {
    for (bool isAd : {false, true}) {
        SCOPED_TRACE(isAd ? "ad pickable" : "plain pickable");
        LoadScene(NextMap(), R"({"objects": []})");
        // The turn of 70 degrees gives the rotation check below its meaning: the effect must come
        // out unrotated although the weapon was not.
        Engine::GameObject* object =
            _world->Instantiate(*TemplateOf("B"), {3, 0, -2}, Engine::Math::Euler({0, 70, 0}));
        WeaponPickable* p = object->GetBehaviour<WeaponPickable>();
        // Lets the start and its roll pass first, so that the value set on the next line is the
        // one in force when the weapon is taken.
        _world->Frame();
        p->SetIsAd(isAd);
        int calls = 0;
        p->Init([&] { ++calls; });

        // Opened just before the take, so the capture holds what OnPickedUp logs and nothing from
        // loading the map.
        Engine::Log::Capture log;
        p->OnPickedUp();
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(log.Contains("AD Interstitial. Placement 'WeaponPickUp'."), isAd);
        Engine::GameObject* fx = _world->ActiveScene()->Find("Collected");
        ASSERT_NE(fx, nullptr);
        // One unit above the weapon, which stood at (3, 0, -2).
        EXPECT_EQ(fx->GetTransform().Position(), (Engine::Vector3{3, 1, -2}));
        EXPECT_EQ(fx->GetTransform().Rotation(), (Engine::Quaternion{1, 0, 0, 0}));
        // The raw pointer may not be used once the object is destroyed; the Ref can still be
        // asked, and turns false. It has to be made before the frame that removes the object.
        Engine::Ref<Engine::GameObject> gone = object;
        _world->Frame();
        EXPECT_FALSE(gone) << "the taken weapon is gone at the end of the frame";
    }
}

// ----------------------------------------------------------------------------------- the refilling spawner

class RefillTest : public WeaponPickupsTest {
protected:
    /// Three points (the last one switched off) and a spawner whose templates are listed in another order
    /// than its weapons.
    void LoadMap(const std::string& weapons =
                     R"("combat/A.asset.json", "combat/B.asset.json", "combat/C.asset.json")") {
        // Templates are listed C, A, B against weapons A, B, C, so pairing them by index would
        // give weapon A the template of C. Only a lookup by the weapon a template carries passes
        // the test on this map.
        LoadScene(NextMap(), R"({"objects": [
            {"id": "holder", "name": "Points", "children": [
              {"name": "P1", "position": [4, 0, 0], "behaviours": [{"type": "MySpawnPoint"}]},
              {"name": "P2", "position": [-4, 0, 6], "behaviours": [{"type": "MySpawnPoint"}]},
              {"name": "P3", "position": [0, 0, -9], "active": false, "behaviours": [{"type": "MySpawnPoint"}]}]},
            {"name": "Spawner", "behaviours": [{"type": "WeaponSpawner", "_spawnPointsHolder": "holder",
              "_weaponInfos": [)" +
                                 weapons +
                                 R"(],
              "_pickableTemplates": ["templates/C.template.json", "templates/A.template.json",
                                     "templates/B.template.json"]}]}]})");
        spawner = _world->ActiveScene()->Find("Spawner")->GetBehaviour<WeaponSpawner>();
        _world->Frame();  // the map starts
    }
    // Belongs to the loaded scene and is fetched anew by each LoadMap.
    WeaponSpawner* spawner = nullptr;
};

TEST_F(RefillTest, EveryPointOfTheHolderGetsARandomWeaponMadeFromItsOwnTemplate) {
    LoadMap();
    ASSERT_EQ(spawner->SpawnPoints().size(), 3u) << "switched-off points count too";
    for (const Engine::Ref<MySpawnPoint>& point : spawner->SpawnPoints()) {
        WeaponPickable* p = PickableAt(point->Trns().Position());
        ASSERT_NE(p, nullptr) << point->GetGameObject().Name();
        EXPECT_TRUE(point->IsOccupied());
        // The object's name comes from the template and its Info from the asset that template
        // refers to; their agreement shows that the two belong together.
        EXPECT_EQ(p->Info(), Info(p->GetGameObject().Name())) << "the template that gives the drawn weapon";
        EXPECT_EQ(p->GetTransform().Rotation(), (Engine::Quaternion{1, 0, 0, 0}));
        EXPECT_EQ(p->GetTransform().Parent(), nullptr);
    }
    EXPECT_EQ(Pickables().size(), 3u);
    // The first filling came from the map's start. This second, direct call finds all three points
    // occupied and must change nothing.
    spawner->SpawnWeapons();
    EXPECT_EQ(Pickables().size(), 3u) << "an occupied point takes no second weapon";
}

TEST_F(RefillTest, ATakenWeaponIsReplacedOnItsPointAfterSixtySecondsOfGameTimeNotEarlier) {
    LoadMap();
    MySpawnPoint& point = *spawner->SpawnPoints()[0];
    // Copied while the weapon is still there, because the same spot is searched before, during and
    // after its absence.
    const Engine::Vector3 at = point.Trns().Position();
    PickableAt(at)->OnPickedUp();
    _world->Frame();
    EXPECT_EQ(PickableAt(at), nullptr);
    EXPECT_TRUE(point.IsOccupied()) << "busy until the delay is over";

    // Half speed separates game time from frame count: a delay counted in unscaled time would
    // bring the weapon back after half the wait and fail the check at 59.9 seconds.
    Engine::Time::SetTimeScale(0.5f);  // game time runs at half speed: the wait takes twice the frames
    const double takenAt = Engine::Time::GameTime();
    // At half speed 59.9 seconds of game time take about 7188 frames of a sixtieth of a second,
    // which fits within the 7800 given as the limit.
    _world->RunUntil([&] { return Engine::Time::GameTime() - takenAt >= 59.9; }, 60 * 130);
    EXPECT_EQ(PickableAt(at), nullptr) << "not back before a minute of game time";
    EXPECT_TRUE(point.IsOccupied());
    // Thirty frames at half speed add 0.25 seconds, which carries the clock from 59.9 past the 60
    // second mark.
    _world->RunFrames(30);
    WeaponPickable* again = PickableAt(at);
    ASSERT_NE(again, nullptr) << "a new weapon after a minute";
    EXPECT_TRUE(point.IsOccupied());
    EXPECT_EQ(Pickables().size(), 3u) << "the other points kept theirs and got no more";

    again->OnPickedUp();  // the refilled point goes round again
    // 7260 frames at half speed are 60.5 seconds of game time, just over one more delay.
    _world->RunFrames(60 * 121);
    EXPECT_NE(PickableAt(at), nullptr);
}

TEST_F(RefillTest, AWeaponWithoutATemplateIsToldAndItsPointStaysEmpty) {
    _assets.Write("combat/Orphan.asset.json", R"({"type": "WeaponInfo", "_inventoryIndex": 4})");
    // Opened before LoadMap because the error is logged while the map starts, inside that call.
    Engine::Log::Capture log;
    LoadMap(R"("combat/Orphan.asset.json")");
    EXPECT_TRUE(log.Contains(Engine::Log::Level::Error,
                             "no pickable template gives weapon 'combat/Orphan.asset.json'"));
    EXPECT_TRUE(Pickables().empty());
    // A failed spawn must leave the point free; marked as occupied, it would be waiting for a take
    // that cannot happen.
    for (const Engine::Ref<MySpawnPoint>& point : spawner->SpawnPoints())
        EXPECT_FALSE(point->IsOccupied());
}

// -------------------------------------------------------------------------------- the once-only spawner

class OnceTest : public WeaponPickupsTest {
protected:
    /// Five points in a row and a spawner over `templates`, creating under "Parent" raised by one metre.
    void LoadMap(const std::string& templates, float adChance = 0, bool spawnOnStart = true) {
        // The points p0 to p4 stand at x = 0, 3, 6, 9 and 12, all at height 0 and z = 2. The
        // parent lies away from them at z = 10, so a position wrongly taken as relative to the
        // parent would put the weapon elsewhere and PickableAt would miss it.
        std::string points;
        for (int i = 0; i < 5; ++i)
            points += std::string(i ? "," : "") + R"({"id": "p)" + std::to_string(i) + R"(", "name": "P)" +
                      std::to_string(i) + R"(", "position": [)" + std::to_string(i * 3) + R"(, 0, 2]})";
        LoadScene(NextMap(), R"({"objects": [)" + points + R"(,
            {"id": "parent", "name": "Parent", "position": [0, 0, 10]},
            {"name": "Spawner", "behaviours": [{"type": "PickableWeaponSpawner", "_spawnOnStart": )" +
                                 (spawnOnStart ? "true" : "false") + R"(,
              "_spawnParent": "parent", "_spawnPositionOffset": [0, 1, 0], "_adChance": )" +
                                 std::to_string(adChance) + R"(, "_weaponsTemplates": [)" + templates + R"(],
              "_spawnPoints": ["p0", "p1", "p2", "p3", "p4"]}]}]})");
        spawner = _world->ActiveScene()->Find("Spawner")->GetBehaviour<PickableWeaponSpawner>();
        _world->Frame();  // the map starts
    }
    /// The kinds of the pickables under "Parent", in point order.
    std::vector<std::string> KindsInPointOrder() {
        std::vector<std::string> kinds;
        for (int i = 0; i < 5; ++i) {
            // The height of 1 is the spawner's offset on top of the point; for i = 2 the weapon is
            // looked for at (6, 1, 2).
            WeaponPickable* p = PickableAt({i * 3.0f, 1, 2});
            // An empty point adds an empty name instead of being left out, so an index in the
            // result is also the number of the point.
            kinds.push_back(p ? p->GetGameObject().Name() : "");
        }
        return kinds;
    }
    PickableWeaponSpawner* spawner = nullptr;
};

TEST_F(OnceTest, ThreeTemplatesOverFivePointsUseEachOnceBeforeANewCycle) {
    LoadMap(R"("templates/A.template.json", "templates/B.template.json", "templates/C.template.json")");
    const std::vector<std::string> kinds = KindsInPointOrder();
    ASSERT_EQ(kinds.size(), 5u);
    for (const std::string& kind : kinds)
        EXPECT_FALSE(kind.empty()) << "every point got one";
    // Five draws over three templates make one full cycle, points 0 to 2, and the first two draws
    // of the next, points 3 and 4. Points 2 and 3 may match, since a new cycle starts between
    // them.
    EXPECT_EQ(std::set<std::string>(kinds.begin(), kinds.begin() + 3).size(), 3u) << "the first three differ";
    EXPECT_NE(kinds[3], kinds[4]) << "the fourth began a new cycle, which the fifth continues";
    // Holds the draws of the unfinished cycle only: the three of the first cycle were dropped when
    // the second began.
    EXPECT_EQ(spawner->UsedWeapons().size(), 2u);
    for (WeaponPickable* p : Pickables())
        EXPECT_EQ(p->GetTransform().Parent(), &_world->ActiveScene()->Find("Parent")->GetTransform());

    // The cycle lives on between calls: the next one completes the second cycle with the one left.
    std::set<std::string> second(kinds.begin() + 3, kinds.end());
    Engine::Template* third = spawner->GetWeaponTemplate();
    ASSERT_NE(third, nullptr);
    // The prototype's name is the kind, so it can be put into one set with the names read from the
    // scene.
    second.insert(third->Prototype().Name());
    EXPECT_EQ(second.size(), 3u);
}

TEST_F(OnceTest, ATemplateListedTwiceStillCyclesWithoutRunningOut) {
    // Three entries but two different templates, so a cycle is complete after two draws. Waiting
    // for three different ones would never end a cycle.
    LoadMap(R"("templates/A.template.json", "templates/A.template.json", "templates/B.template.json")");
    const std::vector<std::string> kinds = KindsInPointOrder();
    for (const std::string& kind : kinds)
        EXPECT_TRUE(kind == "A" || kind == "B") << kind;
    // The pairs 0-1 and 2-3 are whole cycles. Point 4 opens a third one and may repeat either
    // kind.
    EXPECT_NE(kinds[0], kinds[1]) << "a cycle covers both before either repeats";
    EXPECT_NE(kinds[2], kinds[3]);
}

TEST_F(OnceTest, ItsAdChanceDecidesAndThePickablesOwnRollAtStartIsOff) {
    RemoteFlags::WeaponPickupAds = true;
    // The template would make itself an ad for certain, with chance 1 and the remote switch on, so
    // a plain result can only come from the spawner's own chance.
    _assets.Write("templates/Sure.template.json", Pickable("A", 1.0f));
    LoadMap(R"("templates/Sure.template.json")", 0);
    // One more frame gives the weapons created during the map's start time for their own start,
    // where a roll of theirs would show.
    _world->Frame();
    ASSERT_EQ(Pickables().size(), 5u);
    for (WeaponPickable* p : Pickables()) {
        EXPECT_FALSE(p->IsAd()) << "the spawner's chance 0 holds over the template's 1";
        EXPECT_FLOAT_EQ(p->AdChance(), 0);
    }
    // The opposite direction: the spawner's chance of 1 overrides the 0.3 of the template.
    LoadMap(R"("templates/A.template.json")", 1);
    for (WeaponPickable* p : Pickables())
        EXPECT_TRUE(p->IsAd() && MarkerShown(*p));
}

TEST_F(OnceTest, NoTemplatesIsToldAndNoPointGetsAnything) {
    Engine::Log::Capture log;
    // Spawning on start is switched off so that the start adds no errors of its own to the count
    // below.
    LoadMap("", 0, false);
    EXPECT_EQ(spawner->SpawnForOnePoint(_world->ActiveScene()->Find("P0")->GetTransform()), nullptr);
    EXPECT_TRUE(log.Contains(Engine::Log::Level::Error,
                             "PickableWeaponSpawner on 'Spawner': no valid pickable weapon template is set"));
    spawner->SpawnForAllPoints();
    // One error from the single call above and five from SpawnForAllPoints.
    EXPECT_EQ(log.Count(Engine::Log::Level::Error), 6u) << "one line for each point asked";
    EXPECT_TRUE(Pickables().empty());
}
