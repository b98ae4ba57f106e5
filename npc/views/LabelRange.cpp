#include "npc/views/LabelRange.h"

#include "engine/core/GameObject.h"
#include "engine/core/ReflectImpl.h"
#include "engine/render/behaviours/SceneCamera.h"
#include "engine/ui/Canvas.h"

#include <glm/geometric.hpp>

ENGINE_REGISTER(LabelRange) {
    t.Field("_showDistance", &LabelRange::_showDistance).Field("_hysteresis", &LabelRange::_hysteresis);
}

void LabelRange::OnAfterFrame() {
    if (!_canvas) _canvas = GetBehaviour<Engine::UI::Canvas>();
    Engine::UI::Canvas* canvas = _canvas.Get();
    const Engine::Render::SceneCamera* camera = Engine::Render::SceneCamera::Main();
    if (!canvas || !camera) return;
    const float distance = glm::distance(camera->GetTransform().Position(), GetTransform().Position());
    // Inside the range it shows; it hides again only a little beyond it.
    _inRange = _inRange ? distance <= _showDistance + _hysteresis : distance <= _showDistance;
    // (Canvas::Enabled() lists the enabled canvases; the behaviour's own flag is the base's.)
    if (canvas->Behaviour::Enabled() != _inRange) canvas->SetEnabled(_inRange);
}
