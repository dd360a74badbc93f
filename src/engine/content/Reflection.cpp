/*
 * Fills reflected objects from JSON, writes them back, and keeps the table of types that can be
 * looked up by name. A type's build function is stored at registration and run on first lookup.
 * The resulting TypeInfo then walks a JSON object key by key and hands each value to its field's
 * reader, which ends in a codec such as the float, quaternion and colour ones here. The
 * ReadContext passed along carries the current JSON path, so a failure at any depth throws a
 * ContentError naming its place. References to other objects are resolved through that same
 * context, possibly after the path has moved on.
 */
#include "engine/content/Reflection.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <mutex>

#include "engine/content/JsonText.h"
#include "engine/core/GameObject.h"

namespace engine {

// ---------------------------------------------------------------------------- ReadContext
std::string ReadContext::Path() const {
    // Segments already carry their own punctuation, so ".children", "[0]" and ".speed" join to
    // "$.children[0].speed".
    std::string p = "$";
    for (auto& s : path_) p += s;
    return p;
}
// Stores the whole location as one segment, without the "$" that Path() adds back, so a single
// Pop() removes all of it. "$" or an empty string leaves the path at the root.
void ReadContext::SetPath(const std::string& jsonPath) {
    path_.clear();
    if (jsonPath.size() > 1) path_.push_back(jsonPath[0] == '$' ? jsonPath.substr(1) : jsonPath);
}
// The base context has no object tree, so this throws instead of returning nullptr; the base
// ResolveComponent, which calls it, throws as well.
GameObject* ReadContext::ResolveObject(const std::string& path) {
    Fail("object reference \"" + path + "\" cannot be resolved outside a prefab");
}

namespace {
// "A/B:Type" -> ("A/B", "Type"); "A/B" -> ("A/B", "").
std::pair<std::string, std::string> SplitTarget(const std::string& path) {
    // The last colon splits, so "A:B:C" gives object path "A:B" and type "C".
    auto colon = path.rfind(':');
    if (colon == std::string::npos) return {path, ""};
    return {path.substr(0, colon), path.substr(colon + 1)};
}
// Compares exact type names, so a derived component with its own name does not match its base's
// name. Destroyed components can still be in the list and are skipped.
Component* FirstNamed(GameObject* go, const std::string& typeName) {
    for (auto& c : go->components())
        if (!c->destroyed() && typeName == c->TypeName()) return c.get();
    return nullptr;
}
}  // namespace

Component* ReadContext::ResolveComponent(const std::string& path, const std::string& typeName) {
    auto [objectPath, explicitType] = SplitTarget(path);
    GameObject* go = ResolveObject(objectPath);
    if (!go) return nullptr;
    // A type written in the path takes precedence over the caller's typeName.
    return FirstNamed(go, explicitType.empty() ? typeName : explicitType);
}

namespace detail {
// Throws with `where`, captured when the reference was read, and not through ctx.Fail: by the time
// a deferred reference resolves, the context's own path may point elsewhere.
GameObject* ResolveObjectRef(ReadContext& ctx, const std::string& path, const std::string& where) {
    GameObject* go = ctx.ResolveObject(path);
    if (!go) throw ContentError(ctx.file, where, "no object at path \"" + path + "\" in this prefab");
    return go;
}
// Without ":Type" the first live component that passes isFieldType is taken, which includes
// classes derived from the field's type. With ":Type" the name picks the component and isFieldType
// only confirms that it fits the field.
Component* ResolveComponentRef(ReadContext& ctx, const std::string& path, const std::string& where,
                               const char* fieldType, bool (*isFieldType)(Component*)) {
    auto [objectPath, explicitType] = SplitTarget(path);
    GameObject* go = ctx.ResolveObject(objectPath);
    if (!go) throw ContentError(ctx.file, where, "no object at path \"" + objectPath + "\" in this prefab");
    for (auto& c : go->components()) {
        if (c->destroyed()) continue;
        if (explicitType.empty()) {
            if (isFieldType(c.get())) return c.get();
            continue;
        }
        if (explicitType != c->TypeName()) continue;
        if (isFieldType(c.get())) return c.get();
        // The first live component of the named type decides: if it does not fit the field, the
        // search ends here.
        throw ContentError(ctx.file, where,
                           "the " + explicitType + " at \"" + objectPath + "\" is not a " + fieldType +
                               " as the field needs");
    }
    std::string shown =
        objectPath.empty() || objectPath == "." ? "the root" : "object \"" + objectPath + "\"";
    throw ContentError(
        ctx.file, where,
        shown + " has no " + (explicitType.empty() ? fieldType : explicitType.c_str()) + " component");
}
}  // namespace detail

// ---------------------------------------------------------------------------- registry
namespace {
// `info` stays null until the first Find of the name; `build` is kept so that it can be made then.
struct Entry {
    std::function<void(TypeInfo&)> build;
    std::unique_ptr<TypeInfo> info;
};
// A function-local static is constructed on first use, so registrars running during static
// initialisation in other source files can already add to it.
std::unordered_map<std::string, Entry>& Types() {
    static std::unordered_map<std::string, Entry> t;
    return t;
}
// Recursive because Find runs build functions while holding the lock, and one of them may look up
// another type on the same thread.
std::recursive_mutex& TypesMutex() {
    static std::recursive_mutex m;
    return m;
}
}  // namespace

void TypeRegistry::Add(const std::string& name, std::function<void(TypeInfo&)> build) {
    std::lock_guard<std::recursive_mutex> l(TypesMutex());
    auto& e = Types()[name];
    e.build = std::move(build);
    // Adding a name again drops the built info, so pointers that Find returned earlier for that
    // name must no longer be used.
    e.info.reset();
}

const TypeInfo* TypeRegistry::Find(const std::string& name) {
    std::lock_guard<std::recursive_mutex> l(TypesMutex());
    auto it = Types().find(name);
    if (it == Types().end()) return nullptr;
    if (!it->second.info) {
        // Built in a local and stored only once complete: if build throws, the entry stays unbuilt
        // and the next Find tries again. The info lives on the heap, so its address survives
        // growth of the map.
        auto info = std::make_unique<TypeInfo>();
        info->name = name;
        it->second.build(*info);
        it->second.info = std::move(info);
    }
    return it->second.info.get();
}

// With a context the error carries its file and JSON path; without one it is the bare message.
const TypeInfo& TypeRegistry::Get(const std::string& name, ReadContext* ctx) {
    if (const TypeInfo* t = Find(name)) return *t;
    std::string what = "unknown type \"" + name + "\" (not a registered component or asset class)";
    if (ctx) ctx->Fail(what);
    throw ContentError("", "", what);
}

// The order is that of an unordered map, so sort the result where a stable order matters.
std::vector<std::string> TypeRegistry::Names() {
    std::lock_guard<std::recursive_mutex> l(TypesMutex());
    std::vector<std::string> out;
    for (auto& [n, e] : Types()) out.push_back(n);
    return out;
}

// Returns nullptr for a null object, for one that is neither a component nor an asset, and for a
// type name that is not registered.
const TypeInfo* TypeRegistry::Of(const Object* obj) {
    if (auto* c = dynamic_cast<const Component*>(obj)) return Find(c->TypeName());
    if (auto* a = dynamic_cast<const ScriptableObject*>(obj)) return Find(a->TypeName());
    return nullptr;
}

// If two fields share a name, the one added first is found.
const FieldInfo* TypeInfo::FindField(const std::string& n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}
const MethodInfo* TypeInfo::FindMethod(const std::string& n) const {
    for (auto& m : methods)
        if (m.name == n) return &m;
    return nullptr;
}

void TypeInfo::FailUnknownField(const std::string& key, ReadContext& ctx) const {
    std::string known;
    for (auto& x : fields) known += (known.empty() ? "" : ", ") + x.name;
    // Pushed so that the reported location ends in the unknown key; no Pop follows because Fail
    // throws.
    ctx.Push(key);
    ctx.Fail("unknown field \"" + key + "\" of " + (name.empty() ? "this type" : name) +
             (known.empty() ? " (it has no fields)" : "; known fields: " + known));
}

void TypeInfo::FailUnknownMethod(const std::string& method, ReadContext& ctx) const {
    std::string known;
    for (auto& x : methods) known += (known.empty() ? "" : ", ") + x.name;
    ctx.Fail("unknown method \"" + method + "\" of " + (name.empty() ? "this type" : name) +
             (known.empty() ? " (it has no reflected methods)" : "; known methods: " + known));
}

// Only keys present in the JSON are assigned, in the order they are written; other fields keep
// their values. An error midway leaves the earlier fields already set.
void TypeInfo::ReadFields(void* obj, const Json& j, ReadContext& ctx, bool strict) const {
    if (!j.is_object())
        ctx.Fail("expected an object of fields for " + name + ", got " + Excerpt(j));
    for (auto it = j.begin(); it != j.end(); ++it) {
        const FieldInfo* f = FindField(it.key());
        if (!f) {
            if (!strict) continue;
            FailUnknownField(it.key(), ctx);
        }
        ctx.Push(it.key());
        try {
            f->read(obj, it.value(), ctx);
        } catch (const ContentError&) {
            // Already has its file and path. ContentError is itself a std::exception, so without
            // this earlier handler the one below would prefix the location a second time.
            throw;
        } catch (const std::exception& e) {
            // A setter's own refusal (a negative drag) still names the file and the field.
            ctx.Fail(e.what());
        }
        ctx.Pop();
    }
}

Json TypeInfo::WriteFields(const void* obj) const {
    Json o = Json::object();
    for (auto& f : fields) o[f.name] = f.write(obj);
    return o;
}

// ---------------------------------------------------------------------------- codecs
std::string JsonExcerpt(const Json& j, size_t max) {
    return Excerpt(j, max);
}

void CheckRange(const Json& j, double lo, double hi, ReadContext& ctx) {
    auto bad = [&](const Json& v) {
        // Non-numbers pass, leaving their type error to the codec. The negated test also rejects
        // NaN, for which both comparisons are false.
        return v.is_number() && !(v.get<double>() >= lo && v.get<double>() <= hi);
    };
    bool out = bad(j);
    // Looks one level deep: with 0..1, [0.5, 2] fails on its second member, while a string such as
    // "#FF8000" is not range-checked.
    if (j.is_structured())
        for (auto& v : j) out = out || bad(v);
    if (!out) return;
    auto num = [](double d) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", d);
        return std::string(buf);
    };
    ctx.Fail("expected a value in " + num(lo) + ".." + num(hi) + ", got " + Excerpt(j));
}

// A float field from JSON: finite and within float range, or refused.
static float ReadFloat(const Json& v, ReadContext& ctx, const char* what) {
    // Compared as a double before narrowing: 1e39 is a valid double but exceeds the float maximum
    // of about 3.4e38.
    const double d = v.get<double>();
    if (!(std::fabs(d) <= std::numeric_limits<float>::max()))
        ctx.Fail(std::string("expected ") + what + " of finite numbers within float range, got " + Excerpt(v));
    return static_cast<float>(d);
}

// `out` must point to n consecutive floats and `keys` must hold at least n characters. An array
// must have exactly n numbers, whereas an object may name just some of them.
void ReadFloats(const Json& j, float* out, int n, const char* keys, ReadContext& ctx, const char* what) {
    if (j.is_array()) {
        if (static_cast<int>(j.size()) != n)
            ctx.Fail(std::string("expected ") + what + " of " + std::to_string(n) + " numbers, got " +
                     Excerpt(j));
        for (int i = 0; i < n; ++i) {
            if (!j[i].is_number()) ctx.Fail(std::string("expected ") + what + " of numbers, got " + Excerpt(j));
            out[i] = ReadFloat(j[i], ctx, what);
        }
        return;
    }
    if (j.is_object()) {
        // Missing keys leave out[i] untouched, so with "xyz" {"y": 2} writes only out[1]; the
        // caller must fill `out` beforehand.
        for (int i = 0; i < n; ++i) {
            std::string k(1, keys[i]);
            if (j.contains(k)) {
                if (!j[k].is_number())
                    ctx.Fail(std::string("expected ") + what + ", \"" + k + "\" is not a number");
                out[i] = ReadFloat(j[k], ctx, what);
            }
        }
        return;
    }
    ctx.Fail(std::string("expected ") + what + " ([..] or {..}), got " + Excerpt(j));
}

void FieldCodec<Quaternion>::Read(const Json& j, Quaternion& q, ReadContext& ctx) {
    if (j.is_array() && j.size() == 4) {
        float v[4];
        ReadFloats(j, v, 4, "xyzw", ctx, "a quaternion");
        // The JSON order is x, y, z, w but the constructor takes w first. Normalising lets content
        // give rounded components.
        q = glm::normalize(Quaternion(v[3], v[0], v[1], v[2]));
        return;
    }
    // Starts from zero, not from the current rotation, so {"y": 90} also sets x and z to 0.
    Vector3 e(0);
    ReadFloats(j, &e.x, 3, "xyz", ctx, "Euler angles in degrees");
    q = EulerToQuaternion(e);
}
Json FieldCodec<Quaternion>::Write(const Quaternion& q) {
    Vector3 e = QuaternionToEuler(q);
    return Json::array({e.x, e.y, e.z});
}

void FieldCodec<Color>::Read(const Json& j, Color& c, ReadContext& ctx) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        // Alpha starts at 255 so that the six-digit form is opaque; "#FF8000" gives 255, 128, 0
        // and so about (1, 0.502, 0, 1).
        unsigned r = 0, g = 0, b = 0, a = 255;
        bool ok = false;
        if (s.size() == 7 && s[0] == '#') ok = std::sscanf(s.c_str() + 1, "%2x%2x%2x", &r, &g, &b) == 3;
        if (s.size() == 9 && s[0] == '#')
            ok = std::sscanf(s.c_str() + 1, "%2x%2x%2x%2x", &r, &g, &b, &a) == 4;
        if (!ok) ctx.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got " + Excerpt(j));
        c = Color(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
        return;
    }
    // Three components always set alpha to 1, even if the colour had another alpha before.
    if (j.is_array() && j.size() == 3) {
        float v[3];
        ReadFloats(j, v, 3, "rgb", ctx, "a colour");
        c = Color(v[0], v[1], v[2], 1);
        return;
    }
    // Seeded with the current colour so that a partial object such as {"a": 0.5} changes alpha
    // alone. Values are not clamped to 0..1.
    float v[4] = {c.r, c.g, c.b, c.a};
    ReadFloats(j, v, 4, "rgba", ctx, "a colour");
    c = Color(v[0], v[1], v[2], v[3]);
}
Json FieldCodec<Color>::Write(const Color& c) {
    return Json::array({c.r, c.g, c.b, c.a});
}

}  // namespace engine
