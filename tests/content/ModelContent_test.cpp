// The weapon, prop and body models carry the nodes the game looks up, face the way it expects and stay
// small enough for a phone.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/render/Model.h"

namespace {

const std::filesystem::path kAssets = GAME_SOURCE_ASSETS;

// The path is relative to the assets folder. The listed nodes must all be present, and a model may
// carry others besides.
struct ModelCase {
    std::string file;
    std::vector<std::string> nodes;
};

// Holds no state of its own. It exists so that the weapon and body suites can feed their cases to
// the same test.
class ModelContent : public ::testing::TestWithParam<ModelCase> {};

TEST_P(ModelContent, LoadsWithItsNodesAndStaysSmall) {
    const ModelCase& c = GetParam();
    const auto path = kAssets / c.file;
    // Checked first and fatally, because file_size throws on a missing path and would hide the
    // plain reason.
    ASSERT_TRUE(std::filesystem::exists(path)) << c.file;
    EXPECT_LT(std::filesystem::file_size(path), 300u * 1024u) << c.file;
    const auto model = Engine::Render::LoadGltf(path);
    ASSERT_TRUE(model.has_value()) << c.file;
    for (const std::string& name : c.nodes)
        EXPECT_GE(model->FindNode(name), 0) << c.file << ": " << name;
    // Each comparison adds 0 or 1, so this counts the nodes that carry a mesh. Without it, a file
    // of correctly named but empty nodes would pass and draw nothing.
    int meshes = 0;
    for (const auto& node : model->nodes)
        meshes += node.mesh >= 0;
    EXPECT_GE(meshes, 1) << c.file;
}

// Turns models/weapons/Pistol.glb into Pistol. Names must be unique within one suite, so two files
// of the same base name in different folders cannot share an instantiation.
std::string CaseName(const ::testing::TestParamInfo<ModelCase>& info) {
    return std::filesystem::path(info.param.file).stem().string();
}

// The nodes every firearm here shares. The launcher is tested with just these, while the others
// add their own moving parts.
const std::vector<std::string> kGun = {"Body", "Magazine", "Muzzle", "Ejection"};
// Takes the first list by value, so kGun itself stays as it was. With(kGun, {"Bolt", "Scope"})
// gives six names: the four shared ones, then the two extras.
std::vector<std::string> With(std::vector<std::string> a, std::initializer_list<std::string> b) {
    a.insert(a.end(), b);
    return a;
}

// The prefix keeps these cases apart from the body suite, which runs the same test. Knives,
// grenades, ammunition and props need only a Body node.
INSTANTIATE_TEST_SUITE_P(Weapons, ModelContent,
                         ::testing::Values(ModelCase{"models/weapons/Pistol.glb", With(kGun, {"Slide"})},
                                           ModelCase{"models/weapons/Rifle.glb", With(kGun, {"Bolt"})},
                                           ModelCase{"models/weapons/Shotgun.glb", With(kGun, {"Pump"})},
                                           ModelCase{"models/weapons/Sniper.glb",
                                                     With(kGun, {"Bolt", "Scope"})},
                                           ModelCase{"models/weapons/Launcher.glb", kGun},
                                           ModelCase{"models/weapons/Knife.glb", {"Body"}},
                                           ModelCase{"models/weapons/Grenade.glb", {"Body"}},
                                           ModelCase{"models/weapons/Casing.glb", {"Body"}},
                                           ModelCase{"models/weapons/Shell.glb", {"Body"}},
                                           ModelCase{"models/weapons/Rocket.glb", {"Body"}},
                                           ModelCase{"models/weapons/MuzzleFlash.glb", {"Body"}},
                                           ModelCase{"models/props/ExplosiveBarrel.glb", {"Body"}},
                                           ModelCase{"models/props/GasTank.glb", {"Body"}},
                                           ModelCase{"models/props/ShootingTarget.glb", {"Body"}}),
                         CaseName);

// Both bodies must offer the same eleven parts under the same names, so code that looks parts up
// by name can work with either. StandAsAFigure also relies on several of these names.
const std::vector<std::string> kParts = {"Head",      "Torso",     "Pelvis",    "UpperArmL",
                                         "LowerArmL", "UpperArmR", "LowerArmR", "UpperLegL",
                                         "LowerLegL", "UpperLegR", "LowerLegR"};
INSTANTIATE_TEST_SUITE_P(Bodies, ModelContent,
                         ::testing::Values(ModelCase{"models/bodies/Human.glb", kParts},
                                           ModelCase{"models/bodies/Agent.glb", kParts}),
                         CaseName);

// Guns hold the grip at the origin and shoot toward +z: the muzzle lies ahead of the grip, the ejection
// port on the right.
TEST(WeaponAxes, MuzzleAheadEjectionRight) {
    // Pistol, rifle, shotgun and sniper only; the launcher carries both nodes too but is not held
    // to these distances.
    for (const char* kind : {"Pistol", "Rifle", "Shotgun", "Sniper"}) {
        const auto model =
            Engine::Render::LoadGltf(kAssets / "models/weapons" / (std::string(kind) + ".glb"));
        ASSERT_TRUE(model.has_value()) << kind;
        // Column 3 of a node's matrix is its position. As the grip is the origin, the coordinates
        // read directly as offsets from the hand.
        const Engine::Vector3 muzzle(model->NodeMatrix(model->FindNode("Muzzle"))[3]);
        const Engine::Vector3 ejection(model->NodeMatrix(model->FindNode("Ejection"))[3]);
        EXPECT_GT(muzzle.z, 0.15f) << kind;
        // The muzzle has to be centred to within 1 mm, or shots would leave beside the line the
        // gun points along.
        EXPECT_NEAR(muzzle.x, 0.0f, 1e-3f) << kind;
        // A small limit of 5 mm, enough to prove the side without fixing how wide the gun is.
        EXPECT_GT(ejection.x, 0.005f) << kind;
    }
}

// Body parts stand as a figure: head on top, feet at the bottom, the left parts on the left.
TEST(BodyParts, StandAsAFigure) {
    for (const char* body : {"Human", "Agent"}) {
        const auto model = Engine::Render::LoadGltf(kAssets / "models/bodies" / (std::string(body) + ".glb"));
        ASSERT_TRUE(model.has_value()) << body;
        // Gives the origin of a part's node, not the centre of its mesh, so the checks below
        // compare the points the parts are placed by.
        auto at = [&](const char* part) {
            return Engine::Vector3(model->NodeMatrix(model->FindNode(part))[3]);
        };
        EXPECT_GT(at("Head").y, at("Torso").y) << body;
        EXPECT_GT(at("Torso").y, at("Pelvis").y) << body;
        EXPECT_GT(at("UpperLegL").y, at("LowerLegL").y) << body;
        // Left is -x and right is +x, the same sides as for the skinned characters.
        EXPECT_LT(at("UpperArmL").x, 0.0f) << body;
        EXPECT_GT(at("UpperArmR").x, 0.0f) << body;
    }
}

TEST(MuzzleFlash, IsUnlitAndDoubleSided) {
    const auto model = Engine::Render::LoadGltf(kAssets / "models/weapons/MuzzleFlash.glb");
    ASSERT_TRUE(model.has_value());
    // Without this an empty material list would pass, since the loop below would have nothing to
    // check.
    ASSERT_FALSE(model->materials.empty());
    for (const auto& m : model->materials) {
        // A lit flash would darken with the scene around it, and a single-sided one could vanish
        // when seen from behind.
        EXPECT_FALSE(m.lit) << m.name;
        EXPECT_TRUE(m.doubleSided) << m.name;
    }
}

}  // namespace
