#include "engine/settings/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <fmt/format.h>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>

namespace Engine::Settings {
namespace {

// The holder's process id, as the holder wrote it; empty if it has not yet.
std::string ReadHolder(int fd) {
    char text[32] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    std::string_view holder(text, n > 0 ? static_cast<size_t>(n) : 0);
    while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' '))
        holder.remove_suffix(1);
    return std::string(holder);
}

}  // namespace

InstanceLock InstanceLock::Acquire(const std::filesystem::path& folder) {
    InstanceLock lock;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::filesystem::path file = folder / LockFileName;
    // Close-on-exec: a program the game starts must not keep the folder locked after the game is gone.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        lock._problem = fmt::format("cannot make the lock file {}: {}", file.string(), std::strerror(errno));
        return lock;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EWOULDBLOCK) {
            const std::string holder = ReadHolder(fd);
            lock._state = State::HeldByOther;
            lock._problem = fmt::format("another copy of the game{} is already running on the data folder {}",
                                        holder.empty() ? std::string() : fmt::format(" (process {})", holder),
                                        folder.string());
        } else {
            lock._problem = fmt::format("cannot lock {}: {}", file.string(), std::strerror(error));
        }
        ::close(fd);
        return lock;
    }
    // Says who holds the folder, for the message a second copy prints.
    const std::string pid = fmt::format("{}\n", ::getpid());
    if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, pid.data(), pid.size(), 0);
    lock._fd = fd;
    lock._state = State::Held;
    return lock;
}

InstanceLock::InstanceLock(InstanceLock&& other) noexcept
    : _fd(std::exchange(other._fd, -1)),
      _state(std::exchange(other._state, State::Unavailable)),
      _problem(std::move(other._problem)) {}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
    if (this != &other) {
        Release();
        _fd = std::exchange(other._fd, -1);
        _state = std::exchange(other._state, State::Unavailable);
        _problem = std::move(other._problem);
    }
    return *this;
}

InstanceLock::~InstanceLock() {
    Release();
}

void InstanceLock::Release() {
    if (_fd >= 0) ::close(_fd);  // closing the only descriptor drops the lock
    _fd = -1;
}

}  // namespace Engine::Settings
