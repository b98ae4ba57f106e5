// The shipped motion data: the default feel and every weapon kind's animation data load, every curve trio
// holds exactly three curves (a trio of two would silently move nothing), and the numbers keep the feel we
// tuned: aiming steadier than standing, heavy guns kicking harder than the rifle's single shot.
#include "engine/core/Assets.h"
#include "engine/weaponkit/motion/MotionData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Engine::Kit::CurveSet;

// Parses a shipped file as T. The cast relies on T::StaticType() being the type asked for, and
// release() passes ownership from the base pointer to the typed one. A failed load records the
// parser's error and returns null, so callers assert on the result before using it.
template <class T>
std::unique_ptr<T> Read(const std::string& file) {
    std::ifstream in(std::string(GAME_SOURCE_ASSETS) + "/" + file);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    std::unique_ptr<Engine::DataAsset> asset =
        Engine::Assets::ReadAssetText(text.str(), file, T::StaticType(), error);
    EXPECT_NE(asset, nullptr) << file << ": " << error;
    return std::unique_ptr<T>(static_cast<T*>(asset.release()));
}

// Accepts none or three curves, since a set may leave out location or rotation entirely. The check
// does not stop the test, so one run reports each bad set by name.
void ExpectTrios(const CurveSet& set, const std::string& where) {
    for (const auto* curves : {&set.locationCurves, &set.rotationCurves})
        EXPECT_TRUE(curves->empty() || curves->size() == 3)
            << where << " has " << curves->size() << " curves";
}

// Reduces a sway to one number for comparison, sampled at full input 1. Rotation is weighted by
// 0.01 so that it does not swamp the much smaller location values: a location length of 0.02 and a
// rotation length of 3, both with multiplier 1, give 0.02 + 0.03 = 0.05.
float Magnitude(const Engine::Kit::SwayDirection& d) {
    return glm::length(d.EvaluateLocation(1)) * d.locationMultiplier +
           glm::length(d.EvaluateRotation(1)) * d.rotationMultiplier * 0.01f;
}

TEST(MotionAssetsTest, TheDefaultFeelLoadsWithWholeTriosAndAimsSteadierThanItStands) {
    auto preset = Read<Engine::Kit::FeelPreset>("player/motion/DefaultFeel.asset.json");
    ASSERT_NE(preset, nullptr);
    for (const auto& [feelName, feel] :
         {std::pair{"camera", &preset->camera}, std::pair{"item", &preset->item}}) {
        // Only the first entry names std::pair; the list takes its element type from it and the
        // braced ones convert to that.
        for (const auto& [stateName, state] : {std::pair{"standing", &feel->standing},
                                               {"crouching", &feel->crouching},
                                               {"aiming", &feel->aiming},
                                               {"running", &feel->running}}) {
            const std::string where = std::string(feelName) + " " + stateName;
            ExpectTrios(state->jumping, where + " jumping");
            ExpectTrios(state->falling, where + " falling");
            ExpectTrios(state->landing, where + " landing");
            // Stricter than ExpectTrios, because sway needs both trios: 3 * 3 is 9, while an empty
            // set gives 0 and two curves beside three give 6.
            for (const auto* d : {&state->sway.lookHorizontal, &state->sway.lookVertical,
                                  &state->sway.movementHorizontal, &state->sway.movementVertical})
                EXPECT_EQ(d->locationCurves.size() * d->rotationCurves.size(), 9u) << where << " sway";
        }
        EXPECT_LT(Magnitude(feel->aiming.sway.lookHorizontal), Magnitude(feel->standing.sway.lookHorizontal))
            << feelName;
    }
    EXPECT_GT(Magnitude(preset->item.standing.sway.lookHorizontal), 0) << "the item sways";
    // ExpectTrios lets empty jump curves through, so this sample is what proves that the standing
    // item has vertical movement in a jump.
    EXPECT_NE(preset->item.standing.jumping.EvaluateLocation(0.2f).y, 0) << "a jump moves the item";
}

TEST(MotionAssetsTest, EachWeaponKindLoadsAndKicksAsItShould) {
    struct Kind {
        const char* name;
        bool kicks;
    };
    // The order matters: the comparisons after the loop read cameraKick by index, with 0 the
    // pistol, 1 the rifle, 2 the shotgun and 3 the sniper. Each name also forms the file name, so
    // "Pistol" loads PistolAnimation.asset.json.
    const std::vector<Kind> kinds = {{"Pistol", true}, {"Rifle", true},    {"Shotgun", true},
                                     {"Sniper", true}, {"Launcher", true}, {"Knife", false}};
    std::vector<float> cameraKick;  // degrees up at the first shot
    for (const Kind& kind : kinds) {
        auto data = Read<Engine::Kit::WeaponAnimationData>(std::string("player/motion/") + kind.name +
                                                           "Animation.asset.json");
        // Leaves the whole test on a failed load, so the indexed comparisons at the end never see
        // a short cameraKick.
        ASSERT_NE(data, nullptr) << kind.name;
        for (const CurveSet* set :
             {&data->recoilCamera.standing, &data->recoilCamera.aiming, &data->recoilItem.standing,
              &data->recoilItem.aiming, &data->leaning.itemAiming, &data->leaning.itemStanding,
              &data->leaning.cameraAiming, &data->leaning.cameraStanding})
            ExpectTrios(*set, kind.name);

        const CurveSet& camera = data->recoilCamera.standing;
        const CurveSet& item = data->recoilItem.standing;
        // Recoil curves are read by shot count, so a value other than zero at 0 would leave the
        // weapon offset before it has fired.
        EXPECT_EQ(glm::length(camera.EvaluateRotation(0)), 0) << kind.name << " rests at shot 0";
        EXPECT_EQ(glm::length(item.EvaluateLocation(0)), 0) << kind.name << " rests at shot 0";
        // Negative x rotation tilts the camera up, hence the minus sign. A curve value of -2 with
        // multipliers 1 and 0.5 gives 1 degree up.
        const float up =
            -camera.EvaluateRotation(1).x * camera.rotationMultiplier * data->recoilCamera.standingMultiplier;
        cameraKick.push_back(up);
        if (kind.kicks) {
            EXPECT_GT(up, 0) << kind.name << ": the camera kicks up";
            EXPECT_LT(camera.EvaluateLocation(1).z, 0) << kind.name << ": and back";
            EXPECT_LT(item.EvaluateLocation(1).z, 0) << kind.name << ": the item kicks back";
            // Compares the multiplier alone; the aiming curves are a separate set and are checked
            // only for their count.
            EXPECT_LT(data->recoilCamera.aimingMultiplier, 1) << kind.name << ": aimed shots kick less";
        } else {
            EXPECT_EQ(up, 0) << kind.name;
        }
        EXPECT_LT(data->lowering.locationOffset.y, 0) << kind.name << " lowers downward";
        EXPECT_NE(data->leaning.itemStanding.EvaluateRotation(1).z, 0) << kind.name << " leans";
    }
    // These compare the first standing shot only. The launcher and the knife are not ranked.
    EXPECT_LT(cameraKick[1], cameraKick[0]) << "a rifle shot is lighter than a pistol shot";
    EXPECT_GT(cameraKick[2], cameraKick[0]) << "the shotgun is heavier";
    EXPECT_GT(cameraKick[3], cameraKick[0]) << "the sniper is heavier";
}

}  // namespace
