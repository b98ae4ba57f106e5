/*
 * Answers screen questions by packing the fields and the object's world pose into a plain Camera
 * and handing it, with the screen size, to free functions. The packing is done anew on each call,
 * so a moved object or a changed field counts at once. Finding the main camera walks the scenes
 * rather than the render world's list, so it works with no render world installed.
 */
#include "engine/render/behaviours/SceneCamera.h"

#include "engine/core/GameObject.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/World.h"
#include "engine/render/behaviours/RenderWorld.h"

ENGINE_ENUM(Engine::Render::ClearMode, {{"Color", 0}, {"DepthOnly", 1}, {"Nothing", 2}})

ENGINE_REGISTER(Engine::Render::SceneCamera) {
    using C = Engine::Render::SceneCamera;
    t.Field("fieldOfView", &C::fieldOfView)
        .Field("nearClip", &C::nearClip)
        .Field("farClip", &C::farClip)
        .Field("clearMode", &C::clearMode)
        .Field("backgroundColor", &C::backgroundColor)
        .Field("depth", &C::depth)
        .Field("viewport", &C::viewport)
        .Field("cullingMask", &C::cullingMask)
        .Field("isMain", &C::isMain);
}

namespace Engine::Render {

namespace {

constexpr ScreenSize kDefaultScreen{1280, 720};

// One process runs one world at a time; a reference to a camera of a world that is gone reads as null.
Ref<SceneCamera>& CachedMain() {
    // Built on the first call, so it does not depend on the order in which static objects are
    // initialised.
    static Ref<SceneCamera> cached;
    return cached;
}

// Accepts null, so the result of an empty or dead reference can be passed straight in.
bool Qualifies(const SceneCamera* camera) {
    return camera && camera->isMain && camera->IsActiveAndEnabled();
}

}  // namespace

SceneCamera* SceneCamera::Main() {
    Ref<SceneCamera>& cached = CachedMain();
    // The kept camera is tested again on every call, which is how disabling or unmarking it is
    // noticed. While it passes, it stays main even if a camera earlier in the order becomes
    // eligible.
    if (Qualifies(cached.Get())) return cached.Get();
    cached.Reset();
    World* world = World::Current();
    if (!world) return nullptr;
    for (Scene* scene : world->Scenes())
        for (size_t i = 0; i < scene->RootCount(); ++i)
            for (SceneCamera* camera : scene->Root(i)->GetBehavioursInChildren<SceneCamera>(false))
                if (Qualifies(camera)) {
                    cached = camera;
                    return camera;
                }
    // A miss is not remembered: while no camera qualifies, each call walks the scenes again.
    return nullptr;
}

Camera SceneCamera::ToCamera() const {
    Camera c;
    const Transform& t = GetTransform();
    c.position = t.Position();
    c.rotation = t.Rotation();
    c.fieldOfView = fieldOfView;
    c.nearClip = nearClip;
    c.farClip = farClip;
    c.clear = clearMode;
    c.clearColor = backgroundColor;
    c.depth = depth;
    // Fractions of the screen: {0, 0, 0.5, 1} on 1280 x 720 covers the left 640 x 720 pixels.
    c.viewport = {viewport.x, viewport.y, viewport.z, viewport.w, false};
    c.cullingMask = cullingMask;
    return c;
}

// Asked afresh each time, so results follow a resized or replaced window.
ScreenSize SceneCamera::Screen() {
    const RenderWorld* world = RenderWorld::Find();
    return world ? world->Screen() : kDefaultScreen;
}

PixelRect SceneCamera::GetPixelRect() const {
    return CameraPixelRect(ToCamera(), Screen());
}

float SceneCamera::Aspect() const {
    return CameraAspect(ToCamera(), Screen());
}

Vector3 SceneCamera::WorldToScreenPoint(const Vector3& world) const {
    // The Render:: prefix is needed: inside the class the bare name finds this one-argument
    // member, which hides the free function.
    return Render::WorldToScreenPoint(ToCamera(), Screen(), world);
}

Vector3 SceneCamera::WorldToViewportPoint(const Vector3& world) const {
    return Render::WorldToViewportPoint(ToCamera(), Screen(), world);
}

Vector3 SceneCamera::ScreenToWorldPoint(const Vector3& screenPoint) const {
    return Render::ScreenToWorldPoint(ToCamera(), Screen(), screenPoint);
}

Ray SceneCamera::ScreenPointToRay(const Vector2& screenPoint) const {
    return Render::ScreenPointToRay(ToCamera(), Screen(), screenPoint);
}

Ray SceneCamera::ViewportPointToRay(const Vector2& viewportPoint) const {
    // Viewport points are already relative to the camera's rectangle, so the aspect ratio is
    // enough and no screen size is passed.
    return Render::ViewportPointToRay(ToCamera(), Aspect(), viewportPoint);
}

void SceneCamera::OnEnable() {
    if (RenderWorld* world = RenderWorld::Find()) world->Add(*this);
}

void SceneCamera::OnDisable() {
    if (RenderWorld* world = RenderWorld::Find()) world->Remove(*this);
}

}  // namespace Engine::Render
