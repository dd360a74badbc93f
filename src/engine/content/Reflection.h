#pragma once
// Reflection for components and config assets: named fields filled from JSON (the same for
// prefabs and config assets), named methods for event bindings.
//
// A reflected class declares a static Reflect and is registered in its .cpp:
//   class Spinner : public engine::Component {
//       ENGINE_COMPONENT(Spinner)
//   public:
//       float speed = 90;                       // degrees per second
//       static void Reflect(engine::TypeBuilder<Spinner>& t) {
//           t.Field("speed", &Spinner::speed).Method("Reverse", &Spinner::Reverse);
//       }
//   };
//   ENGINE_REGISTER_TYPE(Spinner)               // in Spinner.cpp
// A base class's fields come in with t.Inherit<Base>() (Base needs a static Reflect).
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/content/Enum.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

using Json = nlohmann::ordered_json;

class GameObject;
class ScriptableObject;

// Malformed content: names the file, the JSON path and what was expected, as
// "<file>: <json path>: <what>" (an empty file or path is left out).
class ContentError : public std::runtime_error {
public:
    ContentError(const std::string& file, const std::string& jsonPath, const std::string& what)
        : std::runtime_error((file.empty() ? "" : file + ": ") + (jsonPath.empty() ? "" : jsonPath + ": ") +
                             what),
          file(file),
          jsonPath(jsonPath) {}
    std::string file, jsonPath;
};

// A value as an error message quotes it: its JSON text, cut to `max` characters.
std::string JsonExcerpt(const Json& j, size_t max = 60);

// What a field reader needs besides the JSON: where it is (for errors), how to resolve
// references to objects of the same prefab (deferred until all objects exist) and assets.
class ReadContext {
public:
    virtual ~ReadContext() = default;
    std::string file;

    std::string Path() const;
    void Push(const std::string& key) {
        std::string s(1, '.');
        s += key;
        path_.push_back(std::move(s));
    }
    // Built by appends: GCC 12 warns falsely (-Wrestrict) on "[" + ... + "]".
    void PushIndex(size_t i) {
        std::string s(1, '[');
        s += std::to_string(i);
        s += ']';
        path_.push_back(std::move(s));
    }
    void Pop() { path_.pop_back(); }
    // Replaces the whole location with a JSON path like "$.children[0].speed".
    void SetPath(const std::string& jsonPath);
    [[noreturn]] void Fail(const std::string& what) const { throw ContentError(file, Path(), what); }

    // Runs fn after every object of the prefab exists (at once outside a prefab). Codecs that
    // need other objects (references, event bindings) read their JSON at once and resolve here.
    void Defer(std::function<void()> fn) {
        ++deferrals_;
        OnDefer(std::move(fn));
    }
    // How many times Defer was called: a value whose read deferred needs its instance.
    int deferrals() const { return deferrals_; }

    // "Body/Model" -> that object, "" or "." -> the prefab root; nullptr when there is none.
    virtual GameObject* ResolveObject(const std::string& path);
    // "Body/Model:Type" -> the first component of that type name on the object; without
    // ":Type" the first component named `typeName`. nullptr when there is none.
    virtual Component* ResolveComponent(const std::string& path, const std::string& typeName);
    // Loads a config asset by resource path ("UnitStats/Ninja"); `typeName` is the class
    // expected when the file has no "$type". Fails (with this location) when it is missing.
    virtual std::shared_ptr<ScriptableObject> LoadAsset(const std::string& path,
                                                        const std::string& typeName = "");

protected:
    virtual void OnDefer(std::function<void()> fn) { fn(); }

private:
    std::vector<std::string> path_;
    int deferrals_ = 0;
};

// ---------------------------------------------------------------------------- type info
// Assigns a value decoded once to an instance (see FieldInfo::compile).
using FieldSetter = std::function<void(void* obj)>;

struct FieldInfo {
    std::string name;
    std::function<void(void* obj, const Json& j, ReadContext& ctx)> read;
    std::function<Json(const void* obj)> write;
    // For content instantiated many times (prefabs): decodes the value once, starting from the
    // field's value in `prototype` (a default instance), and returns a setter that assigns it.
    // Returns an empty setter when the value needs its instance (its read deferred), or when
    // there is no prototype; such values are read with `read` at each instantiation. Errors
    // in the value are raised here.
    std::function<FieldSetter(const Json& j, ReadContext& ctx, const void* prototype)> compile;
};

struct MethodInfo {
    std::string name;
    // Invokes with an optional argument (null when the method takes none).
    std::function<void(void* obj, const Json& arg, ReadContext& ctx)> invoke;
    // Decodes an argument once (null: none, or the parameter's default value) and returns the
    // call; errors in the argument are raised here, with the context's location.
    std::function<std::function<void(void* obj)>(const Json& arg, ReadContext& ctx)> bind;
    int argCount = 0;
};

struct TypeInfo {
    std::string name;
    bool isComponent = false;
    bool isAsset = false;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    std::function<std::unique_ptr<Component>()> createComponent;
    std::function<std::shared_ptr<ScriptableObject>()> createAsset;
    // Converts an instance pointer (Component* / ScriptableObject*) to the void* the
    // accessors expect.
    std::function<void*(Object*)> fromObject;
    std::function<const void*(const Object*)> fromConstObject;

    const FieldInfo* FindField(const std::string& n) const;
    const MethodInfo* FindMethod(const std::string& n) const;
    void ReadFields(void* obj, const Json& j, ReadContext& ctx, bool strict = true) const;
    Json WriteFields(const void* obj) const;
    // Fails at ctx's location + key, listing the known fields.
    [[noreturn]] void FailUnknownField(const std::string& key, ReadContext& ctx) const;
    [[noreturn]] void FailUnknownMethod(const std::string& method, ReadContext& ctx) const;
};

class TypeRegistry {
public:
    static const TypeInfo* Find(const std::string& name);
    static const TypeInfo& Get(const std::string& name, ReadContext* ctx = nullptr);
    // Registered by ENGINE_REGISTER_TYPE; the fields are built on first lookup.
    static void Add(const std::string& name, std::function<void(TypeInfo&)> build);
    static std::vector<std::string> Names();
    // The type info of an instance, by its TypeName().
    static const TypeInfo* Of(const Object* obj);
};

// ---------------------------------------------------------------------------- codecs
template <class T, class = void>
struct FieldCodec;  // specialise to read and write a field type

template <class T>
class TypeBuilder;

template <class T>
concept Reflected = requires(TypeBuilder<T>& b) {
    T::Reflect(b);
};

template <class T>
void ReadValue(const Json& j, T& out, ReadContext& ctx) {
    FieldCodec<T>::Read(j, out, ctx);
}
template <class T>
Json WriteValue(const T& v) {
    return FieldCodec<T>::Write(v);
}

template <>
struct FieldCodec<bool> {
    static void Read(const Json& j, bool& v, ReadContext& ctx) {
        if (j.is_boolean())
            v = j.get<bool>();
        else if (j.is_number_integer())
            v = j.get<int>() != 0;
        else
            ctx.Fail("expected a boolean, got " + JsonExcerpt(j));
    }
    static Json Write(bool v) { return v; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static void Read(const Json& j, T& v, ReadContext& ctx) {
        if (!j.is_number()) ctx.Fail("expected a number, got " + JsonExcerpt(j));
        if constexpr (std::is_integral_v<T>) {
            if (!j.is_number_integer()) ctx.Fail("expected an integer, got " + JsonExcerpt(j));
            // Checked before converting: the library would wrap 2^32 + 1 to 1.
            using L = std::numeric_limits<T>;
            const bool fits = j.is_number_unsigned()
                                  ? j.get<uint64_t>() <= static_cast<uint64_t>(L::max())
                                  : j.get<int64_t>() >= static_cast<int64_t>(L::min()) &&
                                        (L::max() > static_cast<uint64_t>(INT64_MAX) ||
                                         j.get<int64_t>() <= static_cast<int64_t>(L::max()));
            if (!fits)
                ctx.Fail("expected an integer in " + std::to_string(L::min()) + ".." + std::to_string(L::max()) +
                         ", got " + JsonExcerpt(j));
        } else {
            const double d = j.get<double>();
            if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<T>::max())))
                ctx.Fail("expected a finite number within the range of a " +
                         std::string(sizeof(T) == sizeof(float) ? "float" : "double") + ", got " + JsonExcerpt(j));
        }
        v = j.get<T>();
    }
    static Json Write(T v) { return v; }
};

template <>
struct FieldCodec<std::string> {
    static void Read(const Json& j, std::string& v, ReadContext& ctx) {
        if (!j.is_string()) ctx.Fail("expected a string, got " + JsonExcerpt(j));
        v = j.get<std::string>();
    }
    static Json Write(const std::string& v) { return v; }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void Read(const Json& j, E& v, ReadContext& ctx) {
        if (j.is_number_integer()) {
            std::underlying_type_t<E> n{};
            FieldCodec<std::underlying_type_t<E>>::Read(j, n, ctx);
            v = static_cast<E>(n);
            return;
        }
        if constexpr (NamedEnum<E>) {
            if (j.is_string()) {
                if (auto p = EnumParse<E>(j.get<std::string>())) {
                    v = *p;
                    return;
                }
                std::string names;
                for (auto& [n, x] : EnumEntries<E>()) names += (names.empty() ? "" : ", ") + n;
                ctx.Fail("unknown value " + JsonExcerpt(j) + "; expected one of: " + names);
            }
        }
        ctx.Fail("expected an enumeration value (name or number), got " + JsonExcerpt(j));
    }
    static Json Write(E v) { return static_cast<int>(v); }
};

void ReadFloats(const Json& j, float* out, int n, const char* keys, ReadContext& ctx, const char* what);
// Fails unless every number in j (itself, or the members of an array or object) is in lo..hi.
void CheckRange(const Json& j, double lo, double hi, ReadContext& ctx);

template <>
struct FieldCodec<Vector2> {
    static void Read(const Json& j, Vector2& v, ReadContext& ctx) {
        ReadFloats(j, &v.x, 2, "xy", ctx, "a 2-vector");
    }
    static Json Write(const Vector2& v) { return Json::array({v.x, v.y}); }
};
template <>
struct FieldCodec<Vector3> {
    static void Read(const Json& j, Vector3& v, ReadContext& ctx) {
        ReadFloats(j, &v.x, 3, "xyz", ctx, "a 3-vector");
    }
    static Json Write(const Vector3& v) { return Json::array({v.x, v.y, v.z}); }
};
template <>
struct FieldCodec<Vector4> {
    static void Read(const Json& j, Vector4& v, ReadContext& ctx) {
        ReadFloats(j, &v.x, 4, "xyzw", ctx, "a 4-vector");
    }
    static Json Write(const Vector4& v) { return Json::array({v.x, v.y, v.z, v.w}); }
};
// A quaternion is written as Euler degrees [x, y, z], or as [x, y, z, w].
template <>
struct FieldCodec<Quaternion> {
    static void Read(const Json& j, Quaternion& q, ReadContext& ctx);
    static Json Write(const Quaternion& q);
};
// A colour is [r, g, b] or [r, g, b, a] in 0..1, {"r":..}, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldCodec<Color> {
    static void Read(const Json& j, Color& c, ReadContext& ctx);
    static Json Write(const Color& c);
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static void Read(const Json& j, std::vector<T>& v, ReadContext& ctx) {
        if (!j.is_array()) ctx.Fail("expected an array, got " + JsonExcerpt(j));
        v.clear();
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            ctx.PushIndex(i);
            ReadValue(j[i], v[i], ctx);
            ctx.Pop();
        }
    }
    static Json Write(const std::vector<T>& v) {
        Json a = Json::array();
        for (auto& x : v) a.push_back(WriteValue(x));
        return a;
    }
};

template <class T>
struct FieldCodec<std::map<std::string, T>> {
    static void Read(const Json& j, std::map<std::string, T>& m, ReadContext& ctx) {
        if (!j.is_object()) ctx.Fail("expected an object, got " + JsonExcerpt(j));
        m.clear();
        for (auto it = j.begin(); it != j.end(); ++it) {
            ctx.Push(it.key());
            ReadValue(it.value(), m[it.key()], ctx);
            ctx.Pop();
        }
    }
    static Json Write(const std::map<std::string, T>& m) {
        Json o = Json::object();
        for (auto& [k, v] : m) o[k] = WriteValue(v);
        return o;
    }
};

namespace detail {
template <class T>
const char* TypeNameOf() {
    if constexpr (requires { T::StaticTypeName(); })
        return T::StaticTypeName();
    else
        return "Component";
}
// Resolve a reference path when the prefab is complete; throw ContentError(file, where, ..)
// naming the path when nothing matches.
GameObject* ResolveObjectRef(ReadContext& ctx, const std::string& path, const std::string& where);
Component* ResolveComponentRef(ReadContext& ctx, const std::string& path, const std::string& where,
                               const char* fieldType, bool (*isFieldType)(Component*));
}  // namespace detail

// A reference to an object or component of the same prefab, by a path relative to the prefab
// root: "Body/Model" (object, or its first component of the field's type), "Body/Model:Type"
// (the component of that type name), "" or "." (the root). Resolved once the whole prefab
// exists. null leaves it empty.
template <class T>
struct FieldCodec<Ref<T>> {
    static void Read(const Json& j, Ref<T>& r, ReadContext& ctx) {
        if (j.is_null()) {
            r.reset();
            return;
        }
        if (!j.is_string())
            ctx.Fail("expected a reference path string like \"Body/Model\" or \"Body/Model:Type\", got " +
                     JsonExcerpt(j));
        std::string path = j.get<std::string>();
        if constexpr (std::is_same_v<T, GameObject>) {
            if (path.find(':') != std::string::npos)
                ctx.Fail("expected an object path (without \":Type\") for a GameObject reference, got \"" +
                         path + "\"");
        }
        std::string where = ctx.Path();
        ReadContext* c = &ctx;
        ctx.Defer([&r, path, where, c]() {
            if constexpr (std::is_same_v<T, GameObject>) {
                r = Ref<T>(detail::ResolveObjectRef(*c, path, where));
            } else {
                Component* comp =
                    detail::ResolveComponentRef(*c, path, where, detail::TypeNameOf<T>(),
                                                [](Component* x) { return dynamic_cast<T*>(x) != nullptr; });
                r = Ref<T>(dynamic_cast<T*>(comp));
            }
        });
    }
    static Json Write(const Ref<T>&) { return nullptr; }
};

// A config asset by resource path, "@UnitStats/Ninja" (the "@" is optional).
template <class T>
struct FieldCodec<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<ScriptableObject, T>>> {
    static void Read(const Json& j, std::shared_ptr<T>& p, ReadContext& ctx) {
        if (j.is_null()) {
            p.reset();
            return;
        }
        if (!j.is_string()) ctx.Fail("expected an asset path like \"@Folder/Name\", got " + JsonExcerpt(j));
        std::string path = j.get<std::string>();
        if (!path.empty() && path[0] == '@') path = path.substr(1);
        auto a = ctx.LoadAsset(path, T::StaticTypeName());
        p = std::dynamic_pointer_cast<T>(a);
        if (!p)
            ctx.Fail("asset \"" + path + "\" is a " + a->TypeName() + ", not a " +
                     std::string(T::StaticTypeName()));
    }
    static Json Write(const std::shared_ptr<T>&) { return nullptr; }
};

// A plain reflected struct nested as a JSON object.
template <class T>
struct FieldCodec<T, std::enable_if_t<!std::is_base_of_v<Object, T> && Reflected<T>>> {
    static const TypeInfo& Info();
    static void Read(const Json& j, T& v, ReadContext& ctx) {
        if (!j.is_object()) ctx.Fail("expected an object, got " + JsonExcerpt(j));
        Info().ReadFields(&v, j, ctx);
    }
    static Json Write(const T& v) { return Info().WriteFields(&v); }
};

// ---------------------------------------------------------------------------- builder
template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class C, class M>
    TypeBuilder& Field(const char* name, M C::*member) {
        static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>);
        FieldInfo f{name,
                    [member](void* obj, const Json& j, ReadContext& ctx) {
                        ReadValue(j, static_cast<C*>(static_cast<T*>(obj))->*member, ctx);
                    },
                    [member](const void* obj) -> Json {
                        return WriteValue(static_cast<const C*>(static_cast<const T*>(obj))->*member);
                    }};
        if constexpr (std::is_copy_constructible_v<M> && std::is_copy_assignable_v<M>) {
            f.compile = [member](const Json& j, ReadContext& ctx, const void* proto) -> FieldSetter {
                if (!proto) return {};
                M v = static_cast<const C*>(static_cast<const T*>(proto))->*member;
                const int before = ctx.deferrals();
                ReadValue(j, v, ctx);
                if (ctx.deferrals() != before) return {};
                return [member, v = std::move(v)](void* obj) {
                    static_cast<C*>(static_cast<T*>(obj))->*member = v;
                };
            };
        }
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // The last field's natural range (a number, or each number of a vector): a value outside
    // it is refused with the range, e.g. .Field("mass", &Rigidbody::mass).Range(0, 1e6).
    TypeBuilder& Range(double lo, double hi) {
        FieldInfo& f = info_.fields.back();
        auto check = [lo, hi](const Json& j, ReadContext& ctx) { CheckRange(j, lo, hi, ctx); };
        f.read = [check, read = f.read](void* obj, const Json& j, ReadContext& ctx) {
            check(j, ctx);
            read(obj, j, ctx);
        };
        if (f.compile)
            f.compile = [check, compile = f.compile](const Json& j, ReadContext& ctx, const void* proto) {
                check(j, ctx);
                return compile(j, ctx, proto);
            };
        return *this;
    }

    // A field read and written through accessors (for values kept private). A read starts
    // from the current value, so a partial object ({"y": 2}) keeps the other members.
    template <class V, class G, class S>
    TypeBuilder& Property(const char* name, G getter, S setter) {
        FieldInfo f{name,
                    [getter, setter](void* obj, const Json& j, ReadContext& ctx) {
                        T& self = *static_cast<T*>(obj);
                        auto v = std::make_shared<V>(std::invoke(getter, std::as_const(self)));
                        const int before = ctx.deferrals();
                        ReadValue(j, *v, ctx);
                        // A value resolved later (a reference) is handed over once resolved.
                        if (ctx.deferrals() != before)
                            ctx.Defer([&self, setter, v] { std::invoke(setter, self, *v); });
                        else
                            std::invoke(setter, self, *v);
                    },
                    [getter](const void* obj) -> Json {
                        return WriteValue<V>(std::invoke(getter, *static_cast<const T*>(obj)));
                    }};
        f.compile = [getter, setter](const Json& j, ReadContext& ctx, const void* proto) -> FieldSetter {
            if (!proto) return {};
            V v = std::invoke(getter, *static_cast<const T*>(proto));
            const int before = ctx.deferrals();
            ReadValue(j, v, ctx);
            if (ctx.deferrals() != before) return {};
            return [setter, v = std::move(v)](void* obj) { std::invoke(setter, *static_cast<T*>(obj), v); };
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A method callable from event bindings; takes no argument or one reflected value.
    template <class C, class R>
    TypeBuilder& Method(const char* name, R (C::*fn)()) {
        return AddMethod0<C>(name, [fn](C* c) { (c->*fn)(); });
    }
    template <class C, class R>
    TypeBuilder& Method(const char* name, R (C::*fn)() const) {
        return AddMethod0<C>(name, [fn](C* c) { (c->*fn)(); });
    }
    template <class C, class R, class A>
    TypeBuilder& Method(const char* name, R (C::*fn)(A)) {
        return AddMethod1<C, std::remove_cvref_t<A>>(
            name, [fn](C* c, const std::remove_cvref_t<A>& v) { (c->*fn)(v); });
    }
    template <class C, class R, class A>
    TypeBuilder& Method(const char* name, R (C::*fn)(A) const) {
        return AddMethod1<C, std::remove_cvref_t<A>>(
            name, [fn](C* c, const std::remove_cvref_t<A>& v) { (c->*fn)(v); });
    }

    // Brings in the fields and methods of base class B (which has a static Reflect).
    template <class B>
    TypeBuilder& Inherit() {
        static_assert(std::is_base_of_v<B, T>);
        TypeInfo tmp;
        TypeBuilder<B> bb(tmp);
        B::Reflect(bb);
        auto toB = [](void* obj) -> void* { return static_cast<B*>(static_cast<T*>(obj)); };
        for (auto& f : tmp.fields) {
            auto r = f.read;
            auto w = f.write;
            FieldInfo g{
                f.name, [r, toB](void* obj, const Json& j, ReadContext& ctx) { r(toB(obj), j, ctx); },
                [w](const void* obj) { return w(static_cast<const B*>(static_cast<const T*>(obj))); }};
            if (auto c = f.compile) {
                g.compile = [c, toB](const Json& j, ReadContext& ctx, const void* proto) -> FieldSetter {
                    FieldSetter s =
                        c(j, ctx, proto ? static_cast<const B*>(static_cast<const T*>(proto)) : nullptr);
                    if (!s) return {};
                    return [s, toB](void* obj) { s(toB(obj)); };
                };
            }
            info_.fields.push_back(std::move(g));
        }
        for (auto& m : tmp.methods) {
            auto inv = m.invoke;
            auto bind = m.bind;
            info_.methods.push_back(MethodInfo{
                m.name, [inv, toB](void* obj, const Json& a, ReadContext& ctx) { inv(toB(obj), a, ctx); },
                [bind, toB](const Json& a, ReadContext& ctx) -> std::function<void(void*)> {
                    auto call = bind(a, ctx);
                    return [call, toB](void* obj) { call(toB(obj)); };
                },
                m.argCount});
        }
        return *this;
    }

    TypeInfo& info() { return info_; }

private:
    template <class C, class Call>
    TypeBuilder& AddMethod0(const char* name, Call call) {
        auto self = [](void* obj) { return static_cast<C*>(static_cast<T*>(obj)); };
        info_.methods.push_back(
            MethodInfo{name, [call, self](void* obj, const Json&, ReadContext&) { call(self(obj)); },
                       [call, self, n = std::string(name)](const Json& arg,
                                                           ReadContext& ctx) -> std::function<void(void*)> {
                           if (!arg.is_null())
                               ctx.Fail("method \"" + n + "\" takes no argument, got " + JsonExcerpt(arg));
                           return [call, self](void* obj) { call(self(obj)); };
                       },
                       0});
        return *this;
    }
    template <class C, class V, class Call>
    TypeBuilder& AddMethod1(const char* name, Call call) {
        auto self = [](void* obj) { return static_cast<C*>(static_cast<T*>(obj)); };
        info_.methods.push_back(
            MethodInfo{name,
                       [call, self](void* obj, const Json& arg, ReadContext& ctx) {
                           V v{};
                           if (!arg.is_null()) ReadValue(arg, v, ctx);
                           call(self(obj), v);
                       },
                       [call, self](const Json& arg, ReadContext& ctx) -> std::function<void(void*)> {
                           // Shared, so a value resolved later (a reference) reaches the call.
                           auto v = std::make_shared<V>();
                           if (!arg.is_null()) ReadValue(arg, *v, ctx);
                           return [call, self, v](void* obj) { call(self(obj), *v); };
                       },
                       1});
        return *this;
    }

    TypeInfo& info_;
};

template <class T>
const TypeInfo& FieldCodec<T, std::enable_if_t<!std::is_base_of_v<Object, T> && Reflected<T>>>::Info() {
    static const TypeInfo info = [] {
        TypeInfo i;
        TypeBuilder<T> b(i);
        T::Reflect(b);
        return i;
    }();
    return info;
}

namespace detail {
template <class T>
void BuildTypeInfo(TypeInfo& info) {
    if constexpr (std::is_base_of_v<Component, T>) {
        info.isComponent = true;
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            info.createComponent = [] { return std::unique_ptr<Component>(new T()); };
    } else if constexpr (std::is_base_of_v<ScriptableObject, T>) {
        info.isAsset = true;
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            info.createAsset = [] { return std::shared_ptr<ScriptableObject>(std::make_shared<T>()); };
    }
    info.fromObject = [](Object* o) -> void* { return static_cast<void*>(static_cast<T*>(o)); };
    info.fromConstObject = [](const Object* o) -> const void* {
        return static_cast<const void*>(static_cast<const T*>(o));
    };
    if constexpr (Reflected<T>) {
        TypeBuilder<T> b(info);
        T::Reflect(b);
    }
}
struct TypeRegistrar {
    TypeRegistrar(const char* name, void (*build)(TypeInfo&)) { TypeRegistry::Add(name, build); }
};
}  // namespace detail

// A config asset: a plain data object with reflected fields, loaded from JSON by class name.
class ScriptableObject : public Object {
public:
    std::string name;
    virtual const char* TypeName() const { return "ScriptableObject"; }
};

}  // namespace engine

// Declares a config asset class (the asset counterpart of ENGINE_COMPONENT).
#define ENGINE_ASSET(T)                             \
public:                                             \
    static constexpr const char* StaticTypeName() { \
        return #T;                                  \
    }                                               \
    const char* TypeName() const override {         \
        return #T;                                  \
    }                                               \
                                                    \
private:

#define ENGINE_CONCAT_(a, b) a##b
#define ENGINE_CONCAT(a, b) ENGINE_CONCAT_(a, b)
// Registers a reflected component or asset type under its StaticTypeName().
#define ENGINE_REGISTER_TYPE(T)                                                              \
    static ::engine::detail::TypeRegistrar ENGINE_CONCAT(engineTypeRegistrar_, __COUNTER__)( \
        T::StaticTypeName(), &::engine::detail::BuildTypeInfo<T>);
