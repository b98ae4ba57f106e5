/*
 * Redraws a weapon icon from layered images, one for the body and one per attachment slot. Each
 * tick tints the images, reads the equipped weapon, then follows its attachment manager to the
 * sprite of each slot. A missing link ends the tick early, leaving the layers after it as they
 * were.
 */
#include "player/kit/ImageWeapon.h"

#include "engine/core/GameObject.h"
#include "engine/core/ReflectImpl.h"
#include "engine/ui/Image.h"
#include "engine/weaponkit/KitInterfaces.h"

ENGINE_REGISTER(ImageWeapon) {
    t.Field("imageColor", &ImageWeapon::imageColor)
        .Field("imageWeaponBody", &ImageWeapon::imageWeaponBody)
        .Field("imageWeaponGrip", &ImageWeapon::imageWeaponGrip)
        .Field("imageWeaponLaser", &ImageWeapon::imageWeaponLaser)
        .Field("imageWeaponMuzzle", &ImageWeapon::imageWeaponMuzzle)
        .Field("imageWeaponMagazine", &ImageWeapon::imageWeaponMagazine)
        .Field("imageWeaponScope", &ImageWeapon::imageWeaponScope)
        .Field("imageWeaponScopeDefault", &ImageWeapon::imageWeaponScopeDefault);
}

namespace {
// Lets an empty slot pass through as a null sprite, so callers need no check of their own.
Engine::UI::Sprite* SpriteOf(const Engine::Kit::AttachmentBehaviour* attachment) {
    return attachment ? attachment->GetSprite() : nullptr;
}
}  // namespace

// An image without a sprite is disabled rather than left to draw blank; `forceHide` hides it even
// when a sprite exists.
void ImageWeapon::AssignSprite(Engine::UI::Image* image, Engine::UI::Sprite* sprite, bool forceHide) {
    if (!image) return;
    image->sprite = sprite;
    image->SetEnabled(sprite != nullptr && !forceHide);
}

void ImageWeapon::Tick() {
    // Tints the images on this object itself, and does so before the weapon check, so the colour
    // applies with no weapon too.
    for (Engine::UI::Image* image : GetGameObject().GetBehaviours<Engine::UI::Image>())
        image->color = imageColor;

    Engine::Kit::WeaponBehaviour* weapon = EquippedWeapon();
    if (!weapon) return;
    attachmentManagerBehaviour = weapon->GetAttachmentManager();
    AssignSprite(imageWeaponBody.Get(), weapon->GetSpriteBody());

    const Engine::Kit::WeaponAttachmentManagerBehaviour* attachments = attachmentManagerBehaviour.Get();
    // The body is already updated at this point; only the attachment layers are skipped.
    if (!attachments) return;
    Engine::Kit::ScopeBehaviour* scopeDefault = attachments->GetEquippedScopeDefault();
    AssignSprite(imageWeaponScopeDefault.Get(), SpriteOf(scopeDefault), scopeDefault == nullptr);
    Engine::Kit::ScopeBehaviour* scope = attachments->GetEquippedScope();
    // When the equipped scope is the default one, the layer above already draws it. Hiding this
    // one avoids showing the same scope twice; a different scope leaves both layers on, if both
    // have sprites.
    AssignSprite(imageWeaponScope.Get(), SpriteOf(scope), scope == nullptr || scope == scopeDefault);

    const Engine::Kit::AttachmentBehaviour* magazine = attachments->GetEquippedMagazine();
    // From here on the slots are independent: an empty one clears and hides its own layer, so a
    // removed attachment disappears on the next tick.
    AssignSprite(imageWeaponMagazine.Get(), SpriteOf(magazine), magazine == nullptr);
    const Engine::Kit::AttachmentBehaviour* laser = attachments->GetEquippedLaser();
    AssignSprite(imageWeaponLaser.Get(), SpriteOf(laser), laser == nullptr);
    const Engine::Kit::AttachmentBehaviour* grip = attachments->GetEquippedGrip();
    AssignSprite(imageWeaponGrip.Get(), SpriteOf(grip), grip == nullptr);
    const Engine::Kit::AttachmentBehaviour* muzzle = attachments->GetEquippedMuzzle();
    AssignSprite(imageWeaponMuzzle.Get(), SpriteOf(muzzle), muzzle == nullptr);
}
