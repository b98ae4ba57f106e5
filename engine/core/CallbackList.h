#pragma once
// Authored callback lists: entries written in scene data (a target behaviour or object, an operation by name,
// an optional constant argument), invoked in authored order.
//
//     "onClick": [ {"target": "menuPanel", "method": "HumansVsNextbots"},
//                  {"target": "levels", "method": "SetLevel", "arg": "Arena"} ]
//
// An entry without "arg" whose operation takes one argument receives the list's own argument.
#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"

#include <any>
#include <vector>

namespace Engine {

struct CallbackEntry {
    Ref<Object> target;  // a Behaviour, or a GameObject for the object's own operations
    const MethodInfo* method = nullptr;
    std::any constant;
    bool hasConstant = false;
};

namespace Detail {
void InvokeEntry(const CallbackEntry& e, const std::any* dynamicArg);
}

template <class... Args>
class CallbackList {
    static_assert(sizeof...(Args) <= 1, "authored callbacks take at most one argument");

public:
    std::vector<CallbackEntry> entries;

    bool Empty() const { return entries.empty(); }
    size_t Count() const { return entries.size(); }

    void Invoke(Args... args) const {
        // Copy first: a callback may change the list it is part of.
        const std::vector<CallbackEntry> snapshot = entries;
        for (const CallbackEntry& e : snapshot) {
            if constexpr (sizeof...(Args) == 0) {
                Detail::InvokeEntry(e, nullptr);
            } else if constexpr ((std::is_same_v<std::decay_t<Args>, std::any> && ...)) {
                const std::any* arg = nullptr;
                ((arg = &args), ...);
                Detail::InvokeEntry(e, arg);
            } else {
                const std::any boxed((args, ...));
                Detail::InvokeEntry(e, &boxed);
            }
        }
    }
};

}  // namespace Engine
