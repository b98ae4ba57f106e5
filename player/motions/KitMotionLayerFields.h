/*
 * Registers a layer's chosen kit references as reflected fields, each under the name
 * KitMotionLayer::FieldName gives it. The definition sits in a header because it is a template
 * over the layer type, instantiated by each layer's own registration block.
 */
#pragma once
// How a motion layer registers the kit references it takes; included by the layers' .cpp files, after which
// the referenced types are complete.
#include "engine/animation/behaviours/Animator.h"
#include "engine/core/ReflectImpl.h"
#include "engine/weaponkit/KitInterfaces.h"
#include "engine/weaponkit/motion/FeelManager.h"
#include "player/motions/KitMotionLayer.h"

template <class T>
void KitMotionLayer::ReflectReferences(Engine::TypeBuilder<T>& t, std::span<const Reference> references) {
    for (const Reference reference : references) {
        const char* name = FieldName(reference);
        // The members are Refs to different types, so their pointers cannot share one plain table.
        // A new Reference needs a case here as well as in FieldName and IsSet.
        switch (reference) {
            case Reference::FeelManager:
                t.Field(name, &KitMotionLayer::_feelManager);
                break;
            case Reference::CharacterAnimator:
                t.Field(name, &KitMotionLayer::_characterAnimator);
                break;
            case Reference::CharacterBehaviour:
                t.Field(name, &KitMotionLayer::_characterBehaviour);
                break;
            case Reference::InventoryBehaviour:
                t.Field(name, &KitMotionLayer::_inventoryBehaviour);
                break;
            case Reference::Movement:
                t.Field(name, &KitMotionLayer::_movementBehaviour);
                break;
            case Reference::Lower:
                t.Field(name, &KitMotionLayer::_lowerWeapon);
                break;
        }
    }
}
