/*
 * Turns resource paths into files under the assets root and loads them as text, JSON or typed
 * asset objects. A path is checked by PathProblem and mapped by FilePath before a file is opened,
 * so a bad path throws even from Exists. LoadAsset builds on LoadJson: it picks a class, creates
 * the object through the type registry and fills its fields. Parsed JSON and finished assets share
 * one mutex-guarded cache, which also holds the stack of assets being read, so that a reference
 * back to one of them is reported as a cycle.
 */
#include "engine/content/Resources.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <unordered_map>

#include "engine/content/JsonText.h"
#include "engine/content/Prefab.h"
#include "engine/core/Paths.h"
#include "engine/core/World.h"

namespace fs = std::filesystem;

namespace engine {

namespace {
// Keyed by file path, so pointing the root elsewhere never serves another root's files.
struct Cache {
    // Recursive because LoadAsset holds it while calling LoadJson and LoadingChain, which lock it
    // again on the same thread.
    std::recursive_mutex mutex;
    std::unordered_map<std::string, std::unique_ptr<Json>> json;
    std::unordered_map<std::string, std::shared_ptr<ScriptableObject>> assets;
    std::vector<std::string> loading;  // assets being read, for cycles
};
Cache& C() {
    static Cache c;
    // A static initialiser runs once, so the first use of the cache registers the reset and later
    // calls add no duplicates.
    static const bool registered = [] {
        StaticResets::Register([] { Resources::ClearCache(); });
        return true;
    }();
    (void)registered;
    return c;
}
// "a -> b -> a" when `file` is being read already (an asset that refers back to itself).
std::string LoadingChain(const std::string& file) {
    auto& c = C();
    std::lock_guard<std::recursive_mutex> l(c.mutex);
    if (std::find(c.loading.begin(), c.loading.end(), file) == c.loading.end()) return "";
    std::string chain;
    // Lists the whole stack from the outermost asset: with a and b being read, a second request
    // for b gives "a -> b -> b".
    for (auto& f : c.loading) chain += f + " -> ";
    return chain + file;
}
// Only a dot after the last slash counts: "v1.2/Ninja" has no extension and gets ".json", while
// "Armies/Ninja.txt" is kept as it is.
bool HasExtension(const std::string& p) {
    auto slash = p.find_last_of('/');
    auto dot = p.find_last_of('.');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash);
}
}  // namespace

std::string Resources::PathProblem(const std::string& path) {
    if (path.empty()) return "it is empty";
    // Runs before the character check so that "C:/x" is reported as absolute rather than as
    // containing a bad ':'.
    if (path[0] == '/' || path[0] == '\\' || (path.size() > 1 && path[1] == ':'))
        return "absolute paths are not allowed";
    for (char ch : path) {
        // The cast matters: std::isalnum is undefined for negative values, which bytes above 127
        // become where char is signed.
        bool ok = std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '-' || ch == '.' ||
                  ch == '/' || ch == ' ';
        if (!ok) {
            std::string shown = std::isprint(static_cast<unsigned char>(ch))
                                    ? std::string(1, ch)
                                    : "\\x" + std::to_string(static_cast<unsigned char>(ch));
            return "character '" + shown +
                   "' is not allowed (use letters, digits, space, '_', '-', '.', '/')";
        }
    }
    // Checks each segment between slashes. "Armies/" leaves an empty last segment and "a//b" an
    // empty middle one, so both are refused.
    size_t start = 0;
    while (true) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part == "..") return "it climbs out of the resources root";
        if (part == ".") return "it has a \".\" segment";
        if (part.empty()) return "it has an empty path segment";
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return "";
}

void Resources::ValidatePath(const std::string& path) {
    std::string problem = PathProblem(path);
    if (!problem.empty()) throw ContentError("", "", "refused resource path \"" + path + "\": " + problem);
}

std::string Resources::FilePath(const std::string& path) {
    ValidatePath(path);
    return Paths::AssetsDir() + "/" + path + (HasExtension(path) ? "" : ".json");
}

bool Resources::Exists(const std::string& path) {
    // With an error code, a file system failure reads as false instead of throwing; a directory is
    // false too.
    std::error_code ec;
    return fs::is_regular_file(FilePath(path), ec);
}

std::optional<std::string> Resources::LoadText(const std::string& path) {
    // Binary mode keeps the bytes as stored, without newline translation. An empty file yields an
    // empty string, not nullopt.
    std::ifstream in(FilePath(path), std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

Json Resources::ReadJson(const std::string& path) {
    std::string file = FilePath(path);
    auto text = LoadText(path);
    if (!text) throw ContentError(file, "", "resource \"" + path + "\" not found");
    return ParseJson(*text, file);
}

const Json& Resources::LoadJson(const std::string& path) {
    auto& c = C();
    std::lock_guard<std::recursive_mutex> l(c.mutex);
    std::string file = FilePath(path);
    auto it = c.json.find(file);
    if (it != c.json.end()) return *it->second;
    // ReadJson runs before the insertion, so a missing or malformed file throws with nothing
    // cached and the next call reads it again. The returned reference stays valid as other entries
    // are added, but not past ClearCache.
    auto [pos, ok] = c.json.emplace(file, std::make_unique<Json>(ReadJson(path)));
    return *pos->second;
}

std::vector<std::string> Resources::List(const std::string& folder) {
    std::vector<std::string> out;
    ValidatePath(folder);
    std::error_code ec;
    fs::path dir = fs::path(Paths::AssetsDir()) / folder;
    // A folder that can't be opened gives an empty list, because the error code makes the iterator
    // start at its end.
    for (auto& e : fs::directory_iterator(dir, ec))
        if (e.is_regular_file() && e.path().extension() == ".json")
            out.push_back(folder + "/" + e.path().stem().string());
    // Directory iteration order is unspecified; sorting makes the result repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

std::shared_ptr<ScriptableObject> Resources::LoadAsset(const std::string& path, const std::string& typeName) {
    auto& c = C();
    std::lock_guard<std::recursive_mutex> l(c.mutex);
    std::string file = FilePath(path);
    ReadContext ctx;
    ctx.file = file;
    // A cached asset must still match the requested class, by exact name: asking for a base class
    // fails if the file declares a derived one.
    if (auto it = c.assets.find(file); it != c.assets.end()) {
        if (!typeName.empty() && typeName != it->second->TypeName())
            ctx.Fail("expected an asset of class " + typeName + ", the file declares " +
                     it->second->TypeName());
        return it->second;
    }
    if (std::string chain = LoadingChain(file); !chain.empty()) ctx.Fail("asset cycle: " + chain);
    // Returns before anything is cached, so a file created later is found by the next call.
    if (!Exists(path)) return nullptr;
    const Json& j = LoadJson(path);
    if (!j.is_object())
        ctx.Fail("expected a config asset object {\"$type\": \"ClassName\", \"field\": value, ...}, got " +
                 Excerpt(j));
    // An optional "$type" names the class; every other key is a field.
    std::string type = typeName;
    // A copy, because "$type" is erased below and the cached JSON must keep it for later loads.
    Json fields = j;
    if (j.contains("$type")) {
        ctx.Push("$type");
        if (!j["$type"].is_string()) ctx.Fail("expected a class name string, got " + Excerpt(j["$type"]));
        std::string declared = j["$type"].get<std::string>();
        if (!type.empty() && declared != type)
            ctx.Fail("expected an asset of class " + type + ", the file declares " + declared);
        ctx.Pop();
        type = declared;
        fields.erase("$type");
    }
    if (type.empty()) ctx.Fail("the asset names no class: add \"$type\": \"ClassName\"");
    const TypeInfo& info = TypeRegistry::Get(type, &ctx);
    if (!info.createAsset) ctx.Fail("class " + type + " is not a config asset class");
    auto asset = info.createAsset();
    auto slash = path.find_last_of('/');
    asset->name = slash == std::string::npos ? path : path.substr(slash + 1);
    // The file is on the stack only while its fields are read, since that is when references to
    // other assets are followed. Both exits must pop it, or the next load of this file would be
    // reported as a cycle.
    c.loading.push_back(file);
    try {
        info.ReadFields(info.fromObject(asset.get()), fields, ctx);
    } catch (...) {
        c.loading.pop_back();
        throw;
    }
    c.loading.pop_back();
    // Stored only once its fields are filled, so a failed read never leaves a half-built asset in
    // the cache.
    c.assets[file] = asset;
    return asset;
}

void Resources::ClearCache() {
    auto& c = C();
    {
        // The lock covers only this cache and is released before the prefab cache is cleared.
        // Assets still held elsewhere live on through their shared pointers, but the next load
        // creates a new object.
        std::lock_guard<std::recursive_mutex> l(c.mutex);
        c.json.clear();
        c.assets.clear();
    }
    Prefab::ClearCache();
}

std::shared_ptr<ScriptableObject> ReadContext::LoadAsset(const std::string& path,
                                                         const std::string& typeName) {
    // Path and cycle are checked here, although Resources::LoadAsset checks them too, so that the
    // failure is raised on this context, the one making the reference, and not on a new one for
    // the target.
    if (std::string problem = Resources::PathProblem(path); !problem.empty())
        Fail("refused asset path \"" + path + "\": " + problem);
    if (std::string chain = LoadingChain(Resources::FilePath(path)); !chain.empty())
        Fail("asset cycle: " + chain);
    auto a = Resources::LoadAsset(path, typeName);
    // A missing file is an error for a reference, whereas a direct Resources::LoadAsset call
    // returns nullptr.
    if (!a) Fail("asset \"" + path + "\" not found (no file " + Resources::FilePath(path) + ")");
    return a;
}

}  // namespace engine
