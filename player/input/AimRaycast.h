#pragma once
// Automatic fire: while the crosshair (the main camera's centre) rests on something alive that takes
// damage, its control reads 1 and 0 on alternate frames, so a fire action bound to it presses and releases
// by itself. Over anything else, or nothing, it reads 0.
#include "engine/physics/Layers.h"
#include "player/input/VirtualInput.h"

namespace Engine::Render {
class SceneCamera;
}

namespace MyCustomInput {

class AimRaycast : public VirtualInput {
    ENGINE_BEHAVIOUR(AimRaycast, VirtualInput)
public:
    void OnFrame() override;
    Engine::Render::SceneCamera* MainCamera();

private:
    bool LivingTargetAtCentre();

    float _maxDistance = 200;
    Engine::Physics::LayerMask _layerMask = Engine::Physics::AllLayers;
    Engine::Ref<Engine::Render::SceneCamera> _mainCamera;
    bool _isSwitch = false;
};

}  // namespace MyCustomInput
