/*
 * Shows and hides close-up views by switching their objects on and off. OnCreate gathers the views
 * once, and the later calls walk that list, skipping empty references and matching by the name in
 * each view's info.
 */
#include "player/character/ObjectsViewManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/ReflectImpl.h"
#include "player/character/InteractableObjectInfo.h"

ENGINE_REGISTER(ObjectView) {
    t.Field("info", &ObjectView::_info);
}

ENGINE_REGISTER(ObjectsViewManager) {
    t.Method("HideAll", &ObjectsViewManager::HideAll)
        .Method("ShowObjectView", &ObjectsViewManager::ShowObjectView);
}

std::string_view ObjectView::UniqueName() const {
    // The result points into the info's own string and is good only while that string lives
    // unchanged.
    return _info ? std::string_view(_info->UniqueName()) : std::string_view();
}

void ObjectView::Show(bool show) {
    GetGameObject().SetActive(show);
}

void ObjectsViewManager::OnCreate() {
    _views.clear();
    for (ObjectView* view : GetGameObject().GetBehavioursInChildren<ObjectView>(true))
        _views.emplace_back(view);
}

void ObjectsViewManager::HideAll() {
    for (const auto& view : _views)
        if (view) view->Show(false);
}

ObjectView* ObjectsViewManager::GetObjectView(std::string_view objectName) const {
    for (const auto& view : _views)
        if (view && view->UniqueName() == objectName) return view.Get();
    return nullptr;
}

void ObjectsViewManager::ShowObjectView(const std::string& objectName) {
    // Hiding first means that a name no view has leaves all the listed views hidden.
    HideAll();
    for (const auto& view : _views)
        if (view && view->UniqueName() == objectName) view->Show(true);
}
