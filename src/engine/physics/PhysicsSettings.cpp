/*
 * Turns JSON text into a PhysicsSettings, refusing unknown keys and malformed values with an error
 * that carries the file and the JSON path. Load fetches the text and hands it to Parse. Parse
 * reads the layer names before the ignored pairs, because a pair may use a name defined in the
 * same text. A key is pushed on the context before its value is checked and popped afterwards, so
 * a failure names the element being read.
 */
#include "engine/content/JsonText.h"
#include "engine/physics/PhysicsSettings.h"

#include <cmath>

#include "engine/content/Reflection.h"
#include "engine/content/Resources.h"
#include "engine/core/LayerMask.h"

namespace engine {

namespace {

const char* const kKeys = "layers, ignore, gravity, fixedTimestep";

// Gives -1 for anything but one or two digits worth at most 31: "31" gives 31, "32" and "007" give
// -1. The length limit also keeps std::stoi from overflowing.
int ParseLayerNumber(const std::string& s) {
    if (s.empty() || s.size() > 2 || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    int n = std::stoi(s);
    return n <= 31 ? n : -1;
}

std::string Indexed(std::string path, size_t i) {
    path += '[';
    path += std::to_string(i);
    path += ']';
    return path;
}

// A layer given by number or by name (from this file's "layers", else a built-in name).
int ResolveLayer(const Json& j, const PhysicsSettings& s, const std::string& file, const std::string& path) {
    if (j.is_number_integer()) {
        int n = j.get<int>();
        if (n < 0 || n > 31) throw ContentError(file, path, "layer number " + std::to_string(n) + " is outside 0..31");
        return n;
    }
    if (!j.is_string()) throw ContentError(file, path, "expected a layer name or number, got " + j.dump());
    std::string name = j.get<std::string>();
    for (auto& [n, named] : s.layerNames)
        if (named == name) return n;
    // A name known to LayerMask is refused once the settings give its layer another name, so a
    // renamed layer answers to its new name only.
    if (int n = LayerMask::NameToLayer(name); n >= 0 && !s.layerNames.count(n)) return n;
    throw ContentError(file, path,
                       "unknown layer name \"" + name + "\"; name it under \"layers\" first (e.g. \"7\": \"" + name + "\")");
}

}  // namespace

PhysicsSettings PhysicsSettings::Parse(const std::string& text, const std::string& file) {
    Json root = ParseJson(text, file);
    ReadContext ctx;
    ctx.file = file;
    if (!root.is_object()) ctx.Fail("expected an object with any of the keys: " + std::string(kKeys));

    PhysicsSettings s;
    // Unknown keys are refused before any value is read, so a misspelled key is reported instead
    // of quietly leaving a default in place.
    for (auto it = root.begin(); it != root.end(); ++it)
        if (it.key() != "layers" && it.key() != "ignore" && it.key() != "gravity" && it.key() != "fixedTimestep") {
            ctx.Push(it.key());
            ctx.Fail("unknown key; expected one of: " + std::string(kKeys));
        }

    if (auto it = root.find("layers"); it != root.end()) {
        ctx.Push("layers");
        if (!it->is_object()) ctx.Fail("expected an object of layer numbers to names, like {\"6\": \"Ground\"}");
        for (auto l = it->begin(); l != it->end(); ++l) {
            ctx.Push(l.key());
            int n = ParseLayerNumber(l.key());
            if (n < 0) ctx.Fail("layer key must be a number 0..31, got \"" + l.key() + "\"");
            if (!l->is_string() || l->get<std::string>().empty()) ctx.Fail("expected a non-empty layer name, got " + l->dump());
            std::string name = l->get<std::string>();
            // A name may stand for one layer only; with two, ResolveLayer would return the lower
            // number without a word.
            for (auto& [m, other] : s.layerNames)
                if (other == name) ctx.Fail("layer name \"" + name + "\" is already layer " + std::to_string(m));
            s.layerNames[n] = name;
            ctx.Pop();
        }
        ctx.Pop();
    }

    if (auto it = root.find("ignore"); it != root.end()) {
        ctx.Push("ignore");
        if (!it->is_array()) ctx.Fail("expected an array of layer pairs, like [[\"Army\", \"Army\"]]");
        for (size_t i = 0; i < it->size(); ++i) {
            const std::string at = Indexed(ctx.Path(), i);
            const Json& pair = (*it)[i];
            if (!pair.is_array() || pair.size() != 2)
                throw ContentError(file, at, "expected a pair of layers, like [\"Army\", \"Enemy\"], got " + pair.dump());
            int a = ResolveLayer(pair[0], s, file, Indexed(at, 0));
            int b = ResolveLayer(pair[1], s, file, Indexed(at, 1));
            s.ignore.emplace_back(a, b);
        }
        ctx.Pop();
    }

    if (auto it = root.find("gravity"); it != root.end()) {
        ctx.Push("gravity");
        ReadValue(*it, s.gravity, ctx);
        // PhysicsWorld::setGravity would throw on such a vector as well; caught here, the error
        // can name the file and key.
        if (!std::isfinite(s.gravity.x) || !std::isfinite(s.gravity.y) || !std::isfinite(s.gravity.z))
            ctx.Fail("gravity must be finite");
        ctx.Pop();
    }

    if (auto it = root.find("fixedTimestep"); it != root.end()) {
        ctx.Push("fixedTimestep");
        // The negated comparison turns away zero and negative numbers together.
        if (!it->is_number() || !(it->get<double>() > 0) || !std::isfinite(it->get<double>()))
            ctx.Fail("expected a number of seconds > 0, got " + it->dump());
        s.fixedTimestep = it->get<float>();
        ctx.Pop();
    }
    return s;
}

PhysicsSettings PhysicsSettings::Load() {
    auto text = Resources::LoadText("PhysicsSettings");
    // Only absent text falls back to the defaults; text that is present but wrong still throws
    // from Parse.
    if (!text) return PhysicsSettings{};
    return Parse(*text, Resources::FilePath("PhysicsSettings"));
}

}  // namespace engine
