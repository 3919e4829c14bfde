#pragma once
// The GL functions of the renderer: OpenGL 3.3 core through libepoxy on the desktop, OpenGL ES 3.0
// (WebGL 2) in the browser. The renderer keeps to what both have, and this header says where
// they differ.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
// The first line of every shader: GLSL ES 3.00 needs a default float precision.
#define KELPIRA_GLSL_PRELUDE "#version 300 es\nprecision highp float;\n"
#else
#include <epoxy/gl.h>
#define KELPIRA_GLSL_PRELUDE "#version 330 core\n"
#endif

// Outlined triangles for the debug wireframe; WebGL has no polygon mode, so there they stay filled.
inline void SetPolygonOutline(bool outline) {
#ifdef __EMSCRIPTEN__
    (void)outline;
#else
    glPolygonMode(GL_FRONT_AND_BACK, outline ? GL_LINE : GL_FILL);
#endif
}
