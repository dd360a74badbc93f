/*
 * Defines the entry-point pointers, null at first, and fills them by name from SDL.
 */
#include "engine/render/GL.h"

#include <SDL.h>

namespace engine::gl {

#define SINKHOLE_GL_DEFINE(type, name) type name = nullptr;
SINKHOLE_GL_FUNCTIONS(SINKHOLE_GL_DEFINE)
#undef SINKHOLE_GL_DEFINE

bool Load(const char** missing) {
#define SINKHOLE_GL_LOAD(type, name)                                            \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));          \
    if (!name) {                                                                \
        if (missing) *missing = "gl" #name;                                     \
        return false;                                                           \
    }
    // Stops at the first name SDL cannot resolve; the pointers after it are not filled, so drawing
    // must wait for a true result.
    SINKHOLE_GL_FUNCTIONS(SINKHOLE_GL_LOAD)
#undef SINKHOLE_GL_LOAD
    return true;
}

}  // namespace engine::gl
