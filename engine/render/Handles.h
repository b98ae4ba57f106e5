#pragma once
// Typed handles to renderer resources. A handle is a small value: index plus generation, so a handle kept
// after its resource was destroyed is recognised as stale instead of reaching a reused slot.
#include <cstdint>
#include <vector>

namespace Engine::Render {

template <class Tag>
struct Handle {
    uint32_t value = 0;  // 0: no resource
    explicit operator bool() const { return value != 0; }
    friend bool operator==(Handle, Handle) = default;
};

using MeshHandle = Handle<struct MeshTag>;
using TextureHandle = Handle<struct TextureTag>;
using ShaderHandle = Handle<struct ShaderTag>;

/// Slot storage behind the handles: O(1) create, destroy and lookup; destroyed slots are reused with a new
/// generation. Low 20 bits hold index + 1, high 12 bits the generation.
template <class HandleT, class T>
class HandlePool {
public:
    HandleT Add(T item) {
        uint32_t index;
        if (!_free.empty()) {
            index = _free.back();
            _free.pop_back();
        } else {
            index = static_cast<uint32_t>(_slots.size());
            if (index + 1 >= kIndexLimit) return {};
            _slots.push_back({});
        }
        Slot& slot = _slots[index];
        slot.item = std::move(item);
        slot.alive = true;
        ++_count;
        return HandleT{(slot.generation << kIndexBits) | (index + 1)};
    }

    /// The item, or nullptr when the handle is empty, stale or never issued.
    T* Get(HandleT handle) {
        Slot* slot = Find(handle);
        return slot ? &slot->item : nullptr;
    }
    const T* Get(HandleT handle) const { return const_cast<HandlePool*>(this)->Get(handle); }

    bool Remove(HandleT handle) {
        Slot* slot = Find(handle);
        if (!slot) return false;
        slot->item = T{};
        slot->alive = false;
        slot->generation = (slot->generation + 1) & kGenerationMask;
        _free.push_back((handle.value & kIndexMask) - 1);
        --_count;
        return true;
    }

    size_t Count() const { return _count; }

    template <class F>
    void ForEach(F&& f) {
        for (Slot& slot : _slots)
            if (slot.alive) f(slot.item);
    }

private:
    static constexpr uint32_t kIndexBits = 20;
    static constexpr uint32_t kIndexLimit = 1u << kIndexBits;
    static constexpr uint32_t kIndexMask = kIndexLimit - 1;
    static constexpr uint32_t kGenerationMask = (1u << (32 - kIndexBits)) - 1;

    struct Slot {
        T item{};
        uint32_t generation = 0;
        bool alive = false;
    };

    Slot* Find(HandleT handle) {
        const uint32_t index1 = handle.value & kIndexMask;
        if (index1 == 0 || index1 > _slots.size()) return nullptr;
        Slot& slot = _slots[index1 - 1];
        if (!slot.alive || slot.generation != (handle.value >> kIndexBits)) return nullptr;
        return &slot;
    }

    std::vector<Slot> _slots;
    std::vector<uint32_t> _free;
    size_t _count = 0;
};

}  // namespace Engine::Render
