#pragma once
// Slot storage behind handles: O(1) add, remove and lookup; an item keeps its address until it is removed.
//
// Removing an item bumps its slot's generation, so handles to it stop matching, also once the slot holds a
// new item. A slot whose generation has reached the last value is retired instead of reused, so no handle
// ever matches a second item (with 32-bit generations that takes four billion reuses of one slot).
// Find answers null for null, stale and never-issued handles alike; the module decides which is an error.
#include "engine/core/Assert.h"
#include "engine/core/Handle.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <limits>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace Engine {

template <class HandleT, class T>
class HandlePool {
    struct Slot {
        std::optional<T> item;
        uint32_t generation = 1;
    };

public:
    /// `lastGeneration` [Limit: >= 1]: a slot retires after issuing this generation. Only tests lower it.
    explicit HandlePool(uint32_t lastGeneration = std::numeric_limits<uint32_t>::max())
        : _lastGeneration(lastGeneration < 1 ? 1 : lastGeneration) {}
    HandlePool(const HandlePool&) = delete;
    HandlePool& operator=(const HandlePool&) = delete;

    struct Added {
        HandleT handle;
        T& item;
    };

    /// Stores an item built from `args`: `auto [handle, item] = pool.Add(...)`. Never fails short of using up
    /// all 2^32 - 1 slots, which stops the program like running out of memory.
    template <class... Args>
    Added Add(Args&&... args) {
        uint32_t index;
        if (!_free.empty()) {
            index = _free.back();
            _free.pop_back();
        } else {
            if (_slots.size() >= kMaxSlots) [[unlikely]]
                Exhausted();
            index = static_cast<uint32_t>(_slots.size());
            _slots.emplace_back();
        }
        Slot& slot = _slots[index];
        T& item = slot.item.emplace(std::forward<Args>(args)...);
        ++_count;
        return {HandleT{index, slot.generation}, item};
    }

    /// Destroys the item; false (and nothing changes) when the handle is null, stale or never issued.
    bool Remove(HandleT handle) {
        Slot* slot = Live(handle);
        if (!slot) return false;
        slot->item.reset();
        --_count;
        if (slot->generation == _lastGeneration) return true;  // retired: never handed out again
        ++slot->generation;
        _free.push_back(handle.index);
        return true;
    }

    /// The item, or nullptr when the handle is null, stale or never issued.
    T* Find(HandleT handle) {
        Slot* slot = Live(handle);
        return slot ? &*slot->item : nullptr;
    }
    const T* Find(HandleT handle) const { return const_cast<HandlePool*>(this)->Find(handle); }
    bool Contains(HandleT handle) const { return Find(handle) != nullptr; }
    /// Not null and not live: it named an item that is gone, or it was never issued here.
    bool IsStale(HandleT handle) const { return !handle.IsNull() && !Contains(handle); }

    size_t Count() const { return _count; }

    /// Calls f(handle, item), or f(item), for every live item, in slot order.
    template <class F>
    void ForEach(F&& f) {
        for (size_t i = 0; i < _slots.size(); ++i)
            if (_slots[i].item) Call(f, static_cast<uint32_t>(i), *_slots[i].item);
    }
    template <class F>
    void ForEach(F&& f) const {
        for (size_t i = 0; i < _slots.size(); ++i)
            if (_slots[i].item) Call(f, static_cast<uint32_t>(i), std::as_const(*_slots[i].item));
    }

    /// Range over the live items, in slot order (`for (T& item : pool)`).
    template <bool Const>
    class Iterator {
        using Slots = std::conditional_t<Const, const std::deque<Slot>, std::deque<Slot>>;

    public:
        Iterator(Slots& slots, size_t i) : _slots(&slots), _i(i) { SkipEmpty(); }
        auto& operator*() const { return *(*_slots)[_i].item; }
        auto* operator->() const { return &*(*_slots)[_i].item; }
        Iterator& operator++() {
            ++_i;
            SkipEmpty();
            return *this;
        }
        bool operator==(const Iterator& other) const { return _i == other._i; }

    private:
        void SkipEmpty() {
            while (_i < _slots->size() && !(*_slots)[_i].item)
                ++_i;
        }
        Slots* _slots;
        size_t _i;
    };
    Iterator<false> begin() { return {_slots, 0}; }
    Iterator<false> end() { return {_slots, _slots.size()}; }
    Iterator<true> begin() const { return {_slots, 0}; }
    Iterator<true> end() const { return {_slots, _slots.size()}; }

private:
    static constexpr size_t kMaxSlots = std::numeric_limits<uint32_t>::max();

    [[noreturn]] static void Exhausted() {
        FailAssert("a slot is free", __FILE__, __LINE__, "a handle pool used up all its slots");
        std::abort();
    }

    template <class F, class Item>
    void Call(F& f, uint32_t index, Item& item) const {
        if constexpr (std::is_invocable_v<F&, HandleT, Item&>)
            f(HandleT{index, _slots[index].generation}, item);
        else
            f(item);
    }

    Slot* Live(HandleT handle) {
        if (handle.IsNull() || handle.index >= _slots.size()) return nullptr;
        Slot& slot = _slots[handle.index];
        return slot.item && slot.generation == handle.generation ? &slot : nullptr;
    }

    std::deque<Slot> _slots;  // a deque: adding never moves the items already stored
    std::vector<uint32_t> _free;
    size_t _count = 0;
    uint32_t _lastGeneration;
};

}  // namespace Engine
