/*
 * Turns relative paths into data assets and templates, each read from disk once and then owned by
 * a cache until ClearCache. A load normalises the path, looks in the cache, refuses a file that is
 * already being read, then reads and builds the object and stores it only on success. Nested loads
 * share one chain of files being read, which both finds cycles and leaves the logging of a failure
 * to the outermost load. The caches and the chain are plain statics without a lock, so loads must
 * not run on several threads at once.
 */
#include "engine/core/Assets.h"

#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/SceneFormat.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace Engine {

struct AssetLoader {
    static void SetPath(DataAsset& a, std::string path) { a._assetPath = std::move(path); }
};

namespace Assets {
namespace {

std::filesystem::path& RootPath() {
    // The environment is read once, on first use; an empty GAME_ASSETS counts as unset. SetRoot
    // replaces the value later.
    static std::filesystem::path root = [] {
        const char* env = std::getenv("GAME_ASSETS");
        return std::filesystem::path(env && *env ? env : "assets");
    }();
    return root;
}

// The cache owns the assets. Callers get raw pointers, which stay valid as other entries are
// added, because each object has its own allocation.
std::map<std::string, std::unique_ptr<DataAsset>>& AssetCache() {
    static std::map<std::string, std::unique_ptr<DataAsset>> cache;
    return cache;
}

std::map<std::string, std::unique_ptr<Template>>& TemplateCache() {
    static std::map<std::string, std::unique_ptr<Template>> cache;
    return cache;
}

std::string Normalise(std::string_view relative) {
    // Works on the text alone, without touching the disk, so "a/../b.json" and "b.json" share one
    // cache entry.
    return std::filesystem::path(relative).lexically_normal().generic_string();
}

void SetError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

// The files being read right now, outermost first: a template or data asset that refers (through others)
// back to itself would otherwise be read again and again until the stack runs out.
std::vector<std::string>& ReadingChain() {
    static std::vector<std::string> chain;
    return chain;
}

// Reads a file of the assets folder without logging; nothing with `why` set when it cannot.
std::optional<std::string> ReadFile(std::string_view relative, std::string& why) {
    const auto path = Resolve(relative);
    if (!path) {
        why = fmt::format("Asset path \"{}\" is not inside the assets folder", relative);
        return std::nullopt;
    }
    // Binary mode keeps the bytes as they are, with no translation of line endings.
    std::ifstream in(*path, std::ios::binary);
    if (!in) {
        why = fmt::format("Asset \"{}\" not found (looked in {})", relative, path->string());
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// "a.json -> b.json -> a.json" when `key` is being read already.
std::optional<std::string> CycleThrough(const std::string& key) {
    const auto& chain = ReadingChain();
    // Starts at the file's first appearance, so files outside the loop are left out: with x, a, b
    // being read, asking for a gives "a -> b -> a".
    const auto first = std::find(chain.begin(), chain.end(), key);
    if (first == chain.end()) return std::nullopt;
    std::string text;
    for (auto it = first; it != chain.end(); ++it)
        text += *it + " -> ";
    return text + key;
}

}  // namespace

void SetRoot(const std::filesystem::path& root) {
    RootPath() = root;
}
const std::filesystem::path& Root() {
    return RootPath();
}

std::optional<std::filesystem::path> Resolve(std::string_view relative) {
    const std::filesystem::path p(relative);
    if (relative.empty() || p.is_absolute()) return std::nullopt;
    // Normalising first lets "a/../b" through as "b", while "a/../../b" becomes "../b" and is
    // refused.
    const std::filesystem::path normal = p.lexically_normal();
    for (const auto& part : normal)
        if (part == "..") return std::nullopt;
    return RootPath() / normal;
}

Reading::Reading(const std::string& file) {
    ReadingChain().push_back(file);
}
Reading::~Reading() {
    // Removes the last entry, whichever it is, so Reading objects must end in reverse order of
    // creation, as local variables do.
    ReadingChain().pop_back();
}
bool Reading::Outermost() const {
    return ReadingChain().size() == 1;
}

std::optional<std::string> ReadText(std::string_view relative) {
    std::string why;
    auto text = ReadFile(relative, why);
    if (!text) Log::Error("{}", why);
    return text;
}

std::unique_ptr<DataAsset> ReadAssetText(std::string_view text, const std::string& file,
                                         const TypeInfo& expected, std::string& error) {
    LoadContext ctx;
    ctx.file = file;
    std::unique_ptr<DataAsset> asset;
    if (const std::optional<Json> doc = ParseDataText(text, ctx)) {
        const std::string* typeName =
            doc->is_object() && doc->contains("type") ? Data::Text((*doc)["type"]) : nullptr;
        const TypeInfo* type = typeName ? Types::Find(*typeName) : nullptr;
        if (!typeName)
            ctx.Fail("a data asset is an object with a \"type\"");
        else if (!type || type->kind != TypeKind::DataAsset || !type->create)
            ctx.Fail("unknown data asset type \"" + *typeName + "\"");
        else if (!type->IsA(expected))
            ctx.Fail("is a " + type->name + ", expected a " + expected.name);
        // The object is created only once its type is known and fits. Loading its fields can still
        // fail, and then the half-filled asset is freed on the way out.
        if (!ctx.Failed()) {
            asset.reset(static_cast<DataAsset*>(type->create()));
            Detail::LoadRecordFields(*type, static_cast<DataAsset*>(asset.get()), *doc, ctx, "type");
        }
    }
    error = ctx.error;
    if (ctx.Failed()) return nullptr;
    AssetLoader::SetPath(*asset, file);
    return asset;
}

DataAsset* LoadAsset(std::string_view relative, const TypeInfo& expected, std::string* error) {
    const std::string key = Normalise(relative);
    auto& cache = AssetCache();
    if (auto it = cache.find(key); it != cache.end()) {
        // A cached asset may have been loaded for another type, so the check is repeated for each
        // request; a mismatch leaves the entry in place.
        if (!it->second->GetType().IsA(expected)) {
            SetError(error,
                     "asset \"" + key + "\" is a " + it->second->GetType().name + ", not a " + expected.name);
            return nullptr;
        }
        return it->second.get();
    }
    // A file enters the cache only after it is fully read, so one that refers back to itself
    // misses the cache and is caught here.
    if (const auto cycle = CycleThrough(key)) {
        SetError(error, *cycle + ": a data asset may not refer back to itself");
        return nullptr;
    }
    const Reading reading(key);
    std::string why;
    const auto text = ReadFile(key, why);
    std::unique_ptr<DataAsset> asset = text ? ReadAssetText(*text, key, expected, why) : nullptr;
    if (!asset) {
        // An inner load stays silent and passes its reason up through the error text. Failures are
        // not cached, so a later call reads the file again.
        if (reading.Outermost()) Log::Error("Data asset not loaded: {}", why);
        SetError(error, why);
        return nullptr;
    }
    DataAsset* raw = asset.get();
    cache[key] = std::move(asset);
    return raw;
}

Template* LoadTemplate(std::string_view relative, std::string* error) {
    const std::string key = Normalise(relative);
    auto& cache = TemplateCache();
    if (auto it = cache.find(key); it != cache.end()) return it->second.get();
    // Templates and data assets share the chain, so a loop that runs through both kinds is found
    // too.
    if (const auto cycle = CycleThrough(key)) {
        SetError(error, *cycle + ": a template may not contain itself");
        return nullptr;
    }
    const Reading reading(key);
    std::string why;
    const auto text = ReadFile(key, why);
    std::unique_ptr<GameObject> prototype = text ? Detail::ReadTemplateText(*text, key, why) : nullptr;
    if (!prototype) {
        if (reading.Outermost()) Log::Error("Template not loaded: {}", why);
        SetError(error, why);
        return nullptr;
    }
    auto t = std::make_unique<Template>(key, std::move(prototype));
    Template* raw = t.get();
    cache[key] = std::move(t);
    return raw;
}

void ClearCache() {
    // Destroys the cached objects, so pointers returned by earlier loads must not be used
    // afterwards.
    TemplateCache().clear();
    AssetCache().clear();
}

}  // namespace Assets
}  // namespace Engine
