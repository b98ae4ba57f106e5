/*
 * Builds one list of type descriptors, on the first call, and returns the same list after that.
 * The list's contents matter less than the calls that fill it: each StaticType() is a real
 * reference to a class, which makes the linker take in the object that defines it. Boot drops the
 * result and makes the call before any scene is loaded.
 */
#include "app/SceneTypes.h"

#include "engine/aikit/AiCharacter.h"
#include "engine/aikit/AiController.h"
#include "engine/aikit/KitHealth.h"
#include "engine/aikit/PatrolArea.h"
#include "engine/input/touch/TouchButton.h"
#include "engine/input/touch/TouchJoystick.h"
#include "engine/input/touch/TouchPad.h"
#include "engine/skinning/BoneAttachment.h"
#include "engine/skinning/SkinnedMeshRenderer.h"
#include "engine/weaponkit/ArmsEventRelay.h"
#include "engine/weaponkit/Attachments.h"
#include "engine/weaponkit/Grenade.h"
#include "engine/weaponkit/Inventory.h"
#include "engine/weaponkit/LowerWeapon.h"
#include "engine/weaponkit/Movement.h"
#include "engine/weaponkit/Projectile.h"
#include "engine/weaponkit/Weapon.h"
#include "engine/weaponkit/motion/FeelManager.h"
#include "engine/weaponkit/motion/MotionApplier.h"
#include "engine/weaponkit/world/Explosive.h"
#include "engine/weaponkit/world/ShootingTarget.h"

namespace Game {

const std::vector<const Engine::TypeInfo*>& SceneOnlyTypes() {
    // A new behaviour that is named by data alone needs its header above and an entry here. The
    // list is static, so the returned reference stays valid until the program ends and is filled
    // once even if several threads ask at the same time.
    static const std::vector<const Engine::TypeInfo*> types{
        &Engine::AiKit::AiCharacter::StaticType(),
        &Engine::AiKit::AiController::StaticType(),
        &Engine::AiKit::KitHealth::StaticType(),
        &Engine::AiKit::PatrolArea::StaticType(),
        &Engine::Input::TouchButton::StaticType(),
        &Engine::Input::TouchJoystick::StaticType(),
        &Engine::Input::TouchPad::StaticType(),
        &Engine::Skinning::BoneAttachment::StaticType(),
        &Engine::Skinning::SkinnedMeshRenderer::StaticType(),
        &Engine::Kit::ArmsEventRelay::StaticType(),
        &Engine::Kit::WeaponAttachmentManager::StaticType(),
        &Engine::Kit::Scope::StaticType(),
        &Engine::Kit::Grenade::StaticType(),
        &Engine::Kit::Inventory::StaticType(),
        &Engine::Kit::LowerWeapon::StaticType(),
        &Engine::Kit::Movement::StaticType(),
        &Engine::Kit::Projectile::StaticType(),
        &Engine::Kit::Weapon::StaticType(),
        &Engine::Kit::FeelManager::StaticType(),
        &Engine::Kit::MotionApplier::StaticType(),
        &Engine::Kit::ExplosiveBarrel::StaticType(),
        &Engine::Kit::GasTank::StaticType(),
        &Engine::Kit::ShootingTarget::StaticType(),
    };
    return types;
}

}  // namespace Game
