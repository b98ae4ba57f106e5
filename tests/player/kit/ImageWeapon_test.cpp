// The weapon icon: tinted, the body sprite shown, each attachment's image showing its sprite or hidden
// when the part is missing, and the equipped scope hidden when it is the default one.
#include "player/kit/ImageWeapon.h"
#include "GameFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/weaponkit/testing/FakeKit.h"

#include <string>
#include <vector>

using namespace GameTest;
using namespace Engine::Kit::Testing;

namespace {

// Builds a scene from JSON with an icon on one side and a soldier made of the kit's fakes on the
// other, then changes what the soldier's weapon carries and looks at the icon's images. The parts
// list drives both the child images and the fields that refer to them, so the two stay in step. A
// change to the fakes is followed by a frame before the images are read, since the icon picks it
// up while the world runs. A separate test calls the sprite assignment directly, without that
// scene.
class ImageWeaponTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        // One child object per part, its id equal to its name. The comma goes in front of every
        // entry but the first, which keeps the array valid JSON.
        std::string children;
        for (const char* part : parts)
            children += std::string(children.empty() ? "" : ",") + R"({"id": ")" + part + R"(", "name": ")" +
                        part + R"(", "behaviours": [{"type": "Engine::UI::Image"}]})";
        // One reference per part, for example `, "imageWeaponGrip": "Grip"`, where the value is
        // the id given to the child above. Each starts with a comma because the text is placed
        // right after imageColor.
        std::string fields;
        for (const char* part : parts)
            fields += std::string(R"(, "imageWeapon)") + part + R"(": ")" + part + R"(")";
        // The icon object carries two images of its own, so the tint can be checked on more than
        // one. The soldier holds two scopes, told apart below by their order in this list.
        scene = LoadScene("Hud", R"({"objects": [
            {"name": "Icon", "behaviours": [{"type": "Engine::UI::Image"}, {"type": "Engine::UI::Image"},
                {"type": "ImageWeapon", "imageColor": "#FF000080")" +
                                     fields + R"(}], "children": [)" + children + R"(]},
            {"name": "Soldier", "behaviours": [{"type": "Engine::Kit::Testing::FakeCharacter"},
                {"type": "Engine::Kit::Testing::FakeInventory"}, {"type": "Engine::Kit::Testing::FakeWeapon"},
                {"type": "Engine::Kit::Testing::FakeAttachmentManager"},
                {"type": "Engine::Kit::Testing::FakeScope"}, {"type": "Engine::Kit::Testing::FakeScope"},
                {"type": "Engine::Kit::Testing::FakeMagazine"}, {"type": "Engine::Kit::Testing::FakeAttachment"}]}]})");
        Engine::GameObject* soldier = Object(scene, "Soldier");
        auto* character = soldier->GetBehaviour<FakeCharacter>();
        auto* inventory = soldier->GetBehaviour<FakeInventory>();
        weapon = soldier->GetBehaviour<FakeWeapon>();
        attachments = soldier->GetBehaviour<FakeAttachmentManager>();
        scopes = soldier->GetBehaviours<FakeScope>();
        magazine = soldier->GetBehaviour<FakeMagazine>();
        grip = soldier->GetBehaviour<FakeAttachment>();
        // The chain is character, inventory, equipped weapon, attachment manager. The manager's
        // own slots stay unset here; each test fills in what the weapon is to carry.
        character->inventory = inventory;
        inventory->weapons = {weapon};
        inventory->equipped = 0;
        weapon->attachments = attachments;
        weapon->spriteBody = &body;
        scopes[0]->sprite = &ironSights;
        scopes[1]->sprite = &telescope;
        magazine->sprite = &drum;
        grip->sprite = nullptr;  // a grip without a picture
    }
    Engine::UI::Image* ImageOf(const char* part) {
        return Get<Engine::UI::Image>(scene, std::string("Icon/") + part);
    }
    // Both conditions matter: a hidden image may still hold the right sprite, and a visible one
    // may hold the wrong sprite.
    bool Shows(const char* part, const Engine::UI::Sprite* sprite) {
        Engine::UI::Image* image = ImageOf(part);
        return image->Enabled() && image->sprite == sprite;
    }

    // These names serve as object names, ids and the endings of the ImageWeapon fields, so a new
    // part must be spelled exactly as its field ends. The list is initialised with the fixture,
    // before SetUp reads it.
    const std::vector<const char*> parts = {"Body",     "Grip",  "Laser",       "Muzzle",
                                            "Magazine", "Scope", "ScopeDefault"};
    Engine::Scene* scene = nullptr;
    FakeWeapon* weapon = nullptr;
    FakeAttachmentManager* attachments = nullptr;
    std::vector<FakeScope*> scopes;
    FakeMagazine* magazine = nullptr;
    FakeAttachment* grip = nullptr;
    // The sprites are compared by address, so they need no content. The fakes point at them, which
    // is why they live in the fixture and not inside SetUp.
    Engine::UI::Sprite body, ironSights, telescope, drum;
};

TEST_F(ImageWeaponTest, ShowsTheBodyAndEachAttachmentItHasAndHidesTheRest) {
    attachments->scopeDefault = scopes[0];
    attachments->scope = scopes[1];
    attachments->magazine = magazine;
    attachments->grip = grip;
    _world->Frame();
    // The scene's colour #FF000080 is full red with alpha 0x80, that is 128 of 255, hence 128 /
    // 255.0f here.
    for (Engine::UI::Image* image : Object(scene, "Icon")->GetBehaviours<Engine::UI::Image>())
        EXPECT_EQ(image->color, (Engine::Color{1, 0, 0, 128 / 255.0f}));
    EXPECT_TRUE(Shows("Body", &body));
    EXPECT_TRUE(Shows("ScopeDefault", &ironSights));
    EXPECT_TRUE(Shows("Scope", &telescope));
    EXPECT_TRUE(Shows("Magazine", &drum));
    EXPECT_FALSE(ImageOf("Grip")->Enabled()) << "there, but without a sprite";
    EXPECT_FALSE(ImageOf("Laser")->Enabled());
    EXPECT_FALSE(ImageOf("Muzzle")->Enabled());

    // Back to the iron sights, magazine taken off.
    attachments->scope = scopes[0];
    attachments->magazine = nullptr;
    // The telescope and the drum were showing a frame ago, so this also proves that images already
    // on are switched off again, not just left off from the start.
    _world->Frame();
    EXPECT_FALSE(ImageOf("Scope")->Enabled()) << "the default scope shows in its own image only";
    EXPECT_TRUE(Shows("ScopeDefault", &ironSights));
    EXPECT_FALSE(ImageOf("Magazine")->Enabled());

    // With both scopes null they are equal as well, and neither image may stay on.
    attachments->scopeDefault = nullptr;
    attachments->scope = nullptr;
    _world->Frame();
    EXPECT_FALSE(ImageOf("Scope")->Enabled());
    EXPECT_FALSE(ImageOf("ScopeDefault")->Enabled());
}

// Runs the three cases on one image in turn, so each assignment has to override what the last one
// left. The sprite is stored even when hiding is forced: the second case ends with the sprite set
// and the image disabled.
TEST(ImageWeaponAssign, EnablesTheImageOnlyForASpriteNotForcedHidden) {
    Engine::UI::Sprite sprite;
    struct Case {
        Engine::UI::Sprite* sprite;
        bool forceHide;
        bool enabled;
    };
    Engine::World world(Engine::WorldOptions{.fixedClock = true});
    Engine::GameObject* object = Engine::GameObject::Create("Image");
    auto* image = object->AddBehaviour<Engine::UI::Image>();
    for (const Case& c :
         std::vector<Case>{{&sprite, false, true}, {&sprite, true, false}, {nullptr, false, false}}) {
        ImageWeapon::AssignSprite(image, c.sprite, c.forceHide);
        EXPECT_EQ(image->sprite, c.sprite);
        EXPECT_EQ(image->Enabled(), c.enabled);
    }
    // Passes by returning at all; there is no image to inspect afterwards.
    ImageWeapon::AssignSprite(nullptr, &sprite, false);  // no image: nothing to do
}

}  // namespace
