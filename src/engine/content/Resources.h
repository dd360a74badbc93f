#pragma once
// Resources under the assets root. A resource path like "Armies/Ninja" names
// assets/Armies/Ninja.json. Paths from content are validated: no absolute paths, no "..",
// only names below the root.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/Reflection.h"

namespace engine {

class Resources {
public:
    // Throws ContentError for a path that is empty, absolute, climbs out of the root ("..")
    // or has empty or "." segments or characters outside [A-Za-z0-9_ ./-].
    static void ValidatePath(const std::string& path);
    // What is wrong with a resource path ("" when nothing is), in ValidatePath's words.
    static std::string PathProblem(const std::string& path);
    // The file a resource path names (with ".json" appended unless it has an extension).
    static std::string FilePath(const std::string& path);
    static bool Exists(const std::string& path);
    // The text of a resource; nullopt when the file does not exist.
    static std::optional<std::string> LoadText(const std::string& path);
    // Parsed JSON, cached. Throws ContentError naming the file when missing or malformed.
    static const Json& LoadJson(const std::string& path);
    // Parsed JSON, not cached; the same errors.
    static Json ReadJson(const std::string& path);
    // Resource paths (without extension) of every .json directly under a folder, sorted.
    static std::vector<std::string> List(const std::string& folder);

    // A config asset: an optional "$type" key names the class (or `typeName` does); the other
    // keys fill its fields, and its `name` is the last segment of the path.
    // Cached per file: the same object until the world goes (or ClearCache). nullptr when the
    // file does not exist; ContentError when it is malformed, names an unknown class or field,
    // declares a class other than `typeName`, or refers back to itself through its fields.
    static std::shared_ptr<ScriptableObject> LoadAsset(const std::string& path,
                                                       const std::string& typeName = "");
    template <class T>
    static std::shared_ptr<T> Load(const std::string& path) {
        return std::dynamic_pointer_cast<T>(LoadAsset(path, T::StaticTypeName()));
    }
    template <class T>
    static std::vector<std::shared_ptr<T>> LoadAll(const std::string& folder) {
        std::vector<std::shared_ptr<T>> out;
        for (auto& p : List(folder))
            if (auto a = Load<T>(p)) out.push_back(a);
        return out;
    }

    // Forgets cached JSON, assets and prefabs (tests that rewrite files between loads); runs
    // when a world is destroyed.
    static void ClearCache();
};

}  // namespace engine
