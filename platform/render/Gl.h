// The OpenGL declarations, for the renderer's and the window's sources only (never include this
// from a header other code sees): OpenGL 3.3 core on a desktop, where the functions come from the
// system's GL dispatch library, which forwards to whichever context is current (SDL's or EGL's,
// desktop GL or GL ES); OpenGL ES 3.0 where that is all there is (WebGL 2 in a browser). The
// renderer keeps to what both have, and its shaders are written once for both (GlPrograms.h).
#pragma once
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#if defined(__EMSCRIPTEN__) || defined(__ANDROID__)
#include <GLES3/gl3.h>
#define SALON_GL_ES_ONLY 1
#else
#include <GL/glcorearb.h>
#endif
