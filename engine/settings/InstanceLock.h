#pragma once
// One running copy of the game per data folder. Two copies on one folder would overwrite each other's
// progress, so the first takes an advisory lock on a file in the folder and later ones are refused. The
// system drops the lock when its holder exits in any way, killed included, so a crash never leaves the
// folder locked.
#include <filesystem>
#include <string>

namespace Engine::Settings {

inline constexpr const char* LockFileName = "game.lock";

class InstanceLock {
public:
    enum class State {
        Held,         // this process is the folder's one copy
        HeldByOther,  // another running copy has the folder
        Unavailable,  // no lock file can be made (a read-only folder, where nothing can be overwritten)
    };

    /// Takes the lock of `folder`, making the folder and its lock file when missing. Never blocks.
    static InstanceLock Acquire(const std::filesystem::path& folder);

    InstanceLock() = default;
    InstanceLock(InstanceLock&& other) noexcept;
    InstanceLock& operator=(InstanceLock&& other) noexcept;
    ~InstanceLock();

    State GetState() const { return _state; }
    /// Why the lock is not held, naming the folder and, when known, the other copy's process; empty when
    /// held.
    const std::string& Problem() const { return _problem; }

private:
    void Release();

    int _fd = -1;
    State _state = State::Unavailable;
    std::string _problem;
};

}  // namespace Engine::Settings
