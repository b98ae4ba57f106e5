/*
 * Connects a scene object to a controller instance. Enabling only registers the animator with the
 * AnimatorWorld; the instance is built once, by the first Tick or by the first call that needs it.
 * Each Tick then advances the instance, writes the pose to child objects or to the bone matrices,
 * and delivers the clip events last. The public calls forward to the instance and fall back to
 * doing nothing or to a neutral value when there is none.
 */
#include "engine/animation/behaviours/Animator.h"

#include "engine/animation/behaviours/AnimatorWorld.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/ReflectImpl.h"

#include <any>

ENGINE_REGISTER(Engine::Animation::AnimatorBone) {
    t.Field("name", &Engine::Animation::AnimatorBone::name)
        .Field("path", &Engine::Animation::AnimatorBone::path);
}

// The key is "default", a reserved word in C++, so the member has another name.
ENGINE_REGISTER(Engine::Animation::AnimatorFloat) {
    t.Field("path", &Engine::Animation::AnimatorFloat::path)
        .Field("default", &Engine::Animation::AnimatorFloat::defaultValue);
}

// These strings are the keys used in the scene data, so members can be renamed freely but the keys
// cannot without changing the data too.
ENGINE_REGISTER(Engine::Animation::Animator) {
    using A = Engine::Animation::Animator;
    t.Field("controller", &A::_controllerPath)
        .Field("clips", &A::_clipPaths)
        .Field("model", &A::_modelPath)
        .Field("clipEvents", &A::_clipEventsPath)
        .Field("overrides", &A::_overridesPath)
        .Field("bones", &A::_bones)
        .Field("floats", &A::_floats)
        .Field("flags", &A::_flags)
        .Field("cullWhenUnseen", &A::_cullWhenUnseen);
}

namespace Engine::Animation {

void Animator::OnEnable() {
    if (AnimatorWorld* world = AnimatorWorld::Find())
        world->Add(*this);
    else
        Log::Error(
            "{}: Animator: the world has no animation system (call AnimatorWorld::Install at start-up)",
            GetGameObject().Path());
}

// Nothing built is dropped here: the instance, the clip library and the bound setters stay for the
// next time the animator is enabled.
void Animator::OnDisable() {
    if (AnimatorWorld* world = AnimatorWorld::Find()) world->Remove(*this);
}

// Building on demand lets game code set parameters before the first Tick. Without a world _built
// stays false and a later call tries again; after a failed Build it is true, so null is returned
// from then on.
AnimatorInstance* Animator::Instance() {
    if (!_built)
        if (AnimatorWorld* world = AnimatorWorld::Find()) Build(*world);
    return _instance.get();
}

bool Animator::Build(AnimatorWorld& world) {
    // Set before any work for two reasons: a failed build is not repeated and logged on every
    // Tick, and SetOverrides at the end calls Instance, which would otherwise enter Build again.
    _built = true;
    const std::string where = GetGameObject().Path();
    std::shared_ptr<const Controller> controller = world.GetController(_controllerPath);
    if (!controller) {
        Log::Warning("{}: Animator: no controller from \"{}\"; the object stays as it is", where,
                     _controllerPath);
        return false;
    }
    std::shared_ptr<Skeleton> skeleton;
    if (!_modelPath.empty()) {
        // A failure here returns before _instance is created, so the public calls behave as they
        // do without a controller.
        const std::shared_ptr<const ModelRig> rig = world.GetModelRig(_modelPath, _clipEventsPath);
        if (!rig) {
            Log::Warning("{}: Animator: no skeleton from model \"{}\"; nothing is animated", where,
                         _modelPath);
            return false;
        }
        if (!_bones.empty())
            Log::Warning("{}: Animator: \"bones\" are ignored: the skeleton comes from \"{}\"", where,
                         _modelPath);
        for (const std::shared_ptr<const Clip>& clip : rig->clips)
            _library[clip->name] = clip;
        // A copy, so this animator's own float and flag channels join it.
        skeleton = std::make_shared<Skeleton>(*rig->skeleton);
    }
    // Clip files come after the model's own clips and win on a shared name.
    for (const std::string& path : _clipPaths)
        if (std::shared_ptr<const Clip> clip = world.GetClip(path)) _library[clip->name] = std::move(clip);
    // Only the rigid path fills _boneObjects. With a model it stays empty, so ApplyPose moves no
    // bone objects.
    if (!skeleton) skeleton = RigidSkeleton();
    GameObject& self = GetGameObject();
    for (const AnimatorFloat& f : _floats) {
        skeleton->AddFloatChannel(f.path, f.defaultValue);
        // Sized to the channel count instead of growing by one, so a setter's slot equals its
        // channel index even if the model's skeleton already had channels. With two there, the
        // first one added gets index 2 and the list grows to three.
        _floatSetters.resize(skeleton->floatChannels.size());
    }
    for (const std::string& path : _flags) {
        GameObject* object = self.Find(path);
        if (!object) Log::Error("{}: Animator: flag channel: no child object \"{}\"", where, path);
        // The object's present state becomes the default; a missing object counts as shown.
        skeleton->AddFlagChannel(path, object ? object->ActiveSelf() : true);
        // An empty reference is stored for a missing object too, so the entries after it keep
        // their positions.
        _flagObjects.emplace_back(object);
    }
    _instance = std::make_unique<AnimatorInstance>(controller, std::move(skeleton), _library);
    // Fills the matrices from the starting pose, so readers have something to draw before the
    // first evaluated update.
    if (!_modelPath.empty()) {
        ModelSpace(_instance->GetSkeleton(), _instance->GetPose(), _boneMatrices);
        ++_poseVersion;
    }
    // Has to come last, because SetOverrides works on the finished _instance and passes it the
    // filled _library.
    if (!_overridesPath.empty()) SetOverrides(_overridesPath);
    return true;
}

std::shared_ptr<Skeleton> Animator::RigidSkeleton() {
    // The rest pose is where the objects stand now; a bone's parent is the nearest bone above its object.
    const std::string where = GetGameObject().Path();
    auto skeleton = std::make_shared<Skeleton>();
    GameObject& self = GetGameObject();
    for (const AnimatorBone& bone : _bones) {
        GameObject* object = bone.path.empty() ? &self : self.Find(bone.path);
        if (!object)
            Log::Error("{}: Animator: bone \"{}\": no child object \"{}\"", where, bone.name, bone.path);
        int parent = -1;
        // Climbs from the object's parent up to and including the animator's own object. With
        // bones at "Arm" and "Arm/Hand/Grip", the second passes Hand, which is no bone, and finds
        // Arm as parent 0. Only bones listed earlier are in _boneObjects, so the list must name
        // parents before children; otherwise the bone attaches higher up or becomes a root. For
        // the animator's own object the loop ends at once.
        for (const GameObject* up = object ? object->Parent() : nullptr;
             up && parent < 0 && up != self.Parent(); up = up->Parent())
            for (int i = 0; i < int(_boneObjects.size()); ++i)
                if (_boneObjects[size_t(i)].Get() == up) parent = i;
        BoneTransform rest;
        if (object) {
            const Transform& tr = object->GetTransform();
            rest = {tr.LocalPosition(), tr.LocalRotation(), tr.LocalScale()};
        }
        // A bone without an object is still added, with an identity rest transform, so that
        // skeleton and _boneObjects share the same indices.
        skeleton->AddBone(bone.name, parent, rest);
        _boneObjects.emplace_back(object);
    }
    return skeleton;
}

// Time advances even when the pose is skipped. While culled, the objects, matrices and
// _poseVersion keep their last values, but events still go out.
void Animator::Tick(AnimatorWorld& world, float dt) {
    if (!_built) Build(world);
    if (!_instance) return;
    const bool evaluate = _visible || !_cullWhenUnseen;
    _instance->Update(dt, evaluate);
    if (evaluate) {
        ApplyPose();
        if (!_modelPath.empty()) {
            ModelSpace(_instance->GetSkeleton(), _instance->GetPose(), _boneMatrices);
            ++_poseVersion;
        }
    }
    // Runs after the pose is written, so handlers see the objects where this update put them.
    DeliverEvents();
}

void Animator::ApplyPose() {
    const Pose& pose = _instance->GetPose();
    for (size_t i = 0; i < _boneObjects.size(); ++i) {
        GameObject* object = _boneObjects[i].Get();
        if (!object) continue;
        Transform& tr = object->GetTransform();
        tr.SetLocalPosition(pose.bones[i].position);
        tr.SetLocalRotation(pose.bones[i].rotation);
        tr.SetLocalScale(pose.bones[i].scale);
    }
    // Channels no clip wrote are left to the game.
    for (size_t i = 0; i < _floatSetters.size(); ++i)
        if (pose.floatWritten[i] && _floatSetters[i]) _floatSetters[i](pose.floats[i]);
    for (size_t i = 0; i < _flagObjects.size(); ++i) {
        GameObject* object = _flagObjects[i].Get();
        // Comparing first means SetActive is called only on a real change, not on every update.
        if (object && pose.flagWritten[i] && object->ActiveSelf() != bool(pose.flags[i]))
            object->SetActive(pose.flags[i] != 0);
    }
}

void Animator::DeliverEvents() {
    // A handler may change the animator (a cross-fade, disabling it): copy the events first.
    const std::vector<FiredEvent> events = _instance->Events();
    GameObject& self = GetGameObject();
    for (const FiredEvent& e : events) {
        bool handled = false;
        // The count is read again on each pass because a handler may add or remove behaviours. The
        // loop does not stop at the first match: each active behaviour with such a method gets the
        // event.
        for (size_t b = 0; b < self.BehaviourCount(); ++b) {
            Behaviour* target = self.BehaviourAt(b);
            if (!target || !target->IsActiveAndEnabled()) continue;
            const MethodInfo* method = target->GetType().FindMethod(e.name);
            if (!method) continue;
            // Set before the parameter check, so a method with the wrong argument type logs its
            // error without the "calls no method" warning as well.
            handled = true;
            if (method->param == typeid(void)) {
                method->invoke(target, nullptr);
            } else if (method->param == typeid(int)) {
                // The reflected call takes its argument as a std::any, which has to hold exactly
                // an int to match the parameter type tested above.
                const std::any arg(e.intArg);
                method->invoke(target, &arg);
            } else {
                Log::Error("{}: Animator: event \"{}\": method {}.{} takes an argument that is not an int",
                           self.Path(), e.name, target->GetType().name, e.name);
            }
        }
        // insert reports true only the first time a name is added, so an event in a looping clip
        // warns once per animator instead of on every loop.
        if (!handled && _unhandled.insert(e.name).second)
            Log::Warning("{}: Animator: event \"{}\" calls no method of the object's behaviours", self.Path(),
                         e.name);
    }
}

// ------------------------------------------------------------------------------------------------ API

#define WITH_INSTANCE(expr)                            \
    do {                                               \
        if (AnimatorInstance* i = Instance()) i->expr; \
    } while (false)

// Like the other setters below, this may trigger the build, and the value is dropped if no
// instance comes of it; nothing is queued for later.
void Animator::SetFloat(std::string_view name, float value) {
    WITH_INSTANCE(SetFloat(name, value));
}
void Animator::SetFloat(std::uint32_t hash, float value) {
    WITH_INSTANCE(SetFloat(hash, value));
}
void Animator::SetFloat(std::string_view name, float value, float dampTime, float dt) {
    WITH_INSTANCE(SetFloat(name, value, dampTime, dt));
}
void Animator::SetFloat(std::uint32_t hash, float value, float dampTime, float dt) {
    WITH_INSTANCE(SetFloat(hash, value, dampTime, dt));
}
void Animator::SetInt(std::string_view name, int value) {
    WITH_INSTANCE(SetInt(name, value));
}
void Animator::SetInt(std::uint32_t hash, int value) {
    WITH_INSTANCE(SetInt(hash, value));
}
void Animator::SetBool(std::string_view name, bool value) {
    WITH_INSTANCE(SetBool(name, value));
}
void Animator::SetBool(std::uint32_t hash, bool value) {
    WITH_INSTANCE(SetBool(hash, value));
}
void Animator::SetTrigger(std::string_view name) {
    WITH_INSTANCE(SetTrigger(name));
}
void Animator::SetTrigger(std::uint32_t hash) {
    WITH_INSTANCE(SetTrigger(hash));
}
void Animator::ResetTrigger(std::string_view name) {
    WITH_INSTANCE(ResetTrigger(name));
}
void Animator::ResetTrigger(std::uint32_t hash) {
    WITH_INSTANCE(ResetTrigger(hash));
}
void Animator::SetLayerWeight(int layer, float weight) {
    WITH_INSTANCE(SetLayerWeight(layer, weight));
}
void Animator::CrossFade(std::string_view state, float seconds, int layer) {
    WITH_INSTANCE(CrossFade(state, seconds, layer));
}
void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    WITH_INSTANCE(Play(state, layer, normalizedTime));
}

#undef WITH_INSTANCE

// The getters also build on demand. Their fallback of 0 or false looks the same as a real value,
// so callers that must tell the difference should check Instance for null.
float Animator::GetFloat(std::string_view name) {
    AnimatorInstance* i = Instance();
    return i ? i->GetFloat(name) : 0.0f;
}
float Animator::GetFloat(std::uint32_t hash) {
    AnimatorInstance* i = Instance();
    return i ? i->GetFloat(hash) : 0.0f;
}
int Animator::GetInt(std::string_view name) {
    AnimatorInstance* i = Instance();
    return i ? i->GetInt(name) : 0;
}
bool Animator::GetBool(std::string_view name) {
    AnimatorInstance* i = Instance();
    return i && i->GetBool(name);
}
bool Animator::GetBool(std::uint32_t hash) {
    AnimatorInstance* i = Instance();
    return i && i->GetBool(hash);
}
int Animator::GetLayerIndex(std::string_view name) {
    AnimatorInstance* i = Instance();
    return i ? i->FindLayer(name) : -1;
}
float Animator::GetLayerWeight(int layer) {
    AnimatorInstance* i = Instance();
    return i ? i->GetLayerWeight(layer) : 0.0f;
}
std::string Animator::CurrentStateName(int layer) {
    AnimatorInstance* i = Instance();
    return i ? i->CurrentStateName(layer) : std::string();
}
// Without an instance the hash is 0 and the state name is empty.
std::uint32_t Animator::CurrentStateHash(int layer) {
    AnimatorInstance* i = Instance();
    return i ? i->CurrentStateHash(layer) : 0;
}
float Animator::NormalizedTime(int layer) {
    AnimatorInstance* i = Instance();
    return i ? i->NormalizedTime(layer) : 0.0f;
}
bool Animator::IsInTransition(int layer) {
    AnimatorInstance* i = Instance();
    return i && i->IsInTransition(layer);
}

// A set that cannot be loaded leaves the current overrides in place. The path is not remembered,
// so a call made without an instance or a world has no later effect.
void Animator::SetOverrides(std::string_view overrideSetPath) {
    AnimatorInstance* i = Instance();
    AnimatorWorld* world = AnimatorWorld::Find();
    if (!i || !world) return;
    if (overrideSetPath.empty()) {
        i->ClearOverrides();
        return;
    }
    if (std::shared_ptr<const OverrideSet> set = world->GetOverrideSet(overrideSetPath))
        i->SetOverrides(*set, _library);
}

// The pointer refers to the instance's own skeleton, so it must not outlive the animator.
const Skeleton* Animator::GetSkeleton() {
    AnimatorInstance* i = Instance();
    return i ? &i->GetSkeleton() : nullptr;
}

std::span<const Matrix4> Animator::BoneMatrices() {
    // Called for its side effect: the first call builds the animator, which fills _boneMatrices in
    // skinned mode. The returned span views that member, so later updates show through it.
    Instance();
    return _boneMatrices;
}

int Animator::FindBone(std::string_view name) {
    const Skeleton* skeleton = GetSkeleton();
    return skeleton ? skeleton->FindBone(name) : -1;
}

void Animator::BindFloat(std::string path, std::function<void(float)> set) {
    AnimatorInstance* i = Instance();
    // A failed build also ends up at -1, so the error below can mean a missing controller as well
    // as an unknown path.
    const int channel = i ? i->GetSkeleton().FindFloatChannel(path) : -1;
    if (channel < 0) {
        Log::Error("{}: Animator: no float channel \"{}\" to bind", GetGameObject().Path(), path);
        return;
    }
    // Binding a path again replaces the earlier setter, and an empty function unbinds it, since
    // ApplyPose skips those.
    _floatSetters[size_t(channel)] = std::move(set);
}

}  // namespace Engine::Animation
