/*
 * Turns an event's untyped payload into a line on a text block. HandleGameEvent asks AsText for
 * the text and passes it on with the configured time and blink; a payload of another type is
 * logged through Describe and leaves the block as it was. Disabling this behaviour hides the
 * block.
 */
#include "ui/widgets/GameEventNotificationUI.h"

#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "ui/widgets/TextBlock.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

ENGINE_REGISTER(GameEventNotificationUI) {
    t.Field("_textBlock", &GameEventNotificationUI::_textBlock)
        .Field("_showTime", &GameEventNotificationUI::_showTime)
        .Field("_isBlink", &GameEventNotificationUI::_isBlink);
    t.Method("HandleGameEvent", &GameEventNotificationUI::HandleGameEvent);
}

namespace {

// Returns a pointer into the payload when it holds a std::string, else to `scratch` filled with a
// copy, or null when it is no text. Both arguments must therefore outlive the result. The casts
// match exact types, so a `char*` payload is not taken for a `const char*`.
const std::string* AsText(const std::any& payload, std::string& scratch) {
    if (const auto* s = std::any_cast<std::string>(&payload)) return s;
    if (const auto* c = std::any_cast<const char*>(&payload)) {
        // A null C string becomes an empty text, since a std::string cannot be assigned from null.
        scratch = *c ? *c : "";
        return &scratch;
    }
    if (const auto* v = std::any_cast<std::string_view>(&payload)) {
        scratch = std::string(*v);
        return &scratch;
    }
    return nullptr;
}

// How a payload reads in the log: nothing for none, the value for numbers, else its type's name.
std::string Describe(const std::any& payload) {
    if (!payload.has_value()) return "";
    if (const auto* i = std::any_cast<int>(&payload)) return std::to_string(*i);
    if (const auto* l = std::any_cast<long long>(&payload)) return std::to_string(*l);
    if (const auto* f = std::any_cast<float>(&payload)) return fmt::format("{}", *f);
    if (const auto* d = std::any_cast<double>(&payload)) return fmt::format("{}", *d);
    if (const auto* b = std::any_cast<bool>(&payload)) return *b ? "True" : "False";
    int status = 0;
    // The demangler allocates its result with malloc, so the pointer has to release it with free.
    std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(payload.type().name(), nullptr, nullptr, &status), &std::free);
    // When demangling fails, the raw type name is still good enough for the log.
    return status == 0 && name ? std::string(name.get()) : std::string(payload.type().name());
}

}  // namespace

void GameEventNotificationUI::HandleGameEvent(std::any payload) {
    std::string scratch;
    const std::string* text = AsText(payload, scratch);
    if (!text) {
        Engine::Log::Error("Game notification event payload is not string. Payload: {0}", Describe(payload));
        return;
    }
    if (TextBlock* block = _textBlock.Get()) block->Show(*text, _showTime, true, _isBlink);
}

void GameEventNotificationUI::OnDisable() {
    if (TextBlock* block = _textBlock.Get()) block->Hide();
}
