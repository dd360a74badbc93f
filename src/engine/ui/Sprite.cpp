/*
 * Turns sprite JSON into flat-coloured triangles and shares the finished sprites by name. FromJson
 * checks the size and border, then hands the shapes one by one to Shape, which appends to a single
 * triangle list, so array order is painting order. Find and Load go through one name-keyed cache,
 * Register writes into it directly, and the field codec resolves names through Find. Errors go
 * through a ReadContext whose Push and Pop calls must balance, because the pushed keys describe
 * where a failure happened. The code after a Fail call relies on Fail not returning.
 */
#include "engine/ui/Sprite.h"

#include <cmath>

#include "engine/content/Resources.h"
#include "engine/core/World.h"

namespace engine {

namespace {
// A function-local static is built on first use, so the cache exists whichever static initialiser
// asks for it first.
std::map<std::string, SpritePtr>& Cache() {
    static std::map<std::string, SpritePtr> cache;
    return cache;
}
// Sprites built in code belong to the run that made them.
const bool registeredReset = [] {
    // Clearing drops only the cache's own references. A sprite still held elsewhere lives on, and
    // the next Load of its name builds a separate object.
    StaticResets::Register([] { Cache().clear(); });
    return true;
}();

using Verts = std::vector<ColorVertex>;

void Tri(Verts& out, Vector2 a, Vector2 b, Vector2 c, const Color& col) {
    out.push_back({a, col});
    out.push_back({b, col});
    out.push_back({c, col});
}

// The corners must follow the outline in order, because the quad is split along the a-c diagonal.
void Quad(Verts& out, Vector2 a, Vector2 b, Vector2 c, Vector2 d, const Color& col) {
    Tri(out, a, b, c, col);
    Tri(out, a, c, d, col);
}

// Joins each edge to the average of the points, which lies inside only when the ring is convex.
// The modulo closes the ring, so n points give n triangles.
void FanConvex(Verts& out, const std::vector<Vector2>& ring, const Color& col) {
    if (ring.size() < 3) return;
    Vector2 center(0, 0);
    for (auto& p : ring) center += p;
    center /= static_cast<float>(ring.size());
    for (size_t i = 0; i < ring.size(); ++i) Tri(out, center, ring[i], ring[(i + 1) % ring.size()], col);
}

// Angles are in degrees. With an inner radius on either axis each step is a quad between the two
// outlines, otherwise a triangle from the centre.
void Ellipse(Verts& out, Vector2 c, Vector2 r, Vector2 inner, float from, float to, int segments,
             const Color& col) {
    float sweep = to - from;
    if (sweep <= 0) return;
    // `segments` is the count for a full turn and an arc gets its share: 48 over 90 degrees gives
    // 12 steps. Short arcs still get 3.
    int n = std::max(3, static_cast<int>(std::ceil(segments * sweep / 360.0f)));
    for (int i = 0; i < n; ++i) {
        float a0 = (from + sweep * i / n) * Mathf::Deg2Rad;
        float a1 = (from + sweep * (i + 1) / n) * Mathf::Deg2Rad;
        Vector2 d0(std::cos(a0), std::sin(a0)), d1(std::cos(a1), std::sin(a1));
        Vector2 o0 = c + d0 * r, o1 = c + d1 * r;
        if (inner.x > 0 || inner.y > 0)
            Quad(out, c + d0 * inner, o0, o1, c + d1 * inner, col);
        else
            Tri(out, c, o0, o1, col);
    }
}

void RoundRect(Verts& out, Vector4 rc, float radius, int segments, const Color& col) {
    // The radius stops at half the shorter side, so 0.8 on a 1 x 0.5 rect becomes 0.25 and
    // neighbouring corner arcs meet without overlapping.
    float r = std::clamp(radius, 0.0f, std::min(rc.z, rc.w) * 0.5f);
    if (r <= 0) {
        Quad(out, {rc.x, rc.y}, {rc.x + rc.z, rc.y}, {rc.x + rc.z, rc.y + rc.w}, {rc.x, rc.y + rc.w}, col);
        return;
    }
    std::vector<Vector2> ring;
    // Corner centres run counter-clockwise from the bottom right, in step with `starts`: the first
    // arc turns from -90 (down) to 0 (right). Changing one order without the other would make the
    // ring cross itself.
    const Vector2 centers[4] = {{rc.x + rc.z - r, rc.y + r},
                                {rc.x + rc.z - r, rc.y + rc.w - r},
                                {rc.x + r, rc.y + rc.w - r},
                                {rc.x + r, rc.y + r}};
    const float starts[4] = {-90, 0, 90, 180};
    // Both ends of an arc are included, so a corner has per + 1 points. The default 48 arrives
    // from Shape as 24, giving 6 steps and 7 points per corner.
    int per = std::max(2, segments / 4);
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i <= per; ++i) {
            float a = (starts[k] + 90.0f * i / per) * Mathf::Deg2Rad;
            ring.push_back(centers[k] + Vector2(std::cos(a), std::sin(a)) * r);
        }
    FanConvex(out, ring, col);
}

void RectHole(Verts& out, Vector4 rc, Vector2 c, float r, int segments, const Color& col) {
    // Wedges between the hole's edge and the rect's edge, split at the rect's corners so that
    // each wedge's outer side is straight.
    std::vector<float> angles;
    for (int i = 0; i < segments; ++i) angles.push_back(360.0f * i / segments);
    const Vector2 corners[4] = {
        {rc.x, rc.y}, {rc.x + rc.z, rc.y}, {rc.x + rc.z, rc.y + rc.w}, {rc.x, rc.y + rc.w}};
    for (auto& k : corners) {
        float a = std::atan2(k.y - c.y, k.x - c.x) * Mathf::Rad2Deg;
        // atan2 gives negative angles below the centre. Adding 360 puts them in the same range as
        // the even steps, so -135 sorts as 225.
        angles.push_back(a < 0 ? a + 360.0f : a);
    }
    std::sort(angles.begin(), angles.end());
    // Returns the hole's point and the rect's point in one direction. The nearest side the ray
    // heads for sets t: from the middle of a unit rect at 45 degrees both sides give about 0.707,
    // which is the corner. The distances are positive only while c lies inside the rect, and the
    // 1e-6 tests avoid dividing by almost zero.
    auto edge = [&](float deg) {
        Vector2 d(std::cos(deg * Mathf::Deg2Rad), std::sin(deg * Mathf::Deg2Rad));
        float t = 1e9f;
        if (d.x > 1e-6f) t = std::min(t, (rc.x + rc.z - c.x) / d.x);
        if (d.x < -1e-6f) t = std::min(t, (rc.x - c.x) / d.x);
        if (d.y > 1e-6f) t = std::min(t, (rc.y + rc.w - c.y) / d.y);
        if (d.y < -1e-6f) t = std::min(t, (rc.y - c.y) / d.y);
        return std::make_pair(c + d * r, c + d * t);
    };
    for (size_t i = 0; i < angles.size(); ++i) {
        // The last wedge closes the circle by ending at the first angle plus a full turn.
        float a0 = angles[i], a1 = i + 1 < angles.size() ? angles[i + 1] : angles[0] + 360.0f;
        // A corner can fall on an even step, as 45 degrees does with 48 segments in a square, and
        // would leave an empty wedge.
        if (a1 - a0 < 1e-4f) continue;
        auto [i0, o0] = edge(a0);
        auto [i1, o1] = edge(a1);
        Quad(out, i0, o0, o1, i1, col);
    }
}

// A missing key gives the default without an error. A present one is read with its key pushed, so
// a failure can name it.
Vector2 ReadVec2(const Json& j, const char* key, Vector2 def, ReadContext& ctx) {
    if (!j.contains(key)) return def;
    Vector2 v;
    ctx.Push(key);
    ReadValue(j.at(key), v, ctx);
    ctx.Pop();
    return v;
}
float ReadFloat(const Json& j, const char* key, float def, ReadContext& ctx) {
    if (!j.contains(key)) return def;
    float v = 0;
    ctx.Push(key);
    ReadValue(j.at(key), v, ctx);
    ctx.Pop();
    return v;
}
// Without "rect" the shape covers the whole sprite.
Vector4 ReadRect(const Json& j, ReadContext& ctx) {
    if (!j.contains("rect")) return {0, 0, 1, 1};
    Vector4 v;
    ctx.Push("rect");
    ReadValue(j.at("rect"), v, ctx);
    ctx.Pop();
    return v;
}
// Points have no default, so a missing key is an error.
std::vector<Vector2> ReadPoints(const Json& j, ReadContext& ctx) {
    if (!j.contains("points"))
        ctx.Fail("a \"" + j.value("type", std::string()) + "\" shape needs \"points\"");
    std::vector<Vector2> pts;
    ctx.Push("points");
    ReadValue(j.at("points"), pts, ctx);
    ctx.Pop();
    return pts;
}

void Shape(const Json& j, Verts& out, ReadContext& ctx) {
    if (!j.is_object()) ctx.Fail("expected a shape object, got " + j.dump().substr(0, 60));
    if (!j.contains("type") || !j.at("type").is_string())
        ctx.Fail("a shape needs a \"type\": rect, roundrect, circle, polygon, polyline or recthole");
    const std::string type = j.at("type").get<std::string>();
    Color col = Color::White();
    if (j.contains("color")) {
        ctx.Push("color");
        ReadValue(j.at("color"), col, ctx);
        ctx.Pop();
    }
    // Read as a float and cut to an integer before the range check, so 3.9 counts as 3 and 2.9 is
    // refused.
    int segments = static_cast<int>(ReadFloat(j, "segments", 48, ctx));
    if (segments < 3 || segments > 512) ctx.Fail("\"segments\" must be between 3 and 512");
    if (type == "rect") {
        Vector4 r = ReadRect(j, ctx);
        Quad(out, {r.x, r.y}, {r.x + r.z, r.y}, {r.x + r.z, r.y + r.w}, {r.x, r.y + r.w}, col);
    } else if (type == "roundrect") {
        RoundRect(out, ReadRect(j, ctx), ReadFloat(j, "radius", 0.1f, ctx), std::max(8, segments / 2), col);
    } else if (type == "circle") {
        Vector2 c = ReadVec2(j, "center", {0.5f, 0.5f}, ctx);
        Vector2 r(0.5f, 0.5f), inner(0, 0);
        // An array sets the two axes separately, and a single number is used for both.
        if (j.contains("radius"))
            r = j.at("radius").is_array() ? ReadVec2(j, "radius", r, ctx)
                                          : Vector2(ReadFloat(j, "radius", 0.5f, ctx));
        if (j.contains("inner"))
            inner = j.at("inner").is_array() ? ReadVec2(j, "inner", inner, ctx)
                                             : Vector2(ReadFloat(j, "inner", 0, ctx));
        float from = ReadFloat(j, "from", 0, ctx), to = ReadFloat(j, "to", 360, ctx);
        // Equal angles pass this check, and Ellipse then adds nothing.
        if (to < from) ctx.Fail("\"to\" must not be less than \"from\"");
        Ellipse(out, c, r, inner, from, to, segments, col);
    } else if (type == "polygon") {
        std::vector<Vector2> pts = ReadPoints(j, ctx);
        std::vector<int> idx;
        // Triangulate fills idx with triples of indices into pts.
        if (!uigeom::Triangulate(pts, idx))
            ctx.Fail(
                "the polygon has no area or crosses itself; give at least three points of a simple outline");
        for (size_t i = 0; i + 2 < idx.size(); i += 3)
            Tri(out, pts[idx[i]], pts[idx[i + 1]], pts[idx[i + 2]], col);
    } else if (type == "polyline") {
        std::vector<Vector2> pts = ReadPoints(j, ctx);
        if (pts.size() < 2) ctx.Fail("a polyline needs at least two points");
        float w = ReadFloat(j, "width", 0.05f, ctx);
        if (!(w > 0)) ctx.Fail("\"width\" must be positive");
        bool closed = j.value("closed", false);
        // A closed line has one more segment, from the last point back to the first: four points
        // give 4 segments closed and 3 open.
        size_t n = closed ? pts.size() : pts.size() - 1;
        for (size_t i = 0; i < n; ++i) {
            Vector2 a = pts[i], b = pts[(i + 1) % pts.size()];
            Vector2 d = b - a;
            float len = glm::length(d);
            // Repeated points have no direction, and dividing by their zero length would spoil the
            // normal.
            if (len < 1e-6f) continue;
            // The normal is half the width long, so a horizontal line of width 0.05 reaches 0.025
            // to each side.
            Vector2 nrm = Vector2(-d.y, d.x) / len * (w * 0.5f);
            Quad(out, a - nrm, b - nrm, b + nrm, a + nrm, col);
        }
        // A disc on each point fills the gap between segments that meet at an angle. It also
        // rounds the ends of an open line.
        for (auto& p : pts) Ellipse(out, p, Vector2(w * 0.5f), {0, 0}, 0, 360, 16, col);
    } else if (type == "recthole") {
        RectHole(out, ReadRect(j, ctx), ReadVec2(j, "center", {0.5f, 0.5f}, ctx),
                 ReadFloat(j, "radius", 0.25f, ctx), segments, col);
    } else {
        ctx.Fail("unknown shape type \"" + type +
                 "\"; expected rect, roundrect, circle, polygon, polyline or recthole");
    }
}
}  // namespace

// Parses without touching the cache; Load stores the result.
std::shared_ptr<Sprite> Sprite::FromJson(const Json& j, const std::string& name, const std::string& file) {
    ReadContext ctx;
    ctx.file = file;
    if (!j.is_object()) ctx.Fail("a sprite is an object with \"size\", optional \"border\" and \"shapes\"");
    auto s = std::make_shared<Sprite>();
    s->name = name;
    s->size = ReadVec2(j, "size", s->size, ctx);
    if (!(s->size.x > 0 && s->size.y > 0)) {
        ctx.Push("size");
        ctx.Fail("the size must be positive");
    }
    if (j.contains("border")) {
        ctx.Push("border");
        ReadValue(j.at("border"), s->border, ctx);
        // Opposite borders are added together: 60 left and 50 right do not fit a width of 100,
        // while 50 and 50 just do.
        if (s->border.x < 0 || s->border.y < 0 || s->border.z < 0 || s->border.w < 0 ||
            s->border.x + s->border.z > s->size.x || s->border.y + s->border.w > s->size.y)
            ctx.Fail("borders [left, bottom, right, top] must be >= 0 and fit inside the size");
        ctx.Pop();
    }
    if (!j.contains("shapes") || !j.at("shapes").is_array()) ctx.Fail("a sprite needs a \"shapes\" array");
    ctx.Push("shapes");
    const Json& shapes = j.at("shapes");
    for (size_t i = 0; i < shapes.size(); ++i) {
        // The index joins the error path, so a failure tells which shape is wrong.
        ctx.PushIndex(i);
        Shape(shapes[i], s->triangles, ctx);
        ctx.Pop();
    }
    ctx.Pop();
    return s;
}

SpritePtr Sprite::Load(const std::string& name) {
    auto& cache = Cache();
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    const std::string path = "Sprites/" + name;
    const Json& j = Resources::LoadJson(path);  // throws when missing
    SpritePtr s = FromJson(j, name, Resources::FilePath(path));
    // Stored only after parsing succeeded, so a malformed file throws again on the next request.
    cache[name] = s;
    return s;
}

// The cache is asked first, so a registered sprite is found without a file. A miss is not
// remembered, and the file is looked for again next time.
SpritePtr Sprite::Find(const std::string& name) {
    auto& cache = Cache();
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    if (name.empty() || !Resources::Exists("Sprites/" + name)) return nullptr;
    return Load(name);
}

void Sprite::Register(std::shared_ptr<const Sprite> sprite) {
    if (!sprite) return;
    // std::move is only a cast here, so the name can still be read for the key. Whoever holds a
    // replaced sprite keeps the old one.
    Cache()[sprite->name] = std::move(sprite);
}

void FieldCodec<SpritePtr>::Read(const Json& j, SpritePtr& v, ReadContext& ctx) {
    if (j.is_null()) {
        v.reset();
        return;
    }
    if (!j.is_string()) ctx.Fail("expected a sprite name (a file under assets/Sprites/), got " + j.dump());
    const std::string name = j.get<std::string>();
    SpritePtr s;
    // The sprite's own error is reported again through the caller's context, so the message also
    // places the field that named the sprite.
    try {
        s = Sprite::Find(name);
    } catch (const ContentError& e) {
        ctx.Fail(std::string("sprite \"") + name + "\" is malformed: " + e.what());
    }
    if (!s) ctx.Fail("unknown sprite \"" + name + "\"; expected a file assets/Sprites/" + name + ".json");
    // Assigned last, so a failed read leaves the field's earlier value in place.
    v = s;
}
Json FieldCodec<SpritePtr>::Write(const SpritePtr& v) {
    return v ? Json(v->name) : Json(nullptr);
}

}  // namespace engine
