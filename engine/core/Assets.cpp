#include "engine/core/Assets.h"

#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/SceneFormat.h"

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
    static std::filesystem::path root = [] {
        const char* env = std::getenv("GAME_ASSETS");
        return std::filesystem::path(env && *env ? env : "assets");
    }();
    return root;
}

std::map<std::string, std::unique_ptr<DataAsset>>& AssetCache() {
    static std::map<std::string, std::unique_ptr<DataAsset>> cache;
    return cache;
}

std::map<std::string, std::unique_ptr<Template>>& TemplateCache() {
    static std::map<std::string, std::unique_ptr<Template>> cache;
    return cache;
}

std::string Normalise(std::string_view relative) {
    return std::filesystem::path(relative).lexically_normal().generic_string();
}

void SetError(std::string* error, const std::string& text) {
    if (error) *error = text;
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
    const std::filesystem::path normal = p.lexically_normal();
    for (const auto& part : normal)
        if (part == "..") return std::nullopt;
    return RootPath() / normal;
}

std::optional<std::string> ReadText(std::string_view relative) {
    const auto path = Resolve(relative);
    if (!path) {
        Log::Error("Asset path \"{}\" is not inside the assets folder", relative);
        return std::nullopt;
    }
    std::ifstream in(*path, std::ios::binary);
    if (!in) {
        Log::Error("Asset \"{}\" not found (looked in {})", relative, path->string());
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

DataAsset* LoadAsset(std::string_view relative, const TypeInfo& expected, std::string* error) {
    const std::string key = Normalise(relative);
    auto& cache = AssetCache();
    if (auto it = cache.find(key); it != cache.end()) {
        if (!it->second->GetType().IsA(expected)) {
            SetError(error,
                     "asset \"" + key + "\" is a " + it->second->GetType().name + ", not a " + expected.name);
            return nullptr;
        }
        return it->second.get();
    }
    const auto text = ReadText(key);
    if (!text) {
        SetError(error, "asset \"" + key + "\" not found");
        return nullptr;
    }
    LoadContext ctx;
    ctx.file = key;
    const Json doc = Json::parse(*text, nullptr, false);
    const TypeInfo* type = nullptr;
    if (doc.is_discarded()) {
        ctx.Fail("not valid JSON");
    } else if (!doc.is_object() || !doc.contains("type") || !doc["type"].is_string()) {
        ctx.Fail("a data asset is an object with a \"type\"");
    } else {
        type = Types::Find(doc["type"].get<std::string>());
        if (!type || type->kind != TypeKind::DataAsset || !type->create)
            ctx.Fail("unknown data asset type \"" + doc["type"].get<std::string>() + "\"");
        else if (!type->IsA(expected))
            ctx.Fail("is a " + type->name + ", expected a " + expected.name);
    }
    std::unique_ptr<DataAsset> asset;
    if (!ctx.Failed()) {
        asset.reset(static_cast<DataAsset*>(type->create()));
        Json fields = doc;
        fields.erase("type");
        Detail::LoadRecordFields(*type, static_cast<DataAsset*>(asset.get()), fields, ctx);
    }
    if (ctx.Failed()) {
        Log::Error("Data asset not loaded: {}", ctx.error);
        SetError(error, ctx.error);
        return nullptr;
    }
    AssetLoader::SetPath(*asset, key);
    DataAsset* raw = asset.get();
    cache[key] = std::move(asset);
    return raw;
}

Template* LoadTemplate(std::string_view relative, std::string* error) {
    const std::string key = Normalise(relative);
    auto& cache = TemplateCache();
    if (auto it = cache.find(key); it != cache.end()) return it->second.get();
    const auto text = ReadText(key);
    if (!text) {
        SetError(error, "template \"" + key + "\" not found");
        return nullptr;
    }
    LoadContext ctx;
    ctx.file = key;
    const Json doc = Json::parse(*text, nullptr, false);
    std::vector<std::unique_ptr<GameObject>> roots;
    if (doc.is_discarded())
        ctx.Fail("not valid JSON");
    else if (!doc.is_object() || !doc.contains("root") || doc.size() != 1)
        ctx.Fail("a template file is an object with one \"root\"");
    else
        Detail::BuildObjects(Json::array({doc["root"]}), ctx, roots);
    if (ctx.Failed()) {
        Log::Error("Template not loaded: {}", ctx.error);
        SetError(error, ctx.error);
        return nullptr;
    }
    auto t = std::make_unique<Template>(key, std::move(roots.front()));
    Template* raw = t.get();
    cache[key] = std::move(t);
    return raw;
}

void ClearCache() {
    TemplateCache().clear();
    AssetCache().clear();
}

}  // namespace Assets
}  // namespace Engine
