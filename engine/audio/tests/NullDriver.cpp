// Every test process of this module uses OpenAL's null output unless the developer chose another driver:
// build machines have no sound card, and the default driver then fails to open. This must happen before
// the first OpenAL call, which reads the setting once per process.
#include <cstdlib>

namespace {

struct UseNullDriver {
    UseNullDriver() { setenv("ALSOFT_DRIVERS", "null", 0); }
} useNullDriver;

}  // namespace
