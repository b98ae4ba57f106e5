#pragma once
// Internal: one playable thing on a time line (a value tween, a shake, a timeline of others).
//
// A node's own time runs from 0: first its delay, then `loops` cycles of CycleDuration() each. Seeking moves
// to an absolute time in either direction; nodes inside a timeline are only ever seeked by it, root nodes
// are advanced by the tween system each frame.
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

#include <functional>
#include <memory>
#include <vector>

namespace Engine::Tween::Detail {

enum class NodeState { Alive, Done, Killed };

class Node {
public:
    virtual ~Node() = default;

    // Set-up.
    float delay = 0;
    int loops = 1;  // < 0: forever
    LoopMode loopMode = LoopMode::Restart;
    Ease ease = DefaultEase;
    Clock clock = Clock::Scaled;
    std::function<void()> onUpdate, onComplete, onKill;
    std::vector<std::shared_ptr<LifeToken>> links;

    // State.
    double time = 0;  // own time, delay included; below the delay until the start
    bool started = false;
    bool paused = false;
    NodeState state = NodeState::Alive;
    Node* parent = nullptr;  // the timeline that owns this node, if any
    double cycle = 0;        // seconds per loop, set by each kind of node

    /// Length of one loop (0 for instant things, which never loop).
    double CycleDuration() const { return cycle; }
    /// Delay plus every cycle; infinity for endless loops.
    double TotalTime() const;
    bool Alive() const { return state == NodeState::Alive; }
    bool LinksAlive() const;
    /// Cycles finished so far.
    int CompletedLoops() const;

    /// Root nodes: one frame of `dt` seconds. Returns false once the node is over.
    bool Advance(double dt);
    /// Moves to `to` (own time). `fire` runs callbacks on the way; rewinds pass false.
    void SeekTo(double to, bool fire);
    /// Ends the node: with `complete`, first jumps to the end (values and callbacks on the way).
    void Kill(bool complete);
    /// Target gone: ends without a single callback (the callbacks may point into freed objects).
    void KillQuietly();

protected:
    /// Reads start values; runs once, when the delay is first over.
    virtual void Begin() {}
    /// Cycle k (from 0) is entered; `backwards` when the walk goes down from cycle k + 1. Timelines put
    /// their children back to where a restarted cycle begins; shakes pick new vibrations.
    virtual void BeginCycle(long /*k*/, bool /*backwards*/) {}
    /// Moves the play head inside one cycle from `from` to `to`, both within 0..length. `inclusive`: the
    /// cycle was just entered, so whatever sits exactly at `from` happens too.
    virtual void Play(double from, double to, double length, bool fire, bool inclusive) = 0;
    /// Ends owned children (quietly or with their kill callbacks).
    virtual void EndChildren(bool quietly) { (void)quietly; }

    /// Ends the node now, running OnKill (and ending children).
    void Finish(NodeState how);

private:
    int EffectiveLoops() const { return CycleDuration() > 0 ? loops : 1; }
    bool Walk(double e0, double e1, bool fire, bool firstEntry);
};

}  // namespace Engine::Tween::Detail
