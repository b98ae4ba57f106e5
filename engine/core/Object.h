#pragma once
// Base of everything that can be destroyed while others still point at it, and the safe reference to it.
//
// A Ref<T> reads as absent (null) once its object has been destroyed; destruction is deferred to the end of
// the frame, so an object asked to be destroyed still reads as present until then.
#include <cstddef>
#include <memory>
#include <type_traits>

namespace Engine {

/// Reports an absent reference dereferenced as a failed assertion (Assert.h) and stops.
[[noreturn]] void AbsentReference();

/// Shared flag that outlives its object: set to false the moment the object is destroyed.
struct LifeToken {
    bool alive = true;
};

class Object {
public:
    Object() : _life(std::make_shared<LifeToken>()) {}
    /// Shares the life of another object (a transform lives and dies with its scene object).
    explicit Object(std::shared_ptr<LifeToken> shared) : _life(std::move(shared)) {}
    virtual ~Object() { _life->alive = false; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    bool IsAlive() const { return _life->alive; }
    const std::shared_ptr<LifeToken>& Life() const { return _life; }

protected:
    void MarkDead() { _life->alive = false; }

private:
    std::shared_ptr<LifeToken> _life;
};

/// Safe reference: Get() is null when nothing was set or the object has been destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : _ptr(object), _life(object ? object->Life() : nullptr) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : _ptr(other.Get()), _life(_ptr ? other.Life() : nullptr) {}

    T* Get() const { return _life && _life->alive ? _ptr : nullptr; }
    /// Dereferencing an absent reference is a programming error: it asserts and stops the program at once
    /// instead of touching freed memory. Test with `if (ref)` or use Get() where the object may be gone.
    T* operator->() const {
        T* p = Get();
        if (!p) [[unlikely]]
            AbsentReference();
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return Get() != nullptr; }
    /// The raw pointer even if the object is gone: only for identity comparisons, never dereference.
    const void* Identity() const { return _ptr; }
    const std::shared_ptr<LifeToken>& Life() const { return _life; }
    void Reset() {
        _ptr = nullptr;
        _life.reset();
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    T* _ptr = nullptr;
    std::shared_ptr<LifeToken> _life;
};

}  // namespace Engine
