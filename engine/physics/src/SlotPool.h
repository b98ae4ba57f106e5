/*
 * Keeps each record in its own heap allocation, so pointers to it survive growth of the slot
 * vector. Acquire reuses the most recently freed index or appends a new one. Release destroys the
 * record and advances that slot's generation, so Find rejects older handles.
 */
#pragma once
// Stable-address storage for records addressed by generational handles.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace Engine::Physics {

template <class T>
class SlotPool {
public:
    /// A fresh record and its (index, generation).
    std::pair<T*, std::pair<uint32_t, uint32_t>> Acquire() {
        uint32_t index;
        if (!_free.empty()) {
            index = _free.back();
            _free.pop_back();
        } else {
            index = uint32_t(_slots.size());
            _slots.emplace_back();
            _generations.push_back(1);
        }
        _slots[index] = std::make_unique<T>();
        return {_slots[index].get(), {index, _generations[index]}};
    }

    T* Find(uint32_t index, uint32_t generation) const {
        if (generation == 0 || index >= _slots.size() || _generations[index] != generation) return nullptr;
        return _slots[index].get();
    }

    /// Frees the record; handles to it stop resolving.
    void Release(uint32_t index) {
        if (index >= _slots.size() || !_slots[index]) return;
        _slots[index].reset();
        ++_generations[index];
        // Generation 0 never resolves in Find, so a wrap from 4294967295 continues at 1.
        if (_generations[index] == 0) _generations[index] = 1;
        _free.push_back(index);
    }

    // f must not call Acquire: growing _slots would invalidate the running loop.
    template <class F>
    void ForEach(F&& f) const {
        for (const auto& slot : _slots)
            if (slot) f(*slot);
    }

    size_t Capacity() const { return _slots.size(); }

private:
    std::vector<std::unique_ptr<T>> _slots;
    std::vector<uint32_t> _generations;
    std::vector<uint32_t> _free;
};

}  // namespace Engine::Physics
