#pragma once
// The part every weapon motion layer shares: the kit pieces it may read (each layer takes some of them, under
// their authored field names), the pair of springs chasing its targets, and the report of missing references.
#include "engine/core/Object.h"
#include "engine/weaponkit/motion/MotionBase.h"
#include "engine/weaponkit/motion/Spring.h"
#include "player/motions/MotionSupport.h"

#include <initializer_list>
#include <span>

namespace Engine::Animation {
class Animator;
}
namespace Engine::Kit {
class CharacterBehaviour;
class FeelManager;
class InventoryBehaviour;
class LowerWeaponBehaviour;
class MovementBehaviour;
}  // namespace Engine::Kit

class KitMotionLayer : public Engine::Kit::MotionBase {
    ENGINE_BEHAVIOUR(KitMotionLayer, Engine::Kit::MotionBase)
public:
    /// A kit piece a layer reads, by its field: "feelManager", "characterAnimator", "characterBehaviour",
    /// "inventoryBehaviour", "movementBehaviour", "lowerWeapon".
    enum class Reference {
        FeelManager,
        CharacterAnimator,
        CharacterBehaviour,
        InventoryBehaviour,
        Movement,
        Lower
    };

    Engine::Vector3 GetTargetLocation() const { return _springLocation.EndValue(); }
    Engine::Vector3 GetTargetEulerAngles() const { return _springRotation.EndValue(); }

protected:
    /// Registers the fields of `references`, in that order (defined in KitMotionLayerFields.h).
    template <class T>
    static void ReflectReferences(Engine::TypeBuilder<T>& t, std::span<const Reference> references);
    /// True when every one of `references` is set and every `more` is present; otherwise the missing ones are
    /// reported (by field name, in that order, then `more`) as MotionReferenceReport tells.
    bool ReferencesSet(std::span<const Reference> references,
                       std::initializer_list<MotionReferenceReport::Reference> more = {});
    void SetTargets(Engine::Vector3 location, Engine::Vector3 eulerAngles);

    Engine::Ref<Engine::Kit::FeelManager> _feelManager;
    Engine::Ref<Engine::Animation::Animator> _characterAnimator;
    Engine::Ref<Engine::Kit::CharacterBehaviour> _characterBehaviour;
    Engine::Ref<Engine::Kit::InventoryBehaviour> _inventoryBehaviour;
    Engine::Ref<Engine::Kit::MovementBehaviour> _movementBehaviour;
    Engine::Ref<Engine::Kit::LowerWeaponBehaviour> _lowerWeapon;

    Engine::Kit::Spring _springLocation;
    Engine::Kit::Spring _springRotation;

private:
    static const char* FieldName(Reference reference);
    bool IsSet(Reference reference) const;

    MotionReferenceReport _references;
};
