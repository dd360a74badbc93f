/*
 * Declares one function pointer for each OpenGL call the renderer makes, all generated from a
 * single macro list. The list is expanded here into extern declarations, and in the source file
 * into the definitions and the lookups, so the three cannot drift apart. Load must succeed with a
 * GL context current before anything in this namespace is called, because the pointers are null
 * until then.
 */
#pragma once
// The OpenGL 3.3 core entry points the renderer uses, loaded through SDL at run time (no
// link-time dependency on a GL version). Call as gl::Clear(...), constants as GL_*.
#include <GL/glcorearb.h>

// Each entry gives the pointer type and the name without its "gl" prefix. X(PFNGLCLEARPROC, Clear)
// becomes the declaration extern PFNGLCLEARPROC Clear, a definition set to nullptr, and a lookup
// of "glClear". To use another GL function, add it here and nowhere else; the name must match the
// real one exactly after the prefix, since the lookup string is built from it. Entries stand side
// by side without separators, so a macro passed as X has to bring its own semicolon or block.
#define SINKHOLE_GL_FUNCTIONS(X)                                                                         \
    X(PFNGLCLEARPROC, Clear) X(PFNGLCLEARCOLORPROC, ClearColor) X(PFNGLVIEWPORTPROC, Viewport)         \
    X(PFNGLSCISSORPROC, Scissor) X(PFNGLENABLEPROC, Enable) X(PFNGLDISABLEPROC, Disable)               \
    X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate) X(PFNGLDEPTHMASKPROC, DepthMask)                  \
    X(PFNGLDEPTHFUNCPROC, DepthFunc) X(PFNGLCULLFACEPROC, CullFace) X(PFNGLFRONTFACEPROC, FrontFace)   \
    X(PFNGLPOLYGONOFFSETPROC, PolygonOffset) X(PFNGLGETERRORPROC, GetError)                            \
    X(PFNGLGETSTRINGPROC, GetString) X(PFNGLREADPIXELSPROC, ReadPixels)                                \
    X(PFNGLPIXELSTOREIPROC, PixelStorei) X(PFNGLFINISHPROC, Finish)                                    \
    X(PFNGLGENBUFFERSPROC, GenBuffers) X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                        \
    X(PFNGLBINDBUFFERPROC, BindBuffer) X(PFNGLBUFFERDATAPROC, BufferData)                              \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays) X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)    \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                                                       \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)                                       \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                                               \
    X(PFNGLCREATESHADERPROC, CreateShader) X(PFNGLSHADERSOURCEPROC, ShaderSource)                      \
    X(PFNGLCOMPILESHADERPROC, CompileShader) X(PFNGLGETSHADERIVPROC, GetShaderiv)                      \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog) X(PFNGLCREATEPROGRAMPROC, CreateProgram)            \
    X(PFNGLATTACHSHADERPROC, AttachShader) X(PFNGLLINKPROGRAMPROC, LinkProgram)                        \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv) X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)            \
    X(PFNGLDELETESHADERPROC, DeleteShader) X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                    \
    X(PFNGLUSEPROGRAMPROC, UseProgram) X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)              \
    X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation) X(PFNGLUNIFORM1IPROC, Uniform1i)                \
    X(PFNGLUNIFORM1FPROC, Uniform1f) X(PFNGLUNIFORM2FPROC, Uniform2f) X(PFNGLUNIFORM3FPROC, Uniform3f) \
    X(PFNGLUNIFORM4FPROC, Uniform4f) X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)                    \
    X(PFNGLUNIFORMMATRIX3FVPROC, UniformMatrix3fv) X(PFNGLGENTEXTURESPROC, GenTextures)                \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures) X(PFNGLBINDTEXTUREPROC, BindTexture)                    \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D) X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D)                        \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri)                                                           \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture) X(PFNGLDRAWARRAYSPROC, DrawArrays)                        \
    X(PFNGLDRAWELEMENTSPROC, DrawElements) X(PFNGLDRAWELEMENTSINSTANCEDPROC, DrawElementsInstanced)     \
    X(PFNGLVERTEXATTRIBDIVISORPROC, VertexAttribDivisor)

namespace engine::gl {

// Only declares the pointers, so the header can be included in many places; the storage is defined
// once, in the source file.
#define SINKHOLE_GL_DECLARE(type, name) extern type name;
SINKHOLE_GL_FUNCTIONS(SINKHOLE_GL_DECLARE)
#undef SINKHOLE_GL_DECLARE

// Loads every entry point from the current context; false (and the missing name in
// `missing`) when one is absent.
bool Load(const char** missing);

}  // namespace engine::gl
