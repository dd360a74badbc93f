#pragma once
// Prefabs: JSON trees of objects, instantiated as many times as the game needs.
//
// ---------------------------------------------------------------------------- format
// A prefab file (assets/<path>.json) is one object; every key is optional:
//   {"name": "Ninja",                 default: the file name (children: "GameObject")
//    "tag": "Army",                   default "Untagged"
//    "layer": 8 | "Army",             a number 0..31 or a layer name (LayerMask::NameToLayer)
//    "active": true,
//    "position": [x, y, z],           local, like "rotation" and "scale"
//    "rotation": [ex, ey, ez],        Euler degrees (or a quaternion [x, y, z, w])
//    "scale": [x, y, z] | 2,
//    "transformType": "RectTransform",  the transform's class (registered, derived from
//                                     engine::Transform); "rect" alone implies RectTransform
//    "rect": {"anchorMin": [0, 1], ...},   fields of that transform class
//    "components": [{"type": "SphereCollider", "radius": 0.5, ...}],
//    "children": [ {...object...},
//                  {"prefab": "Shared/Shadow", "name": "Shadow", "position": [0, 0.1, 0],
//                   "active": false,
//                   "overrides": {"Blob:ShadowFader": {"alpha": 0.5}, "Blob": {"active": true}}} ]}
// A component entry: "type" names the class ("$type" does when the class has a field named
// "type"); "enabled": false leaves it disabled; every other key is a field (JSON names =
// field names in code).
// A prefab instance (an entry with "prefab") takes name, tag, layer, active, position,
// rotation, scale and overrides. An override key is a path inside that prefab, with ":Type"
// for a component's fields (":Transform" or the transform's class for the transform's) or
// without for the object's own tag, layer, active, position, rotation and scale.
//
// Field values may be:
//   - references (fields of type engine::Ref<T>): a path relative to the root of the file
//     they are written in: "Body/Model" (the object, or its first component of the field's
//     type), "Body/Model:ShaderAnimator" (that component), "" or "." (the root). Paths may go
//     into nested prefab instances. They are resolved once every object exists.
//   - config assets (std::shared_ptr<Asset> fields): "@UnitStats/Ninja".
//   - prefabs to instantiate later (engine::PrefabRef fields): "Effects/Hit".
//   - event bindings (engine::BoundEvent fields): see BoundEvent.h.
//
// A scene file (assets/Scenes/<Name>.json) is {"objects": [ ...root objects... ]}; its
// references are paths from the scene root, so they start with a root object's name.
//
// ---------------------------------------------------------------------------- lifecycle
// Instantiation builds the whole tree with lifecycle held, sets every field and resolves
// every reference, then wakes the tree in hierarchy order (Awake/OnEnable of each object's
// components, then its children's); inactive objects wake when first activated. The root's
// transform is the one exception: it joins the world when its object is created.
//
// Errors (malformed JSON, unknown keys, types, fields or methods, wrong value types,
// missing prefabs, cycles of nested prefabs, unresolved references) raise ContentError
// naming the file, the JSON path and what was expected. A failed instantiation leaves
// nothing behind.
#include <memory>
#include <string>
#include <vector>

#include "engine/content/Reflection.h"
#include "engine/core/Math.h"

namespace engine {

class Transform;

// A parsed prefab, compiled into a flat list of instructions on first load and cached.
class Prefab {
public:
    // The cached prefab at a resource path; ContentError when missing or malformed.
    static std::shared_ptr<const Prefab> Load(const std::string& path);
    // A scene file's objects ("Scenes/Boot"); nullptr when the file does not exist.
    static std::shared_ptr<const Prefab> LoadScene(const std::string& path);
    // Compiles a tree given in code (not cached); `sourceName` stands for the file in errors.
    static std::shared_ptr<const Prefab> FromJson(const Json& tree, const std::string& sourceName = "<json>");
    static bool Exists(const std::string& path);
    // Forgets every compiled prefab; the next load reads the files again.
    static void ClearCache();

    // Instantiates under `parent` (local values kept) in the current world; returns the root.
    static GameObject* Instantiate(const std::string& path, Transform* parent = nullptr);
    // A tree given in code, compiled for this one use.
    static GameObject* InstantiateJson(const Json& tree, Transform* parent = nullptr);
    // With the root placed at a world position and rotation before anything wakes.
    static GameObject* Instantiate(const std::string& path, const Vector3& position,
                                   const Quaternion& rotation, Transform* parent = nullptr);

    GameObject* Instantiate(Transform* parent = nullptr) const;
    GameObject* Instantiate(const Vector3& position, const Quaternion& rotation,
                            Transform* parent = nullptr) const;
    // Every root object (one for a prefab, the scene's root objects for a scene).
    std::vector<GameObject*> InstantiateAll(Transform* parent = nullptr) const;

    // The resource path (or source name) and the file errors name.
    const std::string& path() const;
    const std::string& file() const;
    // Objects one instantiation creates, nested prefabs included.
    int objectCount() const;

    // The compiled form (opaque outside the content module).
    struct Data;
    explicit Prefab(std::unique_ptr<Data> data);
    ~Prefab();
    const Data& data() const { return *data_; }

private:
    std::vector<GameObject*> Build(Transform* parent, const Vector3* position,
                                   const Quaternion* rotation) const;
    std::unique_ptr<Data> data_;
};

// A prefab named by content, for game code to instantiate later: a resource path checked
// when the content is read (it must name an existing prefab file).
class PrefabRef {
public:
    PrefabRef() = default;
    // Throws ContentError for a refused path.
    explicit PrefabRef(std::string path);
    const std::string& path() const { return path_; }
    bool empty() const { return path_.empty(); }
    explicit operator bool() const { return !path_.empty(); }
    bool operator==(const PrefabRef&) const = default;

    // ContentError when empty, missing or malformed.
    std::shared_ptr<const Prefab> Load() const;
    GameObject* Instantiate(Transform* parent = nullptr) const;
    GameObject* Instantiate(const Vector3& position, const Quaternion& rotation,
                            Transform* parent = nullptr) const;

private:
    std::string path_;
};

template <>
struct FieldCodec<PrefabRef> {
    static void Read(const Json& j, PrefabRef& p, ReadContext& ctx);
    static Json Write(const PrefabRef& p);
};

}  // namespace engine
