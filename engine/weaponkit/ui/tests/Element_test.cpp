// The kit's interface element: it ticks only once there is a character, knows the weapon equipped in that
// frame, and finds a new character when the old one is gone.
#include "engine/weaponkit/ui/Element.h"

#include "engine/core/GameObject.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/Scene.h"
#include "engine/testing/WorldFixture.h"
#include "engine/weaponkit/testing/FakeKit.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace Engine::Kit;

/// Remembers the weapon it saw at each tick.
class WatchingElement : public Element {
    ENGINE_BEHAVIOUR(WatchingElement, Element)
public:
    // A null entry is a tick with nothing equipped. A frame in which the element did not tick
    // leaves no entry at all.
    std::vector<WeaponBehaviour*> seen;

protected:
    void Tick() override { seen.push_back(EquippedWeapon()); }
};

}  // namespace

// Registration is what lets the scene text below create the element by its type name.
ENGINE_REGISTER(WatchingElement) {}

namespace {

class ElementTest : public Engine::Testing::WorldFixture {};

TEST_F(ElementTest, TicksWithTheCharactersEquippedWeaponFindingANewCharacterWhenTheOldOneIsGone) {
    Engine::Scene* scene =
        LoadScene("Hud", R"({"objects": [{"name": "Icon", "behaviours": [{"type": "WatchingElement"}]}]})");
    auto* element = Get<WatchingElement>(scene, "Icon");
    _world->RunFrames(2);
    EXPECT_TRUE(element->seen.empty()) << "no character yet";

    // Puts a character and its inventory on one new object and links them. The inventory is
    // returned because the test changes the equipped weapon through it and reaches the object to
    // destroy from it.
    auto makeCharacter = [&](const char* name) {
        Engine::GameObject* body = Engine::GameObject::Create(name);
        auto* character = body->AddBehaviour<Testing::FakeCharacter>();
        auto* inventory = body->AddBehaviour<Testing::FakeInventory>();
        character->inventory = inventory;
        return inventory;
    };
    Testing::FakeInventory* first = makeCharacter("First");
    auto* rifle = Engine::GameObject::Create("Rifle")->AddBehaviour<Testing::FakeWeapon>();
    first->weapons = {rifle};
    first->equipped = 0;
    _world->Frame();
    _world->Frame();
    EXPECT_EQ(element->seen, (std::vector<WeaponBehaviour*>{rifle, rifle}));

    // An index of -1 equips nothing. The element still ticks, and sees null.
    first->equipped = -1;
    _world->Frame();
    EXPECT_EQ(element->seen.back(), nullptr) << "holding nothing";

    _world->Destroy(&first->GetGameObject());
    // This frame runs with no character in the world, so the element has to search again once the
    // second one exists.
    _world->Frame();
    Testing::FakeInventory* second = makeCharacter("Second");
    auto* pistol = Engine::GameObject::Create("Pistol")->AddBehaviour<Testing::FakeWeapon>();
    second->weapons = {pistol};
    second->equipped = 0;
    // Drops the rifle and null entries, leaving only ticks made with the second character to
    // compare.
    element->seen.clear();
    _world->RunFrames(2);
    EXPECT_EQ(element->seen, (std::vector<WeaponBehaviour*>{pistol, pistol}));
}

}  // namespace
