/*
 * Turns calls on a handle into changes to the node it weakly points to, or into nothing once that
 * node is gone or over. Setters lock the node and pass one of two gates: Editable for timing,
 * curve and play state, which also refuses a tween owned by a timeline, and AliveNode for
 * callbacks and bindings. Timeline calls go through AsTimeline and hand the child or callback to
 * the timeline node with its start time.
 */
#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "engine/tween/src/Node.h"
#include "engine/tween/src/TimelineNode.h"

#include <limits>

namespace Engine::Tween {
namespace {

/// The node if set-up may change: alive and not driven by a timeline (whose timing it would upset).
std::shared_ptr<Detail::Node> Editable(const std::shared_ptr<Detail::Node>& n, const char* operation) {
    if (!n || !n->Alive()) return nullptr;
    if (n->parent) {
        Log::Warning("Tween: {} ignored: the tween is on a timeline; set it up before adding it", operation);
        return nullptr;
    }
    return n;
}

std::shared_ptr<Detail::Node> AliveNode(const std::shared_ptr<Detail::Node>& n) {
    return n && n->Alive() ? n : nullptr;
}

}  // namespace

// Any negative count is stored as -1 and 0 as 1, so -5 loops forever and 0 still plays once.
template <class Self>
Self& Control<Self>::SetLoops(int count, LoopMode mode) {
    if (auto n = Editable(Lock(), "SetLoops")) {
        n->loops = count < 0 ? -1 : (count == 0 ? 1 : count);
        n->loopMode = mode;
    }
    return This();
}

template <class Self>
Self& Control<Self>::SetDelay(float seconds) {
    if (auto n = Editable(Lock(), "SetDelay")) {
        // Time already advances while the delay runs and started is still false, so both are
        // checked.
        if (n->started || n->time > 0)
            Log::Warning("Tween: SetDelay ignored: the tween has already started");
        else
            n->delay = seconds > 0 ? seconds : 0;
    }
    return This();
}

// The tween system reads the clock of root nodes only, so a child's own clock would have no
// effect.
template <class Self>
Self& Control<Self>::SetClock(Clock clock) {
    if (auto n = Editable(Lock(), "SetClock")) n->clock = clock;
    return This();
}

template <class Self>
Self& Control<Self>::BindTo(const Object& target) {
    if (auto n = AliveNode(Lock())) n->links.push_back(target.Life());
    return This();
}

template <class Self>
Self& Control<Self>::OnUpdate(std::function<void()> fn) {
    if (auto n = AliveNode(Lock())) n->onUpdate = std::move(fn);
    return This();
}

// Holds one callback, so a later call replaces the earlier one. It runs while the node is still
// alive, ahead of OnKill.
template <class Self>
Self& Control<Self>::OnComplete(std::function<void()> fn) {
    if (auto n = AliveNode(Lock())) n->onComplete = std::move(fn);
    return This();
}

// Runs after the node has left its alive state, so IsActive already reads false inside it.
template <class Self>
Self& Control<Self>::OnKill(std::function<void()> fn) {
    if (auto n = AliveNode(Lock())) n->onKill = std::move(fn);
    return This();
}

// Only Advance looks at the flag, and it stops the delay as well. Kill(true) still jumps a paused
// tween to its end.
template <class Self>
Self& Control<Self>::Pause() {
    if (auto n = Editable(Lock(), "Pause")) n->paused = true;
    return This();
}

template <class Self>
Self& Control<Self>::Resume() {
    if (auto n = Editable(Lock(), "Resume")) n->paused = false;
    return This();
}

template <class Self>
void Control<Self>::Kill(bool complete) {
    // Unlike Pause, this also reaches a tween on a timeline. The local pointer keeps the node in
    // memory while its callbacks run.
    if (auto n = AliveNode(Lock())) n->Kill(complete);
}

template <class Self>
bool Control<Self>::IsActive() const {
    return AliveNode(Lock()) != nullptr;
}

template <class Self>
bool Control<Self>::IsPaused() const {
    auto n = AliveNode(Lock());
    return n && n->paused;
}

template <class Self>
float Control<Self>::Elapsed() const {
    auto n = Lock();
    // A rewind can leave a node's time below zero, which reads as 0 here.
    return n ? float(std::max(n->time, 0.0)) : 0.0f;
}

// A delay of 1 s and three loops of 2 s give 7.
template <class Self>
float Control<Self>::Duration() const {
    auto n = Lock();
    if (!n) return 0;
    const double total = n->TotalTime();
    return total == std::numeric_limits<double>::infinity() ? std::numeric_limits<float>::infinity()
                                                            : float(total);
}

template <class Self>
int Control<Self>::CompletedLoops() const {
    auto n = Lock();
    return n ? n->CompletedLoops() : 0;
}

// The members are defined in this source file, so each handle type built on Control needs an
// instantiation here to link.
template class Control<Handle>;
template class Control<Timeline>;

Handle& Handle::SetEase(Ease ease) {
    if (auto n = Editable(Lock(), "SetEase")) n->ease = ease;
    return *this;
}

namespace {

// Null for an ended node or one that is not a timeline, which turns the calls below into no-ops.
Detail::TimelineNode* AsTimeline(const std::shared_ptr<Detail::Node>& n) {
    return n && n->Alive() ? dynamic_cast<Detail::TimelineNode*>(n.get()) : nullptr;
}

}  // namespace

Timeline& Timeline::Append(const Handle& tween) {
    if (auto* t = AsTimeline(Lock())) t->Add(t->End(), tween.Lock(), "Append");
    return *this;
}

Timeline& Timeline::Join(const Handle& tween) {
    if (auto* t = AsTimeline(Lock())) t->Add(t->LastStart(), tween.Lock(), "Join");
    return *this;
}

Timeline& Timeline::Insert(float seconds, const Handle& tween) {
    if (auto* t = AsTimeline(Lock())) t->Add(seconds, tween.Lock(), "Insert");
    return *this;
}

Timeline& Timeline::AppendInterval(float seconds) {
    if (auto* t = AsTimeline(Lock())) t->AddInterval(seconds, "AppendInterval");
    return *this;
}

Timeline& Timeline::AppendCallback(std::function<void()> fn) {
    if (auto* t = AsTimeline(Lock())) t->AddCallback(t->End(), std::move(fn), "AppendCallback");
    return *this;
}

Timeline& Timeline::InsertCallback(float seconds, std::function<void()> fn) {
    if (auto* t = AsTimeline(Lock())) t->AddCallback(seconds, std::move(fn), "InsertCallback");
    return *this;
}

}  // namespace Engine::Tween
