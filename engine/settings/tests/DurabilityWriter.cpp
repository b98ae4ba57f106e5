// Child process for the durability test: writes settings until it is killed, reporting every write that
// returned on stdout, unbuffered, so the report never runs ahead of or behind the store.
#include "engine/settings/Store.h"
#include "engine/settings/tests/DurabilityProtocol.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace Engine::Settings;

bool Report(const std::string& line) {
    std::string text = line + "\n";
    return ::write(STDOUT_FILENO, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

bool WriteOne(Store& store, int round, int i) {
    using namespace Durability;
    const std::string key = KeyFor(round, i);
    bool stored = false;
    switch (KindFor(i)) {
        case Kind::Int:
            stored = store.SetInt(key, IntFor(round, i));
            break;
        case Kind::Float:
            stored = store.SetFloat(key, FloatFor(round, i));
            break;
        case Kind::Text:
            stored = store.SetString(key, TextFor(round, i));
            break;
    }
    return stored && store.SetInt(CounterKey, CounterFor(round, i)) && store.Save();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <settings file> <round>\n", argv[0]);
        return 2;
    }
    const int round = std::atoi(argv[2]);
    auto store = Store::Open(argv[1]);
    if (store->Outcome() != OpenOutcome::Opened && store->Outcome() != OpenOutcome::Created) return 3;
    if (!Report(Durability::ReadyLine)) return 4;
    for (int i = 0; i < 1000000; ++i) {
        if (!WriteOne(*store, round, i)) return 5;
        if (!Report(std::to_string(i))) return 4;
    }
    return 0;
}
