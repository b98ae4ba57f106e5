#pragma once
// A story object the player can use: it sits on the "Interactable" layer, where the player's probe looks, and
// raises InteractionEvent when used while interactable.
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

class InteractableObjectInfo;

class InteractableObject : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(InteractableObject, Engine::Behaviour)
public:
    void OnCreate() override;
    virtual void Interact();
    void Activate() { _interactable = true; }
    void Deactivate() { _interactable = false; }
    bool IsInteractable() const { return _interactable; }
    const InteractableObjectInfo* ObjectData() const { return _objectData; }
    /// Moves the object to the named layer; false (one error line) for an unknown name.
    bool SetLayer(const char* layerName);

    Engine::Event<> InteractionEvent;

private:
    const InteractableObjectInfo* _objectData = nullptr;
    bool _interactable = true;
};
