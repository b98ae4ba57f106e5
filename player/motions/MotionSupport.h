#pragma once
// What the weapon motion layers share: the one-line report of missing references (once per layer until they
// are back), the stance read from the arms animator, and the equipped weapon's parts.
#include "engine/weaponkit/motion/MotionData.h"

#include <initializer_list>
#include <span>
#include <string_view>
#include <utility>

namespace Engine {
class Behaviour;
namespace Animation {
class Animator;
}
namespace Kit {
class InventoryBehaviour;
class ScopeBehaviour;
class WeaponAnimationData;
}  // namespace Kit
}  // namespace Engine

class MotionReferenceReport {
public:
    using Reference = std::pair<std::string_view, bool>;  // name, present

    /// True when every reference is present. Otherwise logs which are missing, naming the layer's object,
    /// the first time only; once all are present again a later loss is told again.
    bool Check(const Engine::Behaviour& layer, std::span<const Reference> references);
    bool Check(const Engine::Behaviour& layer, std::initializer_list<Reference> references) {
        return Check(layer, std::span(references.begin(), references.size()));
    }

private:
    bool _reported = false;
};

/// The stance from the arms animator's "Running", "Aim" and "Crouching".
Engine::Kit::Stance ReadStance(Engine::Animation::Animator& animator);

/// The equipped weapon's animation data / scope; null when any link of the chain is missing.
const Engine::Kit::WeaponAnimationData* EquippedAnimationData(
    const Engine::Kit::InventoryBehaviour& inventory);
Engine::Kit::ScopeBehaviour* EquippedScope(const Engine::Kit::InventoryBehaviour& inventory);
