/*
 * Compiles prefab and scene JSON into a list of instructions, then replays that list to create
 * objects. Loading goes through a cache keyed by file; on a miss the compiler walks the document,
 * fetches nested prefabs through the same cache and fills Prefab::Data. Building creates the
 * objects in list order, sets their properties and fields, runs the deferred resolutions and then
 * ends construction of the roots. Both halves share one numbering: an object's index in
 * Data::objects, plus the offset of its instance, is its slot in the build's object list.
 */
#include "engine/content/Prefab.h"

// Index
//   1. engine types content can name (Transform, GameObject's methods)
//   2. compiled form: the instruction list a prefab becomes on first load
//   3. compiler: JSON -> instructions, with every error raised here
//   4. instantiation: instructions -> objects, references, wake
//   5. cache and public API, PrefabRef

#include <algorithm>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "engine/content/JsonText.h"
#include "engine/content/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/World.h"

// ============================================================================ 1. engine types
ENGINE_REGISTER_TYPE(engine::Transform)

namespace engine::detail::prefab {
namespace {
void BuildGameObjectType(TypeInfo& info) {
    // The pointer travels on as void*, which forgets its type, so it must first be cast to exactly
    // GameObject*.
    info.fromObject = [](Object* o) -> void* { return static_cast<GameObject*>(o); };
    info.fromConstObject = [](const Object* o) -> const void* { return static_cast<const GameObject*>(o); };
    TypeBuilder<GameObject> b(info);
    b.Method("SetActive", &GameObject::SetActive);
}
// Its constructor does the registration during static initialisation, so nothing needs to refer to
// it by name.
const TypeRegistrar gameObjectType("GameObject", &BuildGameObjectType);
}  // namespace

// ============================================================================ 2. compiled form
// A field value: decoded once (set), or read from the JSON at each instantiation (value) when
// it needs the instance (references, bindings).
struct FieldOp {
    const FieldInfo* field = nullptr;
    FieldSetter set;
    // Points into the document held by Prefab::Data and is not owned. Used when `set` is empty.
    const Json* value = nullptr;
    // Saved while compiling so that an error raised during instantiation can still name the place
    // in the JSON.
    std::string jsonPath;
};

// An empty optional means the JSON did not mention the property, and ApplyProps then leaves the
// object's current value alone. This lets an override change one property without resetting the
// others.
struct ObjectProps {
    std::optional<std::string> tag;
    std::optional<int> layer;
    std::optional<bool> active;
    std::optional<Vector3> position, scale;
    std::optional<Quaternion> rotation;
};

struct ComponentOp {
    const TypeInfo* type = nullptr;
    bool enabled = true;
    std::vector<FieldOp> fields;
};

// A change a prefab instance makes inside the prefab it instantiates.
struct Override {
    int object = 0;      // index in that prefab's object list
    int component = -1;  // index in the object's components (0 = transform); -1 = the object
    // Stays null when the override addresses the object itself.
    const TypeInfo* type = nullptr;
    ObjectProps props;
    std::vector<FieldOp> fields;
};

// One object, or one nested prefab instance (which creates nested->objectCount() objects).
struct NodeOp {
    int flat = 0;     // index of its (root) object in this prefab's object list
    int parent = -1;  // index of the parent object; -1: the instantiation's parent
    std::string name;
    ObjectProps props;
    // Null when the object names no transform class; CreateGameObject then receives a null
    // transform.
    const TypeInfo* transformType = nullptr;
    std::vector<FieldOp> transformFields;
    std::vector<ComponentOp> components;
    // Set for a prefab instance, in which case the transform and component members above stay
    // empty. Shared ownership keeps the nested prefab alive even after the cache is cleared.
    std::shared_ptr<const Prefab> nested;
    std::vector<Override> overrides;
};

// What each object of the list is, so overrides can find their target when compiled.
struct ObjectInfo {
    std::string name;
    const TypeInfo* transformType = nullptr;
    std::vector<const TypeInfo*> components;
};

}  // namespace engine::detail::prefab

namespace engine {

using namespace detail::prefab;

struct Prefab::Data {
    std::string path;
    std::string file;
    std::shared_ptr<const Json> doc;  // the instructions point into it
    bool scene = false;
    // A parent's node comes before those of its children, so the parent object exists by the time
    // a child is created.
    std::vector<NodeOp> nodes;  // in hierarchy order
    // Includes the objects inside nested instances, so it can be longer than `nodes`.
    std::vector<ObjectInfo> objects;
    // Relative path -> object index, following Transform::Find (the first child of a name).
    std::unordered_map<std::string, int> paths;
};

}  // namespace engine

namespace engine::detail::prefab {

// ============================================================================ 3. compiler
namespace {

// Holds deferred resolutions back: compiling only decodes; instances resolve.
class CompileContext : public ReadContext {
protected:
    void OnDefer(std::function<void()>) override {}
};

// One document being compiled. The stack of these, outermost first, is what LoadNested searches
// for cycles.
struct Frame {
    std::string path, file;
};
using LoadFn = std::shared_ptr<const Prefab> (*)(const std::string& path, std::vector<Frame>& stack);

// "Effects/Hit" gives "Hit", which names the root of a loaded prefab that has no "name" of its
// own.
std::string Stem(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string KnownLayers() {
    std::string s;
    for (int i = 0; i < 32; ++i)
        if (auto n = LayerMask::LayerToName(i); !n.empty()) s += (s.empty() ? "" : ", ") + n;
    return s;
}

// Walks one document depth first and appends to Data as it goes. The context's path mirrors the
// position in the JSON, so every Push needs its Pop on the way out or later errors would point to
// the wrong place.
class Compiler {
public:
    Compiler(Prefab::Data& d, std::vector<Frame>& stack, LoadFn load) : d_(d), stack_(stack), load_(load) {
        ctx_.file = d.file;
    }

    void CompilePrefab(const Json& root, const std::string& defaultName) {
        CompileObject(root, -1, std::string(), defaultName, true);
    }

    void CompileScene(const Json& doc) {
        if (!doc.is_object() || !doc.contains("objects"))
            ctx_.Fail("expected a scene {\"objects\": [ ...root objects... ]}, got " +
                      Excerpt(doc));
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (it.key() != "objects") {
                ctx_.Push(it.key());
                ctx_.Fail("unknown key \"" + it.key() + "\" of a scene; expected \"objects\"");
            }
        const Json& objects = doc["objects"];
        ctx_.Push("objects");
        if (!objects.is_array())
            ctx_.Fail("expected an array of root objects, got " + Excerpt(objects));
        for (size_t i = 0; i < objects.size(); ++i) {
            ctx_.PushIndex(i);
            // Scene roots share the parent index -1 and an empty parent path, so their paths are
            // their bare names. Of two roots with the same name only the first can be reached by
            // path.
            CompileObject(objects[i], -1, std::string(), "GameObject", false);
            ctx_.Pop();
        }
        ctx_.Pop();
    }

private:
    int objectCount() const { return static_cast<int>(d_.objects.size()); }

    // Returns a default-constructed instance of the type, made on first use and reused for later
    // fields of that type. Needs createComponent to be set. The pointer goes through fromObject so
    // that it has the address field code expects.
    const void* Proto(const TypeInfo& t) {
        auto& p = protos_[&t];
        if (!p) p = t.createComponent();
        return t.fromObject(p.get());
    }

    // Registers an object's path; nullopt when it cannot be reached by path (its parent
    // cannot, or an earlier sibling has its name).
    std::optional<std::string> AddPath(int flat, int parentFlat, const std::optional<std::string>& parentPath,
                                       const std::string& name, bool prefabRoot) {
        if (prefabRoot) {
            // The root is registered as "" whatever its name, so renaming it does not break paths.
            d_.paths.emplace("", flat);
            return std::string();
        }
        if (!parentPath) return std::nullopt;
        // A second sibling of the same name gets no path, and since its children then receive no
        // parent path, its whole subtree cannot be reached either. For other objects, "Body" and
        // "Arm" join to "Body/Arm".
        if (!siblingNames_[parentFlat].insert(name).second) return std::nullopt;
        std::string p = parentPath->empty() ? name : *parentPath + "/" + name;
        d_.paths.emplace(p, flat);
        return p;
    }

    // Refuses a misspelt key instead of ignoring it, and lists the accepted ones in the error.
    void CheckKeys(const Json& j, std::initializer_list<const char*> allowed, const char* what) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool ok = false;
            for (const char* a : allowed) ok = ok || it.key() == a;
            if (ok) continue;
            std::string list;
            for (const char* a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
            ctx_.Push(it.key());
            ctx_.Fail("unknown key \"" + it.key() + "\" of " + what + "; expected one of: " + list);
        }
    }

    template <class T>
    T Read(const Json& j, const char* key) {
        ctx_.Push(key);
        T v{};
        if constexpr (std::is_same_v<T, Vector3>) {
            // Scale may be one bare number instead of a vector, and it starts from Vector3(1)
            // where the other properties start from the default. The early return needs its own
            // Pop.
            if (std::string(key) == "scale") {
                v = Vector3(1);
                if (j.is_number()) {
                    v = Vector3(j.get<float>());
                    ctx_.Pop();
                    return v;
                }
            }
        }
        ReadValue(j, v, ctx_);
        ctx_.Pop();
        return v;
    }

    void ReadProps(const Json& j, ObjectProps& p) {
        if (j.contains("tag")) p.tag = Read<std::string>(j["tag"], "tag");
        if (j.contains("active")) p.active = Read<bool>(j["active"], "active");
        if (j.contains("position")) p.position = Read<Vector3>(j["position"], "position");
        if (j.contains("rotation")) p.rotation = Read<Quaternion>(j["rotation"], "rotation");
        if (j.contains("scale")) p.scale = Read<Vector3>(j["scale"], "scale");
        if (j.contains("layer")) {
            const Json& l = j["layer"];
            ctx_.Push("layer");
            // A JSON number with a fraction part, even 3.0, is not an integer here and is refused
            // by the last branch.
            if (l.is_number_integer()) {
                int v = l.get<int>();
                if (v < 0 || v > 31) ctx_.Fail("expected a layer number 0..31, got " + Excerpt(l));
                p.layer = v;
            } else if (l.is_string()) {
                int v = LayerMask::NameToLayer(l.get<std::string>());
                if (v < 0) ctx_.Fail("unknown layer name " + Excerpt(l) + "; known layers: " + KnownLayers());
                p.layer = v;
            } else {
                ctx_.Fail("expected a layer number 0..31 or a layer name, got " + Excerpt(l));
            }
            ctx_.Pop();
        }
    }

    void CompileField(const TypeInfo& type, const std::string& key, const Json& value, const void* proto,
                      std::vector<FieldOp>& out) {
        const FieldInfo* f = type.FindField(key);
        if (!f) type.FailUnknownField(key, ctx_);
        ctx_.Push(key);
        FieldOp op;
        op.field = f;
        // Decoding here raises errors at load time and leaves each instance just a setter to run.
        // An empty setter means the value needs a live instance, so the raw JSON is kept instead.
        if (f->compile) op.set = f->compile(value, ctx_, proto);
        if (!op.set) {
            // Stores an address, so `value` must belong to the document that Data keeps alive, not
            // to a temporary.
            op.value = &value;
            op.jsonPath = ctx_.Path();
        }
        ctx_.Pop();
        out.push_back(std::move(op));
    }

    const TypeInfo& TransformType(const std::string& name) {
        const TypeInfo* t = TypeRegistry::Find(name);
        if (!t)
            ctx_.Fail(
                "unknown transform class \"" + name + "\"" +
                (name == "RectTransform" ? " (\"rect\" needs the UI module's RectTransform linked in)" : ""));
        // Proto is called for its side effect: it fills protos_, so that the cast can test a real
        // instance. createComponent is tested first because Proto calls it.
        if (!t->createComponent || (Proto(*t), !dynamic_cast<const Transform*>(protos_[t].get())))
            ctx_.Fail("\"" + name + "\" is not a transform class (it must derive from engine::Transform)");
        return *t;
    }

    void CompileComponent(const Json& c, ComponentOp& op) {
        if (!c.is_object())
            ctx_.Fail("expected a component {\"type\": \"ClassName\", ...fields}, got " +
                      Excerpt(c));
        // "$type" wins when both are present, which frees "type" for a field of that name: in
        // {"$type": "Door", "type": 2} the second key goes to CompileField like other fields.
        const char* typeKey = c.contains("$type") ? "$type" : "type";
        if (!c.contains(typeKey)) ctx_.Fail("a component needs \"type\": \"ClassName\"");
        ctx_.Push(typeKey);
        const Json& tn = c[typeKey];
        if (!tn.is_string()) ctx_.Fail("expected a component class name, got " + Excerpt(tn));
        const std::string name = tn.get<std::string>();
        const TypeInfo& t = TypeRegistry::Get(name, &ctx_);
        if (!t.isComponent) ctx_.Fail("\"" + name + "\" is not a component class");
        if (!t.createComponent)
            ctx_.Fail("component class \"" + name +
                      "\" cannot be created (abstract, or no default constructor)");
        const void* proto = Proto(t);
        // An object receives its transform when it is created, so a transform class may not be
        // added again as a component.
        if (dynamic_cast<const Transform*>(protos_[&t].get()))
            ctx_.Fail("\"" + name + "\" is a transform class: name it in the object's \"transformType\"");
        ctx_.Pop();
        op.type = &t;
        for (auto it = c.begin(); it != c.end(); ++it) {
            const std::string& k = it.key();
            if (k == typeKey) continue;
            // Held apart from the fields because BuildInto applies it to the component before it
            // sets them.
            if (k == "enabled") {
                op.enabled = Read<bool>(it.value(), "enabled");
                continue;
            }
            CompileField(t, k, it.value(), proto, op.fields);
        }
    }

    // Compiles one object and then, recursively, its children. `parentPath` is empty-handed
    // (nullopt) when the parent cannot be reached by path, and `prefabRoot` marks the object that
    // gets the path "".
    void CompileObject(const Json& j, int parentFlat, const std::optional<std::string>& parentPath,
                       const std::string& defaultName, bool prefabRoot) {
        if (!j.is_object())
            ctx_.Fail("expected an object {\"name\": ..., \"components\": [...], \"children\": [...]}, got " +
                      Excerpt(j));
        if (j.contains("prefab")) {
            CompileInstance(j, parentFlat, parentPath, prefabRoot);
            return;
        }
        CheckKeys(j,
                  {"name", "tag", "layer", "active", "position", "rotation", "scale", "transformType", "rect",
                   "components", "children"},
                  "an object");
        NodeOp n;
        // The index is the current list length, so nothing may be added to d_.objects until this
        // object's own entry goes in below.
        n.flat = objectCount();
        n.parent = parentFlat;
        n.name = j.contains("name") ? Read<std::string>(j["name"], "name") : defaultName;
        ReadProps(j, n.props);

        ObjectInfo info;
        info.name = n.name;
        if (j.contains("transformType") || j.contains("rect")) {
            // "rect" without "transformType" implies this class.
            std::string tt = "RectTransform";
            if (j.contains("transformType")) tt = Read<std::string>(j["transformType"], "transformType");
            ctx_.Push(j.contains("transformType") ? "transformType" : "rect");
            n.transformType = &TransformType(tt);
            ctx_.Pop();
            info.transformType = n.transformType;
            if (j.contains("rect")) {
                const Json& r = j["rect"];
                ctx_.Push("rect");
                if (!r.is_object())
                    ctx_.Fail("expected an object of " + tt + " fields, got " + Excerpt(r));
                const void* proto = Proto(*n.transformType);
                for (auto it = r.begin(); it != r.end(); ++it)
                    CompileField(*n.transformType, it.key(), it.value(), proto, n.transformFields);
                ctx_.Pop();
            }
        }
        if (j.contains("components")) {
            const Json& cs = j["components"];
            ctx_.Push("components");
            if (!cs.is_array()) ctx_.Fail("expected an array of components, got " + Excerpt(cs));
            n.components.resize(cs.size());
            for (size_t i = 0; i < cs.size(); ++i) {
                ctx_.PushIndex(i);
                CompileComponent(cs[i], n.components[i]);
                // Kept in creation order, since overrides find a component by its position in this
                // list.
                info.components.push_back(n.components[i].type);
                ctx_.Pop();
            }
            ctx_.Pop();
        }
        // Copied because `n` is moved away before the children need the index. Adding this object
        // and its node first numbers the tree parent before child: a root with children A and C,
        // where A has a child B, gives root 0, A 1, B 2, C 3.
        const int flat = n.flat;
        d_.objects.push_back(std::move(info));
        auto myPath = AddPath(flat, parentFlat, parentPath, n.name, prefabRoot);
        d_.nodes.push_back(std::move(n));

        if (j.contains("children")) {
            const Json& ch = j["children"];
            ctx_.Push("children");
            if (!ch.is_array())
                ctx_.Fail("expected an array of child objects, got " + Excerpt(ch));
            for (size_t i = 0; i < ch.size(); ++i) {
                ctx_.PushIndex(i);
                CompileObject(ch[i], flat, myPath, "GameObject", false);
                ctx_.Pop();
            }
            ctx_.Pop();
        }
    }

    std::shared_ptr<const Prefab> LoadNested(const Json& p) {
        ctx_.Push("prefab");
        if (!p.is_string()) ctx_.Fail("expected a prefab resource path, got " + Excerpt(p));
        const std::string path = p.get<std::string>();
        if (auto problem = Resources::PathProblem(path); !problem.empty())
            ctx_.Fail("refused prefab path \"" + path + "\": " + problem);
        const std::string file = Resources::FilePath(path);
        // Files are compared, not the paths as written. The check must come before load_: a prefab
        // still being compiled is not in the cache yet, so a cycle would recurse without end. If A
        // nests B and B nests A, the message shows "A -> B -> A".
        for (auto& f : stack_)
            if (f.file == file) {
                std::string chain;
                for (auto& g : stack_) chain += g.path + " -> ";
                ctx_.Fail("prefab cycle: " + chain + path);
            }
        // Tested here although the loader tests it too, so that the error carries the position of
        // the reference in this document.
        if (!Resources::Exists(path)) ctx_.Fail("prefab \"" + path + "\" not found (no file " + file + ")");
        auto nested = load_(path, stack_);
        ctx_.Pop();
        return nested;
    }

    // Compiles an object that stands for a whole nested prefab. It becomes a single node, but
    // reserves as many indexes as the nested prefab has objects.
    void CompileInstance(const Json& j, int parentFlat, const std::optional<std::string>& parentPath,
                         bool prefabRoot) {
        CheckKeys(j,
                  {"prefab", "name", "tag", "layer", "active", "position", "rotation", "scale", "overrides"},
                  "a prefab instance");
        NodeOp n;
        n.flat = objectCount();
        n.parent = parentFlat;
        n.nested = LoadNested(j["prefab"]);
        const Prefab::Data& nd = n.nested->data();
        // Entry 0 is the nested prefab's root, because a prefab compiles its root first.
        n.name = j.contains("name") ? Read<std::string>(j["name"], "name") : nd.objects[0].name;
        ReadProps(j, n.props);

        // Its objects join this prefab's list, and their paths this prefab's paths.
        const int flat = n.flat;
        // A nested prefab of three objects placed at index 5 takes up 5 to 7. The order must stay
        // the same, as its own indexes are used with 5 added.
        for (const ObjectInfo& o : nd.objects) d_.objects.push_back(o);
        d_.objects[flat].name = n.name;
        // Skipped when the instance itself has no path. Otherwise each inner path gets the
        // instance's path in front: "Wheel/Hub" at index 2, inside "Car" at index 5, becomes
        // "Car/Wheel/Hub" at 7. Index 0 is left out because AddPath has just registered it.
        if (auto myPath = AddPath(flat, parentFlat, parentPath, n.name, prefabRoot))
            for (auto& [p, i] : nd.paths)
                if (i != 0) d_.paths.emplace(myPath->empty() ? p : *myPath + "/" + p, flat + i);

        if (j.contains("overrides")) {
            const Json& ov = j["overrides"];
            ctx_.Push("overrides");
            if (!ov.is_object())
                ctx_.Fail(
                    "expected {\"Path/To/Child:Type\": {\"field\": value}, \"Path/To/Child\": {\"active\": "
                    "false}}, got " +
                    Excerpt(ov));
            for (auto it = ov.begin(); it != ov.end(); ++it) {
                ctx_.Push(it.key());
                // Targets are looked up in the nested prefab's own paths, so the keys are relative
                // to its root and do not change when the instance is renamed.
                n.overrides.push_back(CompileOverride(n.nested->path(), nd, it.key(), it.value()));
                ctx_.Pop();
            }
            ctx_.Pop();
        }
        d_.nodes.push_back(std::move(n));
    }

    Override CompileOverride(const std::string& nestedPath, const Prefab::Data& nd, const std::string& key,
                             const Json& v) {
        // "Body/Arm:Spinner" means the Spinner component of Body/Arm. An empty path or "." before
        // the colon means the root, and a key without a colon addresses the object itself.
        auto colon = key.rfind(':');
        std::string objectPath = colon == std::string::npos ? key : key.substr(0, colon);
        if (objectPath == ".") objectPath.clear();
        auto it = nd.paths.find(objectPath);
        if (it == nd.paths.end())
            ctx_.Fail("no object \"" + objectPath + "\" in prefab \"" + nestedPath + "\"");
        Override o;
        o.object = it->second;
        if (!v.is_object())
            ctx_.Fail("expected an object of values to override, got " + Excerpt(v));
        if (colon == std::string::npos) {
            CheckKeys(v, {"tag", "layer", "active", "position", "rotation", "scale"}, "an object override");
            ReadProps(v, o.props);
            return o;
        }
        const std::string typeName = key.substr(colon + 1);
        const ObjectInfo& info = nd.objects[o.object];
        // "Transform" matches whatever transform class the object has. The type then becomes that
        // actual class, so its additional fields can be overridden under this name too.
        if (typeName == "Transform" || (info.transformType && typeName == info.transformType->name)) {
            o.component = 0;
            o.type = info.transformType ? info.transformType : TypeRegistry::Find("Transform");
        } else {
            // Stops at the first component of that class, so a second one of the same class cannot
            // be addressed. The index is k + 1 because slot 0 of a built object is its transform.
            for (size_t k = 0; k < info.components.size() && o.component < 0; ++k)
                if (info.components[k]->name == typeName) {
                    o.component = static_cast<int>(k) + 1;
                    o.type = info.components[k];
                }
        }
        if (o.component < 0) {
            std::string shown = objectPath.empty() ? "the root" : "object \"" + objectPath + "\"";
            ctx_.Fail(shown + " of prefab \"" + nestedPath + "\" has no " + typeName + " component");
        }
        const void* proto = Proto(*o.type);
        for (auto f = v.begin(); f != v.end(); ++f)
            CompileField(*o.type, f.key(), f.value(), proto, o.fields);
        return o;
    }

    Prefab::Data& d_;
    std::vector<Frame>& stack_;
    LoadFn load_;
    CompileContext ctx_;
    // Destroyed together with the compiler, so a compiled setter must not hold on to the prototype
    // pointer it was given.
    std::unordered_map<const TypeInfo*, std::unique_ptr<Component>> protos_;
    // Names already used under each parent index; -1 collects the scene roots.
    std::unordered_map<int, std::unordered_set<std::string>> siblingNames_;
};

}  // namespace
}  // namespace engine::detail::prefab

namespace engine::detail::prefab {

// ============================================================================ 4. instantiation
namespace {

struct Build;

// Resolves the references of one prefab (or nested instance) among the objects built so far.
class Scope : public ReadContext {
public:
    // Sets the file so that errors name the prefab the value came from, which for a nested
    // instance differs from the outer one.
    Scope(Build& b, const Prefab::Data& d, int offset) : b_(b), d_(d), offset_(offset) { file = d.file; }
    GameObject* ResolveObject(const std::string& path) override;

protected:
    void OnDefer(std::function<void()> fn) override;

private:
    Build& b_;
    const Prefab::Data& d_;
    int offset_;
};

// The state of one instantiation, shared by all nesting levels.
struct Build {
    World& world;
    // Given its full size before building starts; a slot is null until its object has been
    // created.
    std::vector<GameObject*> objects;
    std::vector<std::function<void()>> deferred;
    // Held by pointer so that a Scope keeps its address while the vector grows. They last until
    // the build ends, as deferred functions may still use them.
    std::vector<std::unique_ptr<Scope>> scopes;
    // The held top-level objects: the result on success, and the list to destroy on failure.
    std::vector<GameObject*> roots;
};

GameObject* Scope::ResolveObject(const std::string& path) {
    static const std::string root;
    auto it = d_.paths.find(path == "." ? root : path);
    // Paths resolve within this scope's own prefab, and the offset turns its index into a slot:
    // index 2 in an instance at offset 5 is slot 7. An unknown path gives null.
    return it == d_.paths.end() ? nullptr : b_.objects[offset_ + it->second];
}
void Scope::OnDefer(std::function<void()> fn) {
    b_.deferred.push_back(std::move(fn));
}

// Creates the Scope at the first field that must be read live, so a prefab whose fields were all
// decoded while compiling creates none. The Scope belongs to Build::scopes, not to this helper,
// and so outlives it.
class LazyScope {
public:
    LazyScope(Build& b, const Prefab::Data& d, int offset) : b_(b), d_(d), offset_(offset) {}
    Scope& operator()() {
        if (!scope_) {
            b_.scopes.push_back(std::make_unique<Scope>(b_, d_, offset_));
            scope_ = b_.scopes.back().get();
        }
        return *scope_;
    }

private:
    Build& b_;
    const Prefab::Data& d_;
    int offset_;
    Scope* scope_ = nullptr;
};

// `obj` must already have been converted by the fromObject of the type the fields belong to.
void ApplyFields(const std::vector<FieldOp>& ops, void* obj, LazyScope& scope) {
    for (const FieldOp& op : ops) {
        if (op.set) {
            op.set(obj);
        } else {
            Scope& s = scope();
            // Restores the path recorded by CompileField, since no document is being walked at
            // this point.
            s.SetPath(op.jsonPath);
            op.field->read(obj, *op.value, s);
        }
    }
}

// With `withActive` false the active state is left for the caller, which can then switch the
// object off after its components are in place.
void ApplyProps(GameObject* go, const ObjectProps& p, bool withActive) {
    if (p.tag) go->tag = *p.tag;
    if (p.layer) go->setLayer(*p.layer);
    Transform* t = go->transform();
    if (p.rotation) t->setLocalRotation(*p.rotation);
    if (p.scale) t->setLocalScale(*p.scale);
    if (p.position) t->setLocalPosition(*p.position);
    if (withActive && p.active) go->SetActive(*p.active);
}

// Replays one prefab's nodes. `external` is the parent for nodes without one of their own,
// `offset` is where this prefab's objects start in the shared list, and `hold` says whether its
// top nodes are roots of the whole build.
void BuildInto(const Prefab::Data& d, Transform* external, int offset, Build& b, bool hold) {
    LazyScope scope(b, d, offset);
    for (const NodeOp& n : d.nodes) {
        const bool top = n.parent < 0;
        Transform* parent = top ? external : b.objects[offset + n.parent]->transform();
        if (n.nested) {
            // The nested build writes its objects into the same list at a shifted offset. It holds
            // its root only if this node is itself a held top node, so construction begins once
            // for each root of the build.
            BuildInto(n.nested->data(), parent, offset + n.flat, b, hold && top);
            GameObject* go = b.objects[offset + n.flat];
            go->name = n.name;
            ApplyProps(go, n.props, true);
            // The order decides who wins: the nested prefab's own values come first, then the
            // instance's properties, then the overrides. Override fields use this prefab's scope,
            // so references in them resolve against the outer prefab's paths and not the nested
            // one's.
            for (const Override& o : n.overrides) {
                GameObject* target = b.objects[offset + n.flat + o.object];
                if (o.component < 0)
                    ApplyProps(target, o.props, true);
                else
                    ApplyFields(o.fields, o.type->fromObject(target->components()[o.component].get()), scope);
            }
            continue;
        }
        std::unique_ptr<Transform> transform;
        if (n.transformType)
            transform.reset(static_cast<Transform*>(n.transformType->createComponent().release()));
        GameObject* go = b.world.CreateGameObject(n.name, parent, std::move(transform));
        b.objects[offset + n.flat] = go;
        if (hold && top) {
            // Comes before the root receives properties or components, so all of that happens
            // under construction. Recording the root at once lets Build destroy it if a later step
            // throws.
            b.world.BeginConstruction(go);
            b.roots.push_back(go);
        }
        ApplyProps(go, n.props, false);
        if (n.transformType)
            ApplyFields(n.transformFields, n.transformType->fromObject(go->transform()), scope);
        for (const ComponentOp& c : n.components) {
            // Components are added in compiled order, which keeps the indexes stored in overrides
            // valid.
            Component* comp = go->AddComponent(c.type->createComponent());
            if (!c.enabled) comp->setEnabled(false);
            ApplyFields(c.fields, c.type->fromObject(comp), scope);
        }
        // Done after the components are added and their fields set. An "active" of true needs no
        // action here.
        if (n.props.active && !*n.props.active) go->SetActive(false);
    }
}

}  // namespace
}  // namespace engine::detail::prefab

namespace engine {

// Creates the objects in one pass and links them in a second, so references may point forward to
// objects that come later in the document. If either pass throws, the roots made so far are
// destroyed and the error goes on to the caller.
std::vector<GameObject*> Prefab::Build(Transform* parent, const Vector3* position,
                                       const Quaternion* rotation) const {
    World& world = World::Get();
    detail::prefab::Build b{world, {}, {}, {}, {}};
    b.objects.assign(data_->objects.size(), nullptr);
    try {
        BuildInto(*data_, parent, 0, b, true);
        // Affects only the first root and replaces the placement from the JSON. It happens before
        // references resolve and before construction ends.
        if (!b.roots.empty() && (position || rotation)) {
            Transform* t = b.roots[0]->transform();
            if (rotation) t->setRotation(*rotation);
            if (position) t->setPosition(*position);
        }
        // Every object exists: resolve references and bindings (a resolution may defer more).
        for (size_t i = 0; i < b.deferred.size(); ++i) {
            // Moved out before the call because the running function may append to the list, and a
            // reallocation would move it while it runs. The loop uses an index for the same
            // reason.
            auto fn = std::move(b.deferred[i]);
            fn();
        }
    } catch (...) {
        for (GameObject* r : b.roots) world.DestroyImmediate(r);
        throw;
    }
    // Ended only after the last deferred function has run, so whatever waits for the end of
    // construction finds its references resolved.
    for (GameObject* r : b.roots) world.EndConstruction(r);
    return b.roots;
}

GameObject* Prefab::Instantiate(Transform* parent) const {
    auto roots = Build(parent, nullptr, nullptr);
    // A prefab document produces one root. A scene with an empty "objects" array produces none,
    // which gives null.
    return roots.empty() ? nullptr : roots[0];
}
GameObject* Prefab::Instantiate(const Vector3& position, const Quaternion& rotation,
                                Transform* parent) const {
    auto roots = Build(parent, &position, &rotation);
    return roots.empty() ? nullptr : roots[0];
}
std::vector<GameObject*> Prefab::InstantiateAll(Transform* parent) const {
    return Build(parent, nullptr, nullptr);
}

const std::string& Prefab::path() const {
    return data_->path;
}
const std::string& Prefab::file() const {
    return data_->file;
}
int Prefab::objectCount() const {
    return static_cast<int>(data_->objects.size());
}

Prefab::Prefab(std::unique_ptr<Data> data) : data_(std::move(data)) {}
Prefab::~Prefab() = default;

// ============================================================================ 5. cache, API
namespace {
struct PrefabCache {
    // Recursive because compiling happens under the lock and loads nested prefabs through
    // LoadCached on the same thread.
    std::recursive_mutex mutex;
    std::unordered_map<std::string, std::shared_ptr<const Prefab>> byFile;
};
PrefabCache& Cache() {
    static PrefabCache c;
    // The static initialiser registers the reset once, the first time the cache is used.
    static const bool registered = [] {
        StaticResets::Register([] { Prefab::ClearCache(); });
        return true;
    }();
    (void)registered;
    return c;
}

// Declared ahead because the calls form a loop: LoadCached compiles, the compiler loads nested
// prefabs through LoadCachedPrefab, and that calls LoadCached again.
std::shared_ptr<const Prefab> LoadCached(const std::string& path, bool scene,
                                         std::vector<detail::prefab::Frame>& stack);
std::shared_ptr<const Prefab> LoadCachedPrefab(const std::string& path,
                                               std::vector<detail::prefab::Frame>& stack) {
    return LoadCached(path, false, stack);
}

std::shared_ptr<const Prefab> Compile(std::unique_ptr<Prefab::Data> d, bool scene,
                                      const std::string& defaultName,
                                      std::vector<detail::prefab::Frame>& stack) {
    d->scene = scene;
    // Pushed before compiling, so that a document which nests itself is already on the stack when
    // LoadNested looks.
    stack.push_back({d->path, d->file});
    struct Pop {
        std::vector<detail::prefab::Frame>& s;
        // Also runs when compiling throws, leaving the stack as the caller had it.
        ~Pop() { s.pop_back(); }
    } pop{stack};
    detail::prefab::Compiler c(*d, stack, &LoadCachedPrefab);
    if (scene)
        c.CompileScene(*d->doc);
    else
        c.CompilePrefab(*d->doc, defaultName);
    return std::make_shared<const Prefab>(std::move(d));
}

std::shared_ptr<const Prefab> LoadCached(const std::string& path, bool scene,
                                         std::vector<detail::prefab::Frame>& stack) {
    auto& cache = Cache();
    std::lock_guard<std::recursive_mutex> lock(cache.mutex);
    const std::string file = Resources::FilePath(path);
    // The same file compiles differently as a scene and as a prefab, so the two forms need
    // separate entries.
    const std::string key = scene ? "scene:" + file : file;
    if (auto it = cache.byFile.find(key); it != cache.byFile.end()) return it->second;
    if (!Resources::Exists(path)) {
        // A missing scene is an ordinary answer that the caller can test for, while a missing
        // prefab is an error.
        if (scene) return nullptr;
        throw ContentError(file, "", "prefab \"" + path + "\" not found");
    }
    auto d = std::make_unique<Prefab::Data>();
    d->path = path;
    d->file = file;
    d->doc = std::make_shared<const Json>(Resources::ReadJson(path));
    auto p = Compile(std::move(d), scene, detail::prefab::Stem(path), stack);
    // Reached only if compiling succeeded, so a broken file is read and compiled again at the next
    // attempt.
    cache.byFile.emplace(key, p);
    return p;
}
}  // namespace

std::shared_ptr<const Prefab> Prefab::Load(const std::string& path) {
    std::vector<detail::prefab::Frame> stack;
    return LoadCached(path, false, stack);
}
std::shared_ptr<const Prefab> Prefab::LoadScene(const std::string& path) {
    std::vector<detail::prefab::Frame> stack;
    return LoadCached(path, true, stack);
}
std::shared_ptr<const Prefab> Prefab::FromJson(const Json& tree, const std::string& sourceName) {
    auto d = std::make_unique<Prefab::Data>();
    d->path = sourceName;
    d->file = sourceName;
    // Copies the tree, because instructions point into the document and the caller's copy may not
    // last. The result does not enter the cache, so each call compiles anew.
    d->doc = std::make_shared<const Json>(tree);
    std::vector<detail::prefab::Frame> stack;
    return Compile(std::move(d), false, "GameObject", stack);
}
bool Prefab::Exists(const std::string& path) {
    return Resources::Exists(path);
}
void Prefab::ClearCache() {
    auto& cache = Cache();
    std::lock_guard<std::recursive_mutex> lock(cache.mutex);
    // Drops only the cache's share: prefabs still held elsewhere stay usable, and the next load of
    // a path reads its file again.
    cache.byFile.clear();
}

GameObject* Prefab::Instantiate(const std::string& path, Transform* parent) {
    // The temporary shared pointer keeps the prefab alive until the call returns.
    return Load(path)->Instantiate(parent);
}
GameObject* Prefab::InstantiateJson(const Json& tree, Transform* parent) {
    return FromJson(tree)->Instantiate(parent);
}
GameObject* Prefab::Instantiate(const std::string& path, const Vector3& position, const Quaternion& rotation,
                                Transform* parent) {
    return Load(path)->Instantiate(position, rotation, parent);
}

// ---------------------------------------------------------------------------- PrefabRef
PrefabRef::PrefabRef(std::string path) : path_(std::move(path)) {
    Resources::ValidatePath(path_);
}

// Looks the prefab up at each call instead of holding it, so a cleared cache takes effect at the
// next use.
std::shared_ptr<const Prefab> PrefabRef::Load() const {
    if (path_.empty()) throw ContentError("", "", "an empty prefab reference cannot be instantiated");
    return Prefab::Load(path_);
}
GameObject* PrefabRef::Instantiate(Transform* parent) const {
    return Load()->Instantiate(parent);
}
GameObject* PrefabRef::Instantiate(const Vector3& position, const Quaternion& rotation,
                                   Transform* parent) const {
    return Load()->Instantiate(position, rotation, parent);
}

void FieldCodec<PrefabRef>::Read(const Json& j, PrefabRef& p, ReadContext& ctx) {
    if (j.is_null()) {
        p = PrefabRef();
        return;
    }
    if (!j.is_string()) ctx.Fail("expected a prefab resource path like \"Effects/Hit\", got " + Excerpt(j));
    std::string path = j.get<std::string>();
    if (auto problem = Resources::PathProblem(path); !problem.empty())
        ctx.Fail("refused prefab path \"" + path + "\": " + problem);
    // A wrong path fails when the field is read, not at the first instantiation. The target is not
    // loaded here, so a prefab may refer to itself through such a field, which as a nested prefab
    // would be a cycle.
    if (!Resources::Exists(path))
        ctx.Fail("prefab \"" + path + "\" not found (no file " + Resources::FilePath(path) + ")");
    p = PrefabRef(std::move(path));
}
Json FieldCodec<PrefabRef>::Write(const PrefabRef& p) {
    // An empty reference is written as null, which Read turns back into an empty reference.
    return p.empty() ? Json() : Json(p.path());
}

}  // namespace engine
