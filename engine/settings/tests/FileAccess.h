#pragma once
// Root passes every permission check, so a test that needs a file this process cannot write drops that
// privilege while it runs. Capabilities belong to one thread, and SQLite does its file work on the calling
// thread, so the rest of the test binary is unaffected; the privilege comes back when the guard ends.
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Engine::Settings::Testing {

class RootObeysPermissions {
public:
    RootObeysPermissions() { Set(false); }
    ~RootObeysPermissions() { Set(true); }
    RootObeysPermissions(const RootObeysPermissions&) = delete;
    RootObeysPermissions& operator=(const RootObeysPermissions&) = delete;

private:
    static void Set(bool overrideOn) {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
        if (syscall(SYS_capget, &header, data) != 0) return;
        constexpr unsigned bits = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
        // Only bits still in the permitted set can be raised again, so this never grants anything new.
        data[0].effective =
            overrideOn ? data[0].effective | (data[0].permitted & bits) : data[0].effective & ~bits;
        syscall(SYS_capset, &header, data);
    }
};

}  // namespace Engine::Settings::Testing
