#pragma once
// Text through SDL_ttf with DejaVu Sans: measures strings for the UI's layout and renders
// whole runs, cached, packed into a few shared coverage textures (atlas pages), so the
// renderer draws consecutive runs on one page in one call.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/GL.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

class TextRenderer {
public:
    TextRenderer() = default;
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // Opens the regular and bold faces; false with the reason in `error`.
    bool Init(std::string& error);
    // Width in pixels of a plain run at a font size in pixels (regular face).
    float Measure(const std::string& text, float pixelSize);
    // Ascent, descent and line height as fractions of the font size.
    void Metrics(float& ascent, float& descent, float& lineHeight);

    struct Run {
        GLuint texture = 0;         // an atlas page, or the run's own texture when too wide
        int page = -1;              // -1: its own texture
        float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
        int width = 0, height = 0;  // pixels
        int ascent = 0;             // baseline, pixels from the top
        int size = 0;               // the font size it was rendered at
        uint64_t lastUsed = 0;
    };
    // Before a frame's first Get: empties the pages if they filled up.
    void BeginFrame();
    // A run (rendered white, tinted when drawn); null for empty text. New runs on a page
    // reach it at Upload: get every run of a frame first, upload, then draw.
    const Run* Get(const std::string& text, float pixelSize, bool bold, uint64_t frame);
    // Writing a texture that draws of this frame already read makes a software rasteriser
    // finish them first; before the frame's first text nothing is waiting.
    void Upload();
    // Forgets runs not drawn for a while once the cache is large.
    void Prune(uint64_t frame);

    static constexpr int kPageSize = 1024;
    // Frees the textures (while the GL context still exists).
    void ReleaseGL();

    // Runs are rendered at a few sizes and scaled to the exact one, so animated text does
    // not make a texture per frame.
    static int RenderSize(float pixelSize);

private:
    TTF_Font* Face(bool bold, int size);
    TTF_Font* regular_ = nullptr;
    TTF_Font* bold_ = nullptr;
    int regularSize_ = 0, boldSize_ = 0;
    bool ttfInit_ = false;
    struct Shelf {
        int y, height, x;
    };
    struct Page {
        GLuint texture = 0;
        std::vector<Shelf> shelves;
        int top = 0;  // first free row
    };
    // Where a w x h block goes (page and corner); false when no page has room.
    bool Place(int w, int h, int& page, int& x, int& y);
    int NewPage();
    std::vector<Page> pages_;
    struct PendingUpload {
        GLuint texture;
        int x, y, w, h;
        std::vector<uint8_t> pixels;
    };
    std::vector<PendingUpload> uploads_;
    bool full_ = false;  // a run found no room on the pages
    std::unordered_map<std::string, Run> runs_;
    std::string key_;
    // Widths by render size: measuring again would change the face's size, which empties
    // SDL_ttf's glyph cache, and hint every glyph anew, for every text of every frame.
    std::unordered_map<int, std::unordered_map<std::string, int>> widths_;
    size_t widthCount_ = 0;
};

}  // namespace engine
