#pragma once
// The close-up views of story objects (a note, a photo): each view names the object it shows, and the manager
// shows the views of one object at a time.
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

#include <string>
#include <string_view>
#include <vector>

class InteractableObjectInfo;

class ObjectView : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(ObjectView, Engine::Behaviour)
public:
    /// The unique name of the object it shows (empty without info).
    std::string_view UniqueName() const;
    void Show(bool show);

private:
    const InteractableObjectInfo* _info = nullptr;
};

class ObjectsViewManager : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(ObjectsViewManager, Engine::Behaviour)
public:
    /// Collects every view on this object and below, inactive ones too.
    void OnCreate() override;
    void HideAll();
    /// The first view of that object, or null.
    ObjectView* GetObjectView(std::string_view objectName) const;
    /// Hides every view, then shows each view of that object.
    void ShowObjectView(const std::string& objectName);
    size_t ViewCount() const { return _views.size(); }

private:
    std::vector<Engine::Ref<ObjectView>> _views;
};
