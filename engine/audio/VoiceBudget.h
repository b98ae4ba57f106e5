#pragma once
// Internal: the output voices an AudioSystem may have at once. Voices are lent to the sources being heard
// and come back when those stop, pause, end or lose theirs to a louder sound. Returned voices are kept as
// spares, so the output's sources are reused rather than made again for every shot.
#include <cstdint>
#include <vector>

namespace Engine::Audio {

class Output;

class VoiceBudget {
public:
    /// `limit` [Limit: >= 0]: the most voices that may exist at once, lent and spare together.
    explicit VoiceBudget(int limit);

    /// A spare voice, else a new one while under the limit; 0 when the budget is spent. An output that
    /// refuses a voice below the limit has reached its own: the limit drops to what it gave, with one
    /// warning for the life of the budget.
    uint32_t Take(Output& output);
    /// Silences the voice, lets go of its clip and keeps it for the next Take.
    void Give(Output& output, uint32_t voice);
    /// Destroys the spare voices before their output goes away; every lent one must have been given back.
    void DestroyAll(Output& output);
    /// Starts over with `limit` for a newly opened output (after DestroyAll).
    void SetLimit(int limit);

    int Limit() const { return _limit; }
    /// Voices that exist: lent plus spare.
    int Made() const { return _made; }
    int Spare() const { return static_cast<int>(_spare.size()); }

private:
    int _limit = 0;
    int _made = 0;
    std::vector<uint32_t> _spare;
    bool _warned = false;
};

}  // namespace Engine::Audio
