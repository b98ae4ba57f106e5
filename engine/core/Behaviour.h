#pragma once
// Behaviours: the game's code attached to scene objects.
//
// Lifecycle, in the order the world calls it:
//   OnCreate      once, when the object is first active (synchronously inside instantiation, scene creation
//                 or the activation that first makes it active), before OnEnable
//   OnEnable      each time the behaviour becomes active and enabled
//   OnStart       once, at the start of the first frame after it was first enabled, before its first tick
//   OnPhysicsStep each fixed physics step      (only while active and enabled)
//   OnFrame       each frame                   (only while active and enabled, from the frame after OnStart)
//   OnAfterFrame  each frame after every OnFrame
//   OnDisable     each time it stops being active and enabled (also before destruction)
//   OnDestroy     once, when it is destroyed (end of frame), if OnCreate ran
// Override only what you use: the world learns from the first call of the empty base version that a class
// does not use a tick, and stops calling it.
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/core/Routine.h"

#include <memory>
#include <vector>

namespace Engine {

class GameObject;
class Transform;
class World;

enum class Tick { Frame = 0, AfterFrame = 1, PhysicsStep = 2 };
inline constexpr int TickCount = 3;

class Behaviour : public Object {
public:
    static const TypeInfo& StaticType();
    virtual const TypeInfo& GetType() const { return StaticType(); }
    static void Reflect(TypeBuilder<Behaviour>& t);

    Behaviour() = default;
    ~Behaviour() override;

    GameObject& GetGameObject() const { return *_owner; }
    Transform& GetTransform() const;

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    /// Enabled, and its object active in the hierarchy.
    bool IsActiveAndEnabled() const { return _live; }
    /// Its destruction (or its object's) was asked for this frame: it hears of nothing more, though it is
    /// present until the end of the frame.
    bool IsBeingDestroyed() const { return _destroyRequested || _halted; }

    template <class T>
    T* GetBehaviour() const;

    /// Starts a routine owned by this behaviour; its first segment runs before this returns.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    // The lifecycle hooks (see top of file). Public so the world and tests can drive them; game code does not
    // call them directly.
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void OnFrame();
    virtual void OnAfterFrame();
    virtual void OnPhysicsStep();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    friend class World;

    GameObject* _owner = nullptr;
    bool _enabled = true;
    bool _created = false;
    bool _started = false;
    bool _live = false;  // OnEnable ran without a matching OnDisable
    bool _startQueued = false;
    bool _destroyRequested = false;
    bool _halted = false;       // its destruction is pending: no more ticks, start or routine resumes
    unsigned _unusedTicks = 0;  // bit per Tick: the class does not override it
    int _tickSlot[TickCount] = {-1, -1, -1};
    std::vector<std::shared_ptr<RoutineState>> _routines;
};

}  // namespace Engine
