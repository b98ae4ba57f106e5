/*
 * Parses the project file's JSON text into a ProjectFile, or into one error that says where it
 * broke. ReadProjectFile walks the top-level keys and hands each to ReadScenes or ReadLayers. They
 * share a LoadContext, which gathers the place through nested scopes and holds the failure that
 * stops the walk. What was read before a failure is thrown away.
 */
#include "app/ProjectFile.h"

#include "engine/core/Layers.h"
#include "engine/core/ReflectImpl.h"

#include <charconv>

namespace Game {
namespace {

using Engine::Json;
using Engine::LoadContext;

bool ReadScenes(const Json& list, ProjectFile& out, LoadContext& ctx) {
    LoadContext::Scope s(ctx, "scenes");
    if (!list.is_array() || list.empty())
        return ctx.Fail("expected a list of scene names, the first opened at start");
    // The order is kept, since the first name is the scene opened at start.
    for (size_t i = 0; i < list.size(); ++i) {
        LoadContext::Scope item(ctx, LoadContext::Index(i));
        const std::string* name = Engine::Data::Text(list[i]);
        if (!name || name->empty()) return ctx.Fail("expected a scene name");
        out.scenes.push_back(*name);
    }
    return true;
}

bool ReadLayers(const Json& table, ProjectFile& out, LoadContext& ctx) {
    LoadContext::Scope s(ctx, "layers");
    if (!table.is_object()) return ctx.Fail("expected an object of layer numbers and names");
    for (auto it = table.begin(); it != table.end(); ++it) {
        LoadContext::Scope entry(ctx, it.key());
        const std::string& key = it.key();
        int index = -1;
        // The whole key must be a number: "3x" stops early and is refused, as are "+3" and an
        // empty key. Layer 0 is refused too, because its name is fixed.
        const auto [end, failed] = std::from_chars(key.data(), key.data() + key.size(), index);
        const std::string* name = Engine::Data::Text(it.value());
        if (failed != std::errc() || end != key.data() + key.size() || index <= 0 ||
            index >= Engine::Layers::Count || !name)
            return ctx.Fail(
                fmt::format("expected a layer number 1..{} and a name", Engine::Layers::Count - 1));
        out.layers.emplace_back(index, *name);
    }
    return true;
}

}  // namespace

std::optional<ProjectFile> ReadProjectFile(std::string_view text, const std::string& file,
                                           std::string& error) {
    LoadContext ctx;
    ctx.file = file;
    ProjectFile project;
    if (const std::optional<Json> doc = Engine::ParseDataText(text, ctx)) {
        if (!doc->is_object() || !doc->contains("scenes"))
            ctx.Fail("expected {\"scenes\": [names...]} with at least one scene");
        // The is_object test comes first because key() works on objects only. The Failed test ends
        // the walk at the first error, including a missing "scenes" reported just above.
        for (auto it = doc->begin(); doc->is_object() && it != doc->end() && !ctx.Failed(); ++it) {
            if (it.key() == "scenes")
                ReadScenes(it.value(), project, ctx);
            else if (it.key() == "layers")
                ReadLayers(it.value(), project, ctx);
            else
                ctx.Fail("unknown key \"" + it.key() + "\"");
        }
    }
    error = ctx.error;
    if (ctx.Failed()) return std::nullopt;
    return project;
}

}  // namespace Game
