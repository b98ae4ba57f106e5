/*
 * Finds the story object under the camera's view ray each frame and uses it when E is pressed.
 * OnFrame passes what the ray meets to HighlightObject or ResetHighlightObject, which change the
 * pointed object and the prompt together; Interact then works from the pointed object alone. The
 * prompt is only stored here, as a text and a flag.
 */
#include "player/character/PlayerInteract.h"

#include "engine/core/GameObject.h"
#include "engine/core/ReflectImpl.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/behaviours/Collider.h"
#include "engine/physics/behaviours/Queries.h"
#include "engine/render/behaviours/SceneCamera.h"
#include "player/character/InteractableObject.h"
#include "player/character/InteractableObjectInfo.h"
#include "player/character/ObjectsViewManager.h"

ENGINE_REGISTER(PlayerInteract) {
    t.Field("cam", &PlayerInteract::_cam)
        .Field("interactableMask", &PlayerInteract::_interactableMask)
        .Field("rayDistance", &PlayerInteract::_rayDistance)
        .Field("canInteract", &PlayerInteract::_canInteract);
    t.Method("Interact", &PlayerInteract::Interact);
}

void PlayerInteract::OnCreate() {
    _objectsViewManager = GetBehaviour<ObjectsViewManager>();
}

void PlayerInteract::OnFrame() {
    if (_cam) {
        const Engine::Transform& eye = _cam->GetTransform();
        const auto hit =
            Engine::Physics::Raycast(eye.Position(), eye.Forward(), _rayDistance, _interactableMask);
        InteractableObject* pointed = hit && hit->collider
                                          ? hit->collider->GetGameObject().GetBehaviour<InteractableObject>()
                                          : nullptr;
        if (pointed) {
            // Only a change of object goes on, so the name is not looked up again on each frame.
            if (pointed != _pointedObject.Get()) HighlightObject(pointed);
        } else {
            ResetHighlightObject();
            if (hit) return;  // something stands in the way
        }
    }
    if (Engine::Input::KeyWentDown(Engine::Input::Key::E)) Interact();
}

void PlayerInteract::HighlightObject(InteractableObject* intObject) {
    if (!intObject || !intObject->IsInteractable()) return;
    _pointedObject = intObject;
    const InteractableObjectInfo* info = intObject->ObjectData();
    // An object without info still gets a prompt, with empty text.
    ShowPrompt(info ? info->Name() : std::string(), true);
}

void PlayerInteract::ResetHighlightObject() {
    _pointedObject = nullptr;
    ShowPrompt(std::string(), false);
}

void PlayerInteract::Interact() {
    InteractableObject* pointed = _pointedObject.Get();
    if (!pointed) return;
    pointed->Interact();
    // With the pointed object dropped, the next frame treats the same object as new and tests its
    // interactable flag again, so one that was deactivated by its use shows no prompt.
    ResetHighlightObject();
}

void PlayerInteract::ShowPrompt(std::string text, bool show) {
    _promptText = std::move(text);
    _promptShown = show;
}
