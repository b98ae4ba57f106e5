// Build machines have no sound card: unless the developer chose a driver, the default device these tests
// open is OpenAL's null output. Must be set before the first OpenAL call, which reads it once per process.
#include <cstdlib>

namespace {

struct UseNullDriver {
    UseNullDriver() { setenv("ALSOFT_DRIVERS", "null", 0); }
} useNullDriver;

}  // namespace
