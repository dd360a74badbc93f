/*
 * Turns a marked-up string into styled runs and icons, places them in the element's rect and emits
 * them for drawing. Tokenize cuts the string into atoms with colour and weight already resolved;
 * ComputeLayout measures these, breaks them into lines and aligns them; Populate lays out at the
 * drawing scale and sends the result to the draw context. The preferred sizes and plainText reuse
 * the same steps, so they agree on what counts as markup. Text is measured at its pixel size and
 * divided back, so layout stays in canvas units.
 */
#include "engine/ui/Text.h"

#include <set>

#include "engine/content/Reflection.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

ENGINE_REGISTER_TYPE(Text)

void Text::Reflect(TypeBuilder<Text>& t) {
    t.Inherit<Graphic>()
        .Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("bold", &Text::bold)
        .Field("wordWrap", &Text::wordWrap)
        .Field("lineSpacing", &Text::lineSpacing)
        .Field("richText", &Text::richText);
}

namespace {
// The smallest piece layout handles. One visible word can span several Word atoms when its style
// changes midway. `sprite` is set for icons alone, and Tokenize adds no icon without one, so
// layout reads it unchecked. `width` stays 0 until ComputeLayout fills it in.
struct Atom {
    enum class Kind : uint8_t { Word, Space, Icon, Newline } kind;
    std::string text;
    Color color;
    bool bold = false;
    SpritePtr sprite;
    float width = 0;
};

// Returns null instead of throwing, so a bad name costs only the icon. Text is tokenized again for
// each layout, hence one warning per name.
SpritePtr InlineSprite(const std::string& name) {
    // The initialiser runs once, on the first call, so the reset is registered a single time.
    static std::set<std::string> warned = [] {
        // Each run warns afresh.
        StaticResets::Register([] { warned.clear(); });
        return std::set<std::string>();
    }();
    SpritePtr s;
    try {
        s = Sprite::Find(name);
    } catch (const std::exception& e) {
        if (warned.insert(name).second) Debug::LogWarning(std::string("Inline sprite: ") + e.what());
        return nullptr;
    }
    // The name is inserted only when the sprite is missing, because && stops early for one that
    // was found.
    if (!s && warned.insert(name).second)
        Debug::LogWarning("Inline sprite \"" + name + "\" not found (expected assets/Sprites/" + name +
                          ".json)");
    return s;
}

// Accepts # with 6 or 8 digits, optionally quoted, and leaves `out` alone on failure. "#FF8000"
// gives 1, about 0.5 and 0, with alpha 1.
bool ParseHex(const std::string& v, Color& out) {
    std::string h = v;
    if (!h.empty() && (h.front() == '"' || h.front() == '\''))
        h = h.substr(1, h.size() >= 2 ? h.size() - 2 : 0);
    if (h.empty() || h[0] != '#' || (h.size() != 7 && h.size() != 9)) return false;
    auto byte = [&](size_t i) { return std::stoi(h.substr(i, 2), nullptr, 16) / 255.0f; };
    // stoi throws when it finds no digit to read, which here just means this is not a colour.
    try {
        out = Color(byte(1), byte(3), byte(5), h.size() == 9 ? byte(7) : 1.0f);
    } catch (...) {
        return false;
    }
    return true;
}

// Splits text into words, spaces, icons and line breaks, applying the markup.
void Tokenize(const std::string& s, bool rich, const Color& base, bool baseBold, std::vector<Atom>& out) {
    // Colours nest as a stack. The label's own colour stays at the bottom and is never popped, so
    // back() is valid throughout.
    std::vector<Color> colors{base};
    int boldDepth = baseBold ? 1 : 0;
    std::string word;
    // Must run before a style changes, so that the letters gathered so far keep the style they
    // were written in.
    auto flush = [&] {
        if (word.empty()) return;
        out.push_back({Atom::Kind::Word, word, colors.back(), boldDepth > 0, nullptr, 0});
        word.clear();
    };
    for (size_t i = 0; i < s.size();) {
        char ch = s[i];
        if (rich && ch == '<') {
            size_t close = s.find('>', i);
            // A '<' with no '>' after it, or with an unknown tag, falls through to the plain
            // character code below and is shown as written.
            if (close != std::string::npos) {
                std::string tag = s.substr(i + 1, close - i - 1);
                bool handled = true;
                if (tag.rfind("sprite", 0) == 0) {
                    // Two spellings work: "sprite name=coin" and the shorter "sprite=coin", whose
                    // name starts at index 7. In the first, the name ends at the next space. The
                    // tag itself is removed even when no sprite is found.
                    size_t n = tag.find("name=");
                    std::string name;
                    if (n != std::string::npos) {
                        name = tag.substr(n + 5);
                        size_t end = name.find(' ');
                        if (end != std::string::npos) name = name.substr(0, end);
                    } else if (tag.size() > 7 && tag[6] == '=') {
                        name = tag.substr(7);
                    }
                    if (!name.empty() && (name.front() == '"' || name.front() == '\''))
                        name = name.substr(1, name.size() >= 2 ? name.size() - 2 : 0);
                    flush();
                    if (SpritePtr sp = InlineSprite(name))
                        out.push_back({Atom::Kind::Icon, "", colors.back(), false, sp, 0});
                } else if (tag == "b") {
                    flush();
                    ++boldDepth;
                } else if (tag == "/b") {
                    flush();
                    // The floor is 1 in a bold label, so a stray closing tag cannot make it
                    // regular.
                    boldDepth = std::max(baseBold ? 1 : 0, boldDepth - 1);
                } else if (tag.rfind("color=", 0) == 0) {
                    Color c;
                    if (ParseHex(tag.substr(6), c)) {
                        flush();
                        // Multiplying by the label's alpha lets coloured spans fade with it: 0.5
                        // in the tag and 0.5 on the label give 0.25.
                        c.a *= base.a;
                        colors.push_back(c);
                    } else {
                        // No flush has happened yet, so the unreadable tag simply continues the
                        // current word.
                        handled = false;
                    }
                } else if (tag == "/color") {
                    flush();
                    if (colors.size() > 1) colors.pop_back();
                } else {
                    handled = false;
                }
                if (handled) {
                    i = close + 1;
                    continue;
                }
            }
        }
        if (ch == '\n') {
            flush();
            out.push_back({Atom::Kind::Newline, "", colors.back(), false, nullptr, 0});
        } else if (ch == ' ') {
            flush();
            // Each space is its own atom, so repeated spaces keep their full width.
            out.push_back({Atom::Kind::Space, " ", colors.back(), boldDepth > 0, nullptr, 0});
        } else if (ch != '\r') {
            // Bytes are copied as they come, so UTF-8 sequences pass through whole. Carriage
            // returns are dropped, and a CR LF pair breaks the line once.
            word += ch;
        }
        ++i;
    }
    flush();
}

float CanvasScale(const Text& t) {
    // Callers divide by this, so it is kept above zero.
    if (const Canvas* c = t.canvas()) return std::max(c->scaleFactor(), 1e-4f);
    return 1;
}
}  // namespace

void Text::ComputeLayout(Layout& out, float pixelScale) const {
    out = {};
    const float ps = pixelScale > 0 ? pixelScale : CanvasScale(*this);
    const Color base = DrawColor();
    std::vector<Atom> atoms;
    Tokenize(text, richText, base, bold, atoms);
    const float size = std::max(fontSize, 0.0f);
    const FontMetrics& fm = GetFontMetrics();
    // Icons are as high as the font size, plus a gap of 5% of it: at size 40 a 100 x 50 sprite
    // advances 80 + 2 = 82.
    for (Atom& a : atoms) {
        if (a.kind == Atom::Kind::Word || a.kind == Atom::Kind::Space)
            a.width = MeasureText(a.text, size * ps, a.bold) / ps;
        else if (a.kind == Atom::Kind::Icon)
            a.width = size * (a.sprite->size.x / a.sprite->size.y) + size * 0.05f;
    }

    const RectTransform* rt = rectTransform();
    const Rect r = rt ? rt->rect() : Rect();
    const bool wrap = wordWrap && r.width > 0;

    // Lines as ranges of atoms; a word is the run of atoms between spaces.
    struct Line {
        size_t begin, end;
        float width;
    };
    std::vector<Line> lines;
    size_t lineStart = 0, i = 0;
    // Spaces wait in pendingSpace until a word follows on the same line. At a wrap they are
    // dropped, so they add nothing to either line's width.
    float lineWidth = 0, pendingSpace = 0;
    size_t pendingFrom = 0;
    bool lineEmpty = true;
    while (i < atoms.size()) {
        if (atoms[i].kind == Atom::Kind::Newline) {
            lines.push_back({lineStart, i, lineWidth});
            lineStart = i + 1;
            lineWidth = pendingSpace = 0;
            lineEmpty = true;
            ++i;
            continue;
        }
        if (atoms[i].kind == Atom::Kind::Space) {
            // Remembers where the gap began, so that a wrapped line can end before it.
            if (pendingSpace == 0) pendingFrom = i;
            pendingSpace += atoms[i].width;
            ++i;
            continue;
        }
        // Gathers adjoining atoms up to a space, line break or icon, so a style change inside a
        // word never allows a break there.
        size_t j = i;
        float ww = 0;
        while (j < atoms.size() && (atoms[j].kind == Atom::Kind::Word || atoms[j].kind == Atom::Kind::Icon)) {
            ww += atoms[j].width;
            if (atoms[j].kind == Atom::Kind::Icon) {  // an icon ends a word
                ++j;
                break;
            }
            ++j;
        }
        // With a rect 100 wide, a line of 60, a space of 10 and a word of 35 make 105 and wrap.
        // The first word of a line is placed even when it is too wide, or it would wrap forever.
        // The small tolerance absorbs rounding in an exact fit.
        if (wrap && !lineEmpty && lineWidth + pendingSpace + ww > r.width + 1e-3f) {
            // After an icon there may be no space to drop, and the line then ends right at the new
            // word.
            lines.push_back({lineStart, pendingSpace > 0 ? pendingFrom : i, lineWidth});
            lineStart = i;
            lineWidth = 0;
        } else {
            lineWidth += pendingSpace;
        }
        pendingSpace = 0;
        lineWidth += ww;
        lineEmpty = false;
        i = j;
    }
    // The last line is always added, so even empty text has one line and lines.size() - 1 below
    // cannot wrap around.
    lines.push_back({lineStart, atoms.size(), lineWidth});

    const float lh = fm.lineHeight * size * lineSpacing;
    // Line spacing applies between lines only: three lines take two steps plus one ascent and
    // descent.
    const float blockH = (lines.size() - 1) * lh + (fm.ascent + fm.descent) * size;
    // The alignment value is read as a 3 x 3 grid, row by row from the top: 5 gives column 2 and
    // row 1, the right edge at middle height.
    const int col = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
    const float top = row == 0 ? r.yMax() : row == 1 ? r.center().y + blockH * 0.5f : r.yMin() + blockH;
    out.lines = static_cast<int>(lines.size());
    out.height = blockH;
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& ln = lines[li];
        out.width = std::max(out.width, ln.width);
        float x = col == 0 ? r.xMin() : col == 1 ? r.center().x - ln.width * 0.5f : r.xMax() - ln.width;
        // y points up, so each further line is subtracted.
        const float baseline = top - fm.ascent * size - li * lh;
        Run* run = nullptr;
        bool atLineStart = true;
        for (size_t k = ln.begin; k < ln.end; ++k) {
            const Atom& a = atoms[k];
            if (a.kind == Atom::Kind::Space && atLineStart) continue;  // a wrapped line starts at its word
            atLineStart = false;
            if (a.kind == Atom::Kind::Icon) {
                float h = size, w = size * (a.sprite->size.x / a.sprite->size.y);
                // The icon stands on the descent line rather than the baseline, and takes only the
                // span's alpha, keeping its own colours.
                out.icons.push_back({a.sprite, Rect(x, baseline - fm.descent * size, w, h), a.color.a});
                x += a.width;
                run = nullptr;
                continue;
            }
            // Neighbouring atoms of one style share a run. An icon resets the pointer, because the
            // text after it needs a new start position.
            if (!run || run->bold != a.bold || !(run->color == a.color)) {
                out.runs.push_back({"", {x, baseline}, a.color, a.bold});
                // Points into the vector, so it holds only until the next push_back, which
                // replaces it here.
                run = &out.runs.back();
            }
            run->text += a.text;
            x += a.width;
        }
    }
}

float Text::preferredWidth() const {
    // Without wrapping: the widest hard line.
    std::vector<Atom> atoms;
    const float ps = CanvasScale(*this);
    float w = 0, line = 0;
    // The plain colour will do, since colours do not affect widths.
    Tokenize(text, richText, color, bold, atoms);
    for (const Atom& a : atoms) {
        if (a.kind == Atom::Kind::Newline) {
            w = std::max(w, line);
            line = 0;
        } else if (a.kind == Atom::Kind::Icon) {
            line += fontSize * (a.sprite->size.x / a.sprite->size.y) + fontSize * 0.05f;
        } else {
            line += MeasureText(a.text, fontSize * ps, a.bold) / ps;
        }
    }
    // The last line has no break after it to record its width, so it is compared here.
    return std::max(w, line);
}

// Runs the full layout, so with wordWrap on the result depends on the rect's current width.
float Text::preferredHeight() const {
    Layout l;
    ComputeLayout(l);
    return l.height;
}

std::string Text::plainText() const {
    std::vector<Atom> atoms;
    Tokenize(text, richText, color, bold, atoms);
    std::string s;
    // Icon atoms carry empty text and so vanish, while tags that were not recognised remain.
    for (const Atom& a : atoms) s += a.kind == Atom::Kind::Newline ? "\n" : a.text;
    return s;
}

void Text::Populate(UIDrawContext& ctx) {
    if (DrawColor().a <= 0 || text.empty()) return;
    // The same scale serves measuring and drawing, so the widths match the drawn text. The floor
    // keeps it positive, as ComputeLayout divides by it and would take 0 as a request for the
    // canvas scale.
    const float ps = std::max(ctx.PixelScale(), 1e-4f);
    Layout l;
    ComputeLayout(l, ps);
    const RectTransform* rt = rectTransform();
    Rect box;
    if (rt) {
        Rect r = rt->rect();
        Vector2 a = ctx.ToScreen(r.min()), b = ctx.ToScreen(r.max());
        // A transform can swap the corners, so they are sorted again.
        box = Rect::MinMax(glm::min(a, b), glm::max(a, b));
    }
    for (const Run& run : l.runs) {
        UIDrawCommand cmd;
        cmd.text = run.text;
        // The baseline start already includes the alignment worked out in ComputeLayout.
        cmd.position = ctx.ToScreen(run.baseline);
        cmd.pixelSize = fontSize * ps;
        cmd.color = run.color;
        cmd.bold = run.bold;
        cmd.rect = box;
        cmd.alignment = alignment;
        ctx.AddText(std::move(cmd));
    }
    for (const Icon& icon : l.icons) {
        const auto& tris = icon.sprite->triangles;
        // Maps the sprite's 0 to 1 coordinates onto the icon's rect: x = 0.5 in a rect at 10 with
        // width 40 lands on 30. The result is still local, unlike the text positions above.
        auto at = [&](Vector2 p) {
            return Vector2(icon.rect.x + p.x * icon.rect.width, icon.rect.y + p.y * icon.rect.height);
        };
        for (size_t i = 0; i + 2 < tris.size(); i += 3) {
            Color c0 = tris[i].c, c1 = tris[i + 1].c, c2 = tris[i + 2].c;
            c0.a *= icon.alpha;
            c1.a *= icon.alpha;
            c2.a *= icon.alpha;
            ctx.AddTriangle(at(tris[i].p), at(tris[i + 1].p), at(tris[i + 2].p), c0, c1, c2);
        }
    }
}

}  // namespace engine
