#pragma once
// Internal: tweens and callbacks at fixed times on one time line.
#include "engine/tween/src/Node.h"

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace Engine::Tween::Detail {

class TimelineNode final : public Node {
public:
    /// Places `child` at `at` seconds; false (and one warning naming `operation`) if it cannot go there.
    bool Add(double at, const std::shared_ptr<Node>& child, std::string_view operation);
    bool AddCallback(double at, std::function<void()> fn, std::string_view operation);
    bool AddInterval(double seconds, std::string_view operation);
    double End() const { return _end; }
    double LastStart() const { return _lastStart; }

protected:
    void BeginCycle(long k, bool backwards) override;
    void Play(double from, double to, double length, bool fire, bool inclusive) override;
    void EndChildren(bool quietly) override;

private:
    struct Entry {
        double at;
        std::shared_ptr<Node> node;      // a tween, or
        std::function<void()> callback;  // a call
    };
    bool Editable(std::string_view operation) const;
    void Place(Entry entry);

    std::vector<Entry> _entries;  // by start time; equal times keep the order they were added in
    double _end = 0;
    double _lastStart = 0;
};

}  // namespace Engine::Tween::Detail
