/*
 * Registers both story-object types for reflection and fills in their few calls: the object joins
 * its layer when created and raises its event when used, and its info turns a stored key into
 * readable text.
 */
#include "player/character/InteractableObject.h"

#include "engine/core/GameObject.h"
#include "engine/core/ReflectImpl.h"
#include "player/character/InteractableObjectInfo.h"
#include "services/Localization.h"

ENGINE_REGISTER(InteractableObjectInfo) {
    t.Field("uniqueName", &InteractableObjectInfo::_uniqueName)
        .Field("displayedName", &InteractableObjectInfo::_displayedName);
}

ENGINE_REGISTER(InteractableObject) {
    t.Field("objectData", &InteractableObject::_objectData)
        .Field("interactable", &InteractableObject::_interactable);
    t.Method("Interact", &InteractableObject::Interact)
        .Method("Activate", &InteractableObject::Activate)
        .Method("Deactivate", &InteractableObject::Deactivate);
}

// The key is looked up on every call; no translated text is kept.
std::string InteractableObjectInfo::Name() const {
    return LocalizationManager::GetText(_displayedName);
}

void InteractableObject::OnCreate() {
    SetLayer("Interactable");
}

// layerName must not be null, because a string_view is built from it.
bool InteractableObject::SetLayer(const char* layerName) {
    return GetGameObject().SetLayer(std::string_view(layerName));  // an unknown name logs its own line
}

void InteractableObject::Interact() {
    InteractionEvent.Raise();
}
