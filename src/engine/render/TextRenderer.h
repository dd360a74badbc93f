#pragma once
// Text through SDL_ttf with DejaVu Sans: measures strings for the UI's layout and renders
// whole runs into textures, cached, that the renderer draws as tinted quads.
#include <cstdint>
#include <string>
#include <unordered_map>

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
        GLuint texture = 0;
        int width = 0, height = 0;  // texture pixels
        int ascent = 0;             // baseline, texture pixels from the top
        int size = 0;               // the font size it was rendered at
        uint64_t lastUsed = 0;
    };
    // The texture of a run (rendered white, tinted when drawn); null for empty text.
    const Run* Get(const std::string& text, float pixelSize, bool bold, uint64_t frame);
    // Forgets runs not drawn for a while once the cache is large.
    void Prune(uint64_t frame);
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
    std::unordered_map<std::string, Run> runs_;
    // Widths by render size: measuring again would change the face's size, which empties
    // SDL_ttf's glyph cache, and hint every glyph anew, for every text of every frame.
    std::unordered_map<int, std::unordered_map<std::string, int>> widths_;
    size_t widthCount_ = 0;
};

}  // namespace engine
