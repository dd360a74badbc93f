/*
 * Rasterises strings into one-channel coverage textures and measures how wide they come out. A
 * lookup rounds the font size to one of a limited set, then returns the cached run or renders it,
 * keeps its alpha and finds it a place on a shared page, or else gives it its own texture. Page
 * pixels wait in a queue, so a frame calls BeginFrame, gets its runs, calls Upload and only then
 * draws. Measuring uses the same font faces but has its own cache of widths.
 */
#include "engine/render/TextRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace engine {

namespace {
const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr int kMetricSize = 64;
constexpr size_t kCacheSoftLimit = 384;
// Two pages hold a few hundred runs.
constexpr size_t kPages = 2;
}  // namespace

// Closes the faces before SDL_ttf shuts down. Textures are not freed here: ReleaseGL has to run
// earlier, while the context is still there.
TextRenderer::~TextRenderer() {
    if (regular_) TTF_CloseFont(regular_);
    if (bold_) TTF_CloseFont(bold_);
    if (ttfInit_) TTF_Quit();
}

bool TextRenderer::Init(std::string& error) {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        error = std::string("SDL_ttf: ") + TTF_GetError();
        return false;
    }
    ttfInit_ = true;
    regular_ = TTF_OpenFont(kRegularFont, kMetricSize);
    bold_ = TTF_OpenFont(kBoldFont, kMetricSize);
    if (!regular_ || !bold_) {
        error = std::string("cannot open the DejaVu fonts (install fonts-dejavu-core): ") + TTF_GetError();
        return false;
    }
    // Both faces were just opened at this size, so Face need not set it again.
    regularSize_ = boldSize_ = kMetricSize;
    return true;
}

// Whole pixels up to 40, then steps of 4, so large text growing smoothly reuses a run for several
// frames: 24.3 gives 24, 50 gives 52 (12.5 rounds to 13, times 4). The result stays within 4 to
// 320.
int TextRenderer::RenderSize(float pixelSize) {
    int s = static_cast<int>(std::lround(pixelSize));
    if (s > 40) s = static_cast<int>(std::lround(pixelSize / 4.0f)) * 4;
    return std::clamp(s, 4, 320);
}

// Each face holds one size at a time, and the size last set is remembered so that an unchanged one
// costs nothing. The returned face is valid at this size only until the next call for the same
// weight.
TTF_Font* TextRenderer::Face(bool bold, int size) {
    TTF_Font* f = bold ? bold_ : regular_;
    int& current = bold ? boldSize_ : regularSize_;
    if (f && current != size) {
        TTF_SetFontSize(f, size);
        current = size;
    }
    return f;
}

// Measures at the rounded size and scales back: at 50 pixels the text is measured at 52, and a
// width of 104 there returns 100. Empty text, a size of zero or less and a failed measurement give
// 0, and failures are not cached.
float TextRenderer::Measure(const std::string& text, float pixelSize) {
    if (text.empty() || pixelSize <= 0) return 0;
    int size = RenderSize(pixelSize);
    auto& known = widths_[size];
    if (auto it = known.find(text); it != known.end())
        return static_cast<float>(it->second) * pixelSize / static_cast<float>(size);
    int w = 0, h = 0;
    TTF_Font* f = Face(false, size);
    if (!f || TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) return 0;
    // The count covers all sizes together. Past 6144 widths everything is dropped, and it restarts
    // at 1 for the width stored just below.
    if (++widthCount_ > kCacheSoftLimit * 16) {
        widths_.clear();
        widthCount_ = 1;
    }
    // Looked up afresh, because the clear above may have destroyed the map that known refers to.
    widths_[size].emplace(text, w);
    return static_cast<float>(w) * pixelSize / static_cast<float>(size);
}

void TextRenderer::Metrics(float& ascent, float& descent, float& lineHeight) {
    TTF_Font* f = Face(false, kMetricSize);
    // Dividing by the size measured at turns pixels into fractions of the font size. SDL_ttf gives
    // the descent as a negative number, so it is negated to come out positive.
    ascent = static_cast<float>(TTF_FontAscent(f)) / kMetricSize;
    descent = static_cast<float>(-TTF_FontDescent(f)) / kMetricSize;
    lineHeight = static_cast<float>(TTF_FontLineSkip(f)) / kMetricSize;
}

const TextRenderer::Run* TextRenderer::Get(const std::string& text, float pixelSize, bool bold, uint64_t frame) {
    if (text.empty() || pixelSize <= 0) return nullptr;
    int size = RenderSize(pixelSize);
    // Built in a kept string: a frame looks up every text on screen.
    std::string& key = key_;
    char prefix[16];
    // Size and weight lead the key, so bold "Hi" at 24 is "24b|Hi" and cannot meet the regular
    // one, "24r|Hi".
    const int n = std::snprintf(prefix, sizeof prefix, "%d%s", size, bold ? "b|" : "r|");
    key.assign(prefix, static_cast<size_t>(n));
    key += text;
    if (auto it = runs_.find(key); it != runs_.end()) {
        it->second.lastUsed = frame;
        return &it->second;
    }
    TTF_Font* f = Face(bold, size);
    if (!f) return nullptr;
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!rendered) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!rgba) return nullptr;

    Run run;
    run.width = rgba->w;
    run.height = rgba->h;
    run.ascent = TTF_FontAscent(f);
    run.size = size;
    run.lastUsed = frame;
    // Only the coverage is kept, one byte a pixel, with a border copied from the run's edge so
    // filtering at its rim reads the run alone, as its own clamped texture would.
    const int pw = rgba->w + 2, ph = rgba->h + 2;
    std::vector<uint8_t> pixels(static_cast<size_t>(pw) * ph);
    // Clamping the source row and column repeats the edge: output rows 0 and 1 both read source
    // row 0, and the last two both read the last row. Offset 3 is the alpha byte of an RGBA32
    // pixel.
    for (int y = 0; y < ph; ++y) {
        const int sy = std::clamp(y - 1, 0, rgba->h - 1);
        const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(sy) * rgba->pitch;
        uint8_t* out = &pixels[static_cast<size_t>(y) * pw];
        for (int x = 0; x < pw; ++x) out[x] = row[std::clamp(x - 1, 0, rgba->w - 1) * 4 + 3];
    }
    SDL_FreeSurface(rgba);

    // Rows are one byte a pixel and need not be a multiple of 4 long, which GL's default alignment
    // would assume.
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    int page = -1, x = 0, y = 0;
    if (Place(pw, ph, page, x, y)) {
        Page& p = pages_[static_cast<size_t>(page)];
        run.page = page;
        run.texture = p.texture;
        const float s = 1.0f / kPageSize;
        // The coordinates leave out the border: a block at x 10 holding a run 30 wide spans
        // 11/1024 to 41/1024.
        run.u0 = (x + 1) * s, run.v0 = (y + 1) * s;
        run.u1 = (x + 1 + run.width) * s, run.v1 = (y + 1 + run.height) * s;
        uploads_.push_back({p.texture, x, y, pw, ph, std::move(pixels)});
    } else {
        // Wider than a page: its own texture, the border cut off again.
        std::vector<uint8_t> own(static_cast<size_t>(run.width) * run.height);
        for (int r = 0; r < run.height; ++r)
            std::memcpy(&own[static_cast<size_t>(r) * run.width], &pixels[static_cast<size_t>(r + 1) * pw + 1],
                        static_cast<size_t>(run.width));
        gl::GenTextures(1, &run.texture);
        gl::BindTexture(GL_TEXTURE_2D, run.texture);
        gl::TexImage2D(GL_TEXTURE_2D, 0, GL_R8, run.width, run.height, 0, GL_RED, GL_UNSIGNED_BYTE, own.data());
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    // References into an unordered_map survive later inserts, so the pointer holds until the run
    // is erased by BeginFrame, Prune or ReleaseGL.
    return &runs_.emplace(key, run).first->second;
}

void TextRenderer::Upload() {
    if (uploads_.empty()) return;
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (const PendingUpload& u : uploads_) {
        gl::BindTexture(GL_TEXTURE_2D, u.texture);
        gl::TexSubImage2D(GL_TEXTURE_2D, 0, u.x, u.y, u.w, u.h, GL_RED, GL_UNSIGNED_BYTE, u.pixels.data());
    }
    uploads_.clear();
}

int TextRenderer::NewPage() {
    Page p;
    gl::GenTextures(1, &p.texture);
    gl::BindTexture(GL_TEXTURE_2D, p.texture);
    std::vector<uint8_t> clear(static_cast<size_t>(kPageSize) * kPageSize, 0);
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_R8, kPageSize, kPageSize, 0, GL_RED, GL_UNSIGNED_BYTE, clear.data());
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    pages_.push_back(std::move(p));
    return static_cast<int>(pages_.size()) - 1;
}

bool TextRenderer::Place(int w, int h, int& page, int& x, int& y) {
    if (w > kPageSize || h > kPageSize) return false;
    // Shelves of a few heights, filled left to right; a new shelf where none has room.
    const int shelfH = (h + 7) / 8 * 8;
    auto fit = [&](Page& p) {
        for (Shelf& s : p.shelves)
            if (s.height == shelfH && s.x + w <= kPageSize) {
                x = s.x, y = s.y;
                s.x += w;
                return true;
            }
        if (p.top + shelfH > kPageSize) return false;
        // The shelf's free column starts at w, as this block takes columns 0 to w - 1.
        p.shelves.push_back({p.top, shelfH, w});
        x = 0, y = p.top;
        p.top += shelfH;
        return true;
    };
    for (size_t i = 0; i < pages_.size(); ++i)
        if (fit(pages_[i])) {
            page = static_cast<int>(i);
            return true;
        }
    // Full: the run gets its own texture, and the pages start over before the next frame.
    full_ = true;
    if (pages_.size() >= kPages) return false;
    page = NewPage();
    // An empty page takes any block that passed the size check, since the page height is itself a
    // multiple of 8.
    return fit(pages_[static_cast<size_t>(page)]);
}

void TextRenderer::BeginFrame() {
    if (!full_) return;
    // Runs still shown are made again as the frame asks for them; emptying a page only
    // between frames means no draw ever reads a run whose place was given away.
    full_ = false;
    // Runs with their own texture hold no place on a page and stay cached.
    std::erase_if(runs_, [](const auto& kv) { return kv.second.page >= 0; });
    // Pending pixels belong to the runs just erased and would be written over places now free for
    // others.
    uploads_.clear();
    for (Page& p : pages_) {
        p.shelves.clear();
        p.top = 0;
    }
}

// Erasing a run on a page frees only its cache entry; its place is not reused until the pages
// start over. Runs with their own texture have it deleted here.
void TextRenderer::Prune(uint64_t frame) {
    if (runs_.size() <= kCacheSoftLimit) return;
    for (auto it = runs_.begin(); it != runs_.end();) {
        if (frame - it->second.lastUsed > 120) {
            if (it->second.page < 0) gl::DeleteTextures(1, &it->second.texture);
            it = runs_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextRenderer::ReleaseGL() {
    // Page runs share their page's texture, which is deleted once in the loop over the pages
    // below.
    for (auto& [k, r] : runs_)
        if (r.texture && r.page < 0) gl::DeleteTextures(1, &r.texture);
    runs_.clear();
    for (Page& p : pages_) gl::DeleteTextures(1, &p.texture);
    pages_.clear();
    uploads_.clear();
    widths_.clear();
    widthCount_ = 0;
}

}  // namespace engine
