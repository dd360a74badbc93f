#include "engine/render/TextRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace engine {

namespace {
const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr int kMetricSize = 64;
constexpr size_t kCacheSoftLimit = 384;
}  // namespace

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
    regularSize_ = boldSize_ = kMetricSize;
    return true;
}

int TextRenderer::RenderSize(float pixelSize) {
    int s = static_cast<int>(std::lround(pixelSize));
    if (s > 40) s = static_cast<int>(std::lround(pixelSize / 4.0f)) * 4;
    return std::clamp(s, 4, 320);
}

TTF_Font* TextRenderer::Face(bool bold, int size) {
    TTF_Font* f = bold ? bold_ : regular_;
    int& current = bold ? boldSize_ : regularSize_;
    if (f && current != size) {
        TTF_SetFontSize(f, size);
        current = size;
    }
    return f;
}

float TextRenderer::Measure(const std::string& text, float pixelSize) {
    if (text.empty() || pixelSize <= 0) return 0;
    int size = RenderSize(pixelSize);
    auto& known = widths_[size];
    if (auto it = known.find(text); it != known.end())
        return static_cast<float>(it->second) * pixelSize / static_cast<float>(size);
    int w = 0, h = 0;
    TTF_Font* f = Face(false, size);
    if (!f || TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) return 0;
    if (++widthCount_ > kCacheSoftLimit * 16) {
        widths_.clear();
        widthCount_ = 1;
    }
    widths_[size].emplace(text, w);
    return static_cast<float>(w) * pixelSize / static_cast<float>(size);
}

void TextRenderer::Metrics(float& ascent, float& descent, float& lineHeight) {
    TTF_Font* f = Face(false, kMetricSize);
    ascent = static_cast<float>(TTF_FontAscent(f)) / kMetricSize;
    descent = static_cast<float>(-TTF_FontDescent(f)) / kMetricSize;
    lineHeight = static_cast<float>(TTF_FontLineSkip(f)) / kMetricSize;
}

const TextRenderer::Run* TextRenderer::Get(const std::string& text, float pixelSize, bool bold, uint64_t frame) {
    if (text.empty() || pixelSize <= 0) return nullptr;
    int size = RenderSize(pixelSize);
    std::string key = std::to_string(size) + (bold ? "b|" : "r|") + text;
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
    // Only the coverage is kept: one byte a pixel, a quarter of the memory of RGBA.
    std::vector<uint8_t> pixels(static_cast<size_t>(rgba->w) * rgba->h);
    for (int y = 0; y < rgba->h; ++y) {
        const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
        uint8_t* out = &pixels[static_cast<size_t>(y) * rgba->w];
        for (int x = 0; x < rgba->w; ++x) out[x] = row[x * 4 + 3];
    }
    SDL_FreeSurface(rgba);

    gl::GenTextures(1, &run.texture);
    gl::BindTexture(GL_TEXTURE_2D, run.texture);
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_R8, run.width, run.height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels.data());
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return &runs_.emplace(key, run).first->second;
}

void TextRenderer::Prune(uint64_t frame) {
    if (runs_.size() <= kCacheSoftLimit) return;
    for (auto it = runs_.begin(); it != runs_.end();) {
        if (frame - it->second.lastUsed > 120) {
            gl::DeleteTextures(1, &it->second.texture);
            it = runs_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextRenderer::ReleaseGL() {
    for (auto& [k, r] : runs_)
        if (r.texture) gl::DeleteTextures(1, &r.texture);
    runs_.clear();
    widths_.clear();
    widthCount_ = 0;
}

}  // namespace engine
