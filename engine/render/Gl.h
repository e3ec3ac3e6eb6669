#pragma once
// The OpenGL the renderer draws with: OpenGL 3.3 core through epoxy on the desktop, OpenGL ES 3.0
// (WebGL 2) in the browser. The shaders are written once and take their first lines from here.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
// the extensions' names after the core's types
#include <GLES3/gl2ext.h>
#else
#include <epoxy/gl.h>
#endif

#include <cstring>
#include <string>

namespace engine::render {

#ifdef __EMSCRIPTEN__
inline constexpr bool kGlEs = true;
#else
inline constexpr bool kGlEs = false;
#endif

// The lines a shader starts with: its version and, in ES, the precisions it has no default for
// (floats in a fragment shader, shadow samplers everywhere).
inline std::string GlslHeader() {
    if (!kGlEs) return "#version 330 core\n";
    return "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n"
           "precision highp sampler2DShadow;\n";
}

// The same before a shader's text.
inline std::string GlslSource(const char* body) {
    return GlslHeader() + body;
}

// Whether the context offers an extension, by its GL_ name (in a browser, one enabled at start).
inline bool HasGlExtension(const char* name) {
#ifdef __EMSCRIPTEN__
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i)
        if (const auto* e = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i)));
            e && std::strcmp(e, name) == 0)
            return true;
    return false;
#else
    return epoxy_has_gl_extension(name);
#endif
}

}  // namespace engine::render
