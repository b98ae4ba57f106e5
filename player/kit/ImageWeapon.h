#pragma once
// The weapon icon: the equipped weapon's body with the sprites of its scope, magazine, laser, grip and
// muzzle laid over it, each image hidden when its part is missing.
#include "engine/core/Math.h"
#include "engine/weaponkit/ui/Element.h"

namespace Engine {
namespace UI {
class Image;
class Sprite;
}  // namespace UI
namespace Kit {
class WeaponAttachmentManagerBehaviour;
}
}  // namespace Engine

class ImageWeapon : public Engine::Kit::Element {
    ENGINE_BEHAVIOUR(ImageWeapon, Engine::Kit::Element)
public:
    /// Shows `sprite` in `image`; the image is enabled only when there is a sprite and it is not forced
    /// hidden.
    static void AssignSprite(Engine::UI::Image* image, Engine::UI::Sprite* sprite, bool forceHide = false);

protected:
    void Tick() override;

private:
    Engine::Color imageColor{1, 1, 1, 1};
    Engine::Ref<Engine::UI::Image> imageWeaponBody;
    Engine::Ref<Engine::UI::Image> imageWeaponGrip;
    Engine::Ref<Engine::UI::Image> imageWeaponLaser;
    Engine::Ref<Engine::UI::Image> imageWeaponMuzzle;
    Engine::Ref<Engine::UI::Image> imageWeaponMagazine;
    Engine::Ref<Engine::UI::Image> imageWeaponScope;
    Engine::Ref<Engine::UI::Image> imageWeaponScopeDefault;
    Engine::Ref<Engine::Kit::WeaponAttachmentManagerBehaviour> attachmentManagerBehaviour;
};
