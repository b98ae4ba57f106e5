/*
 * Supplies the layers' helpers: Check joins the names of missing references into one log line,
 * ReadStance turns three animator flags into a stance, and the Equipped functions walk from the
 * inventory to the weapon's parts, stopping at the first null.
 */
#include "player/motions/MotionSupport.h"

#include "engine/animation/behaviours/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/weaponkit/KitInterfaces.h"

#include <string>

bool MotionReferenceReport::Check(const Engine::Behaviour& layer, std::span<const Reference> references) {
    std::string missing;
    for (const auto& [name, present] : references) {
        if (present) continue;
        if (!missing.empty()) missing += ", ";
        missing += name;
    }
    if (missing.empty()) {
        // Re-arms the report: missing on frames 1 to 3 logs once, present on frame 4 resets,
        // missing on frame 5 logs again.
        _reported = false;
        return true;
    }
    // The flag does not remember names, so a second reference lost while the first is still
    // missing adds no new line.
    if (!_reported) {
        _reported = true;
        Engine::Log::Error("{} on \"{}\" is missing {}; it holds still until they are set",
                           layer.GetType().name, layer.GetGameObject().Path(), missing);
    }
    return false;
}

Engine::Kit::Stance ReadStance(Engine::Animation::Animator& animator) {
    return Engine::Kit::ChooseStance(animator.GetBool("Running"), animator.GetBool("Aim"),
                                     animator.GetBool("Crouching"));
}

const Engine::Kit::WeaponAnimationData* EquippedAnimationData(
    const Engine::Kit::InventoryBehaviour& inventory) {
    const Engine::Kit::WeaponBehaviour* weapon = inventory.GetEquipped();
    return weapon ? weapon->GetWeaponAnimationData() : nullptr;
}

Engine::Kit::ScopeBehaviour* EquippedScope(const Engine::Kit::InventoryBehaviour& inventory) {
    const Engine::Kit::WeaponBehaviour* weapon = inventory.GetEquipped();
    const Engine::Kit::WeaponAttachmentManagerBehaviour* attachments =
        weapon ? weapon->GetAttachmentManager() : nullptr;
    return attachments ? attachments->GetEquippedScope() : nullptr;
}
