#pragma once
// How the battle interface finds the player it shows: the first-person character in the loaded scenes (the
// interface lives in the long-lived service scene, the player in the map), and the health its body's hits
// go to.
namespace Engine::Kit {
class CharacterBehaviour;
}
class HealthController;

namespace MyHud {

/// The first active first-person character in any loaded scene, or null.
Engine::Kit::CharacterBehaviour* FindPlayerCharacter();
/// The health the damage handler on the character's object (or the nearest above it) forwards to, or null.
HealthController* HealthOf(const Engine::Kit::CharacterBehaviour& character);

}  // namespace MyHud
