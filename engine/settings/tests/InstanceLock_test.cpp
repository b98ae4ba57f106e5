// One copy of the game per data folder: a second is refused and told who holds it; a killed holder frees it.
#include "engine/settings/InstanceLock.h"
#include "engine/settings/tests/FileAccess.h"
#include "engine/testing/TempFolder.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace Engine::Settings {
namespace {

using State = InstanceLock::State;
using Engine::Testing::TempFolder;

// Each lock attempt here comes from this one process, so the lock has to refuse a second holder
// inside the same process as well as in another. That is also why the process id expected in the
// refusal message is this process's own.
TEST(InstanceLock, ASecondCopyIsRefusedUntilTheFirstLetsGo) {
    TempFolder folder;
    TempFolder elsewhere;
    auto first = InstanceLock::Acquire(folder.Path());
    ASSERT_EQ(first.GetState(), State::Held) << first.Problem();
    EXPECT_TRUE(first.Problem().empty());

    auto second = InstanceLock::Acquire(folder.Path());
    EXPECT_EQ(second.GetState(), State::HeldByOther);
    EXPECT_NE(second.Problem().find("already running"), std::string::npos) << second.Problem();
    EXPECT_NE(second.Problem().find(folder.Path().string()), std::string::npos) << second.Problem();
    EXPECT_NE(second.Problem().find(std::to_string(::getpid())), std::string::npos) << second.Problem();
    // A lock on another folder is independent of the first. This one is a temporary, so it is let
    // go at the end of the statement.
    EXPECT_EQ(InstanceLock::Acquire(elsewhere.Path()).GetState(), State::Held);

    InstanceLock moved = std::move(first);
    EXPECT_EQ(InstanceLock::Acquire(folder.Path()).GetState(), State::HeldByOther) << "moving keeps it";
    // Assigning an empty lock over the holder must release the folder at once, not only when the
    // variable goes out of scope.
    moved = InstanceLock();
    EXPECT_EQ(InstanceLock::Acquire(folder.Path()).GetState(), State::Held);
}

TEST(InstanceLock, AKilledHolderFreesTheFolder) {
    TempFolder folder;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto lock = InstanceLock::Acquire(folder.Path());
        // The byte tells the parent that the attempt is over and how it went, so the parent cannot
        // race ahead and take the lock first.
        const char held = lock.GetState() == State::Held ? 'y' : 'n';
        (void)!::write(ready[1], &held, 1);
        // The child must not return into the test runner, and its lock object is never destroyed.
        // Only the death of the process can free the folder.
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char held = 0;
    // The parent has closed its own write end, so a child that dies early makes this read return 0
    // instead of blocking forever.
    ASSERT_EQ(::read(ready[0], &held, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(held, 'y');

    auto refused = InstanceLock::Acquire(folder.Path());
    EXPECT_EQ(refused.GetState(), State::HeldByOther);
    EXPECT_NE(refused.Problem().find("process " + std::to_string(child)), std::string::npos)
        << refused.Problem();

    ::kill(child, SIGKILL);
    int status = 0;
    // Waiting for the child ensures that it is really gone before the folder is tried again.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(InstanceLock::Acquire(folder.Path()).GetState(), State::Held);
}

// Nothing can be overwritten in a folder that cannot be written, so the game may run there unlocked.
TEST(InstanceLock, AFolderThatCannotBeWrittenHasNoLock) {
    TempFolder folder;
    // Declared after the folder, so the privilege is back before the folder object is destroyed.
    Testing::RootObeysPermissions obey;
    std::filesystem::permissions(folder.Path(),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    auto lock = InstanceLock::Acquire(folder.Path());
    EXPECT_EQ(lock.GetState(), State::Unavailable);
    EXPECT_NE(lock.Problem().find(LockFileName), std::string::npos) << lock.Problem();
}

}  // namespace
}  // namespace Engine::Settings
