#include "engine/content/Resources.h"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <unordered_map>

#include "engine/core/Paths.h"
#include "engine/core/World.h"

namespace fs = std::filesystem;

namespace engine {

namespace {
struct Cache {
    std::recursive_mutex mutex;
    std::unordered_map<std::string, std::unique_ptr<Json>> json;
    std::unordered_map<std::string, std::shared_ptr<ScriptableObject>> assets;
    bool resetRegistered = false;
};
Cache& C() {
    static Cache c;
    return c;
}
bool HasExtension(const std::string& p) {
    auto slash = p.find_last_of('/');
    auto dot = p.find_last_of('.');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash);
}
}  // namespace

void Resources::ValidatePath(const std::string& path) {
    auto fail = [&](const std::string& why) {
        throw ContentError(path, "", "refused resource path \"" + path + "\": " + why);
    };
    if (path.empty()) fail("it is empty");
    if (path[0] == '/' || path[0] == '\\' || (path.size() > 1 && path[1] == ':')) fail("absolute paths are not allowed");
    for (char ch : path) {
        bool ok = std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '-' || ch == '.' || ch == '/' || ch == ' ';
        if (!ok) fail(std::string("character '") + ch + "' is not allowed");
    }
    std::stringstream ss(path);
    std::string part;
    while (std::getline(ss, part, '/')) {
        if (part == "..") fail("it climbs out of the resources root");
        if (part.empty()) fail("it has an empty path segment");
    }
}

std::string Resources::FilePath(const std::string& path) {
    ValidatePath(path);
    return Paths::AssetsDir() + "/" + path + (HasExtension(path) ? "" : ".json");
}

bool Resources::Exists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(FilePath(path), ec);
}

std::optional<std::string> Resources::LoadText(const std::string& path) {
    std::ifstream in(FilePath(path), std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

const Json& Resources::LoadJson(const std::string& path) {
    auto& c = C();
    std::lock_guard<std::recursive_mutex> l(c.mutex);
    auto it = c.json.find(path);
    if (it != c.json.end()) return *it->second;
    std::string file = FilePath(path);
    auto text = LoadText(path);
    if (!text) throw ContentError(file, "", "resource \"" + path + "\" not found");
    Json j;
    try {
        j = Json::parse(*text);
    } catch (const Json::parse_error& e) {
        throw ContentError(file, "", std::string("malformed JSON: ") + e.what());
    }
    auto [pos, ok] = c.json.emplace(path, std::make_unique<Json>(std::move(j)));
    return *pos->second;
}

std::vector<std::string> Resources::List(const std::string& folder) {
    std::vector<std::string> out;
    ValidatePath(folder);
    std::error_code ec;
    fs::path dir = fs::path(Paths::AssetsDir()) / folder;
    for (auto& e : fs::directory_iterator(dir, ec))
        if (e.is_regular_file() && e.path().extension() == ".json") out.push_back(folder + "/" + e.path().stem().string());
    std::sort(out.begin(), out.end());
    return out;
}

std::shared_ptr<ScriptableObject> Resources::LoadAsset(const std::string& path, const std::string& typeName) {
    auto& c = C();
    std::lock_guard<std::recursive_mutex> l(c.mutex);
    if (!c.resetRegistered) {
        c.resetRegistered = true;
        StaticResets::Register([] { Resources::ClearCache(); });
    }
    if (auto it = c.assets.find(path); it != c.assets.end()) return it->second;
    if (!Exists(path)) return nullptr;
    const Json& j = LoadJson(path);
    ReadContext ctx;
    ctx.file = FilePath(path);
    if (!j.is_object()) ctx.Fail("expected a config asset object");
    // An optional "$type" names the class; every other key is a field.
    std::string type = typeName;
    Json fields = j;
    if (j.contains("$type")) {
        if (!j["$type"].is_string()) ctx.Fail("\"$type\" must be a class name string");
        std::string declared = j["$type"].get<std::string>();
        if (!type.empty() && declared != type) {
            ctx.Push("$type");
            ctx.Fail("expected an asset of class " + type + ", the file declares " + declared);
        }
        type = declared;
        fields.erase("$type");
    }
    if (type.empty()) ctx.Fail("the asset names no class: add \"$type\": \"ClassName\"");
    const TypeInfo& info = TypeRegistry::Get(type, &ctx);
    if (!info.createAsset) ctx.Fail("class " + type + " is not a config asset class");
    auto asset = info.createAsset();
    auto slash = path.find_last_of('/');
    asset->name = slash == std::string::npos ? path : path.substr(slash + 1);
    info.ReadFields(info.fromObject(asset.get()), fields, ctx);
    c.assets[path] = asset;
    return asset;
}

void Resources::ClearCache() {
    auto& c = C();
    std::lock_guard<std::recursive_mutex> l(c.mutex);
    c.json.clear();
    c.assets.clear();
}

std::shared_ptr<ScriptableObject> ReadContext::LoadAsset(const std::string& path) {
    auto a = Resources::LoadAsset(path);
    if (!a) Fail("asset \"" + path + "\" not found under the resources root");
    return a;
}

}  // namespace engine
