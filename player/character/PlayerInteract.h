#pragma once
// The story player's probe: a short ray from the camera offers the interactable object it points at, and E
// (or the story panel's button) uses it.
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/physics/Layers.h"

#include <string>

class InteractableObject;
class ObjectsViewManager;
namespace Engine::Render {
class SceneCamera;
}

class PlayerInteract : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(PlayerInteract, Engine::Behaviour)
public:
    void OnCreate() override;
    void OnFrame() override;

    /// Offers `intObject` when it is interactable; otherwise nothing changes.
    void HighlightObject(InteractableObject* intObject);
    void ResetHighlightObject();
    /// Uses the offered object, if any, and withdraws the offer.
    void Interact();

    InteractableObject* PointedObject() const { return _pointedObject.Get(); }
    ObjectsViewManager* GetObjectsViewManager() const { return _objectsViewManager.Get(); }
    /// The interaction text on offer and whether the interact button shows.
    const std::string& PromptText() const { return _promptText; }
    bool IsPromptShown() const { return _promptShown; }

private:
    /// The story panel's interaction text and interact button; they are kept here until that panel exists.
    void ShowPrompt(std::string text, bool show);

    Engine::Ref<Engine::Render::SceneCamera> _cam;
    Engine::Physics::LayerMask _interactableMask = Engine::Physics::AllLayers;
    float _rayDistance = 2.5f;
    bool _canInteract = true;  // authored; the probe does not consult it
    Engine::Ref<InteractableObject> _pointedObject;
    Engine::Ref<ObjectsViewManager> _objectsViewManager;
    std::string _promptText;
    bool _promptShown = false;
};
