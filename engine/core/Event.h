#pragma once
// Multicast callbacks. Subscribe appends; Unsubscribe removes that one subscription; Raise calls the list as
// it was when the raise began (nested raises complete first). A subscription whose target object has been
// destroyed is skipped and dropped, so a forgotten unsubscribe never calls into freed memory.
#include "engine/core/Object.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Engine {

using SubscriptionId = std::uint64_t;

template <class... Args>
class Event {
public:
    /// Subscribes target->Method. The pair (target, Method) identifies the subscription.
    template <auto Method, class T>
    void Subscribe(T* target) {
        Sub s;
        s.target = target;
        s.thunk = &MemberThunk<Method, T>;
        if constexpr (std::is_base_of_v<Object, T>) s.life = target->Life();
        Append(std::move(s));
    }

    /// Removes the first subscription of the pair (target, Method), if any.
    template <auto Method, class T>
    void Unsubscribe(T* target) {
        RemoveFirst([&](const Sub& s) { return s.target == target && s.thunk == &MemberThunk<Method, T>; });
    }

    /// Subscribes a plain callable; keep the id to unsubscribe.
    SubscriptionId Subscribe(std::function<void(Args...)> fn) { return Subscribe(nullptr, std::move(fn)); }

    /// Subscribes a callable that is dropped once `owner` has been destroyed.
    SubscriptionId Subscribe(const Object* owner, std::function<void(Args...)> fn) {
        Sub s;
        s.id = ++_nextId;
        s.fn = std::make_shared<std::function<void(Args...)>>(std::move(fn));
        if (owner) s.life = owner->Life();
        Append(std::move(s));
        return s.id;
    }

    void Unsubscribe(SubscriptionId id) {
        if (id != 0) RemoveFirst([&](const Sub& s) { return s.id == id; });
    }

    void Raise(Args... args) const {
        const std::shared_ptr<const std::vector<Sub>> list = _subs;  // snapshot
        if (!list) return;
        for (const Sub& s : *list) {
            if (s.life && !s.life->alive) continue;
            if (s.fn)
                (*s.fn)(args...);
            else
                s.thunk(s.target, args...);
        }
    }

    /// True when at least one live subscription exists.
    bool HasSubscribers() const { return Count() > 0; }
    size_t Count() const {
        if (!_subs) return 0;
        return static_cast<size_t>(std::count_if(_subs->begin(), _subs->end(),
                                                 [](const Sub& s) { return !s.life || s.life->alive; }));
    }
    void Clear() { _subs.reset(); }

private:
    struct Sub {
        void* target = nullptr;
        void (*thunk)(void*, Args...) = nullptr;
        std::shared_ptr<std::function<void(Args...)>> fn;
        std::shared_ptr<LifeToken> life;
        SubscriptionId id = 0;
    };

    template <auto Method, class T>
    static void MemberThunk(void* target, Args... args) {
        (static_cast<T*>(target)->*Method)(args...);
    }

    void Append(Sub s) {
        auto next = std::make_shared<std::vector<Sub>>();
        if (_subs) {
            next->reserve(_subs->size() + 1);
            for (const Sub& old : *_subs)
                if (!old.life || old.life->alive) next->push_back(old);
        }
        next->push_back(std::move(s));
        _subs = std::move(next);
    }

    template <class Pred>
    void RemoveFirst(Pred pred) {
        if (!_subs) return;
        auto it = std::find_if(_subs->begin(), _subs->end(), pred);
        if (it == _subs->end()) return;
        auto next = std::make_shared<std::vector<Sub>>();
        next->reserve(_subs->size());
        for (auto i = _subs->begin(); i != _subs->end(); ++i)
            if (i != it && (!i->life || i->life->alive)) next->push_back(*i);
        _subs = std::move(next);
    }

    std::shared_ptr<const std::vector<Sub>> _subs;
    SubscriptionId _nextId = 0;
};

}  // namespace Engine
