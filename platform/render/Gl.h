// The OpenGL 3.3 core declarations, for the renderer's and the window's sources only (never
// include this from a header other code sees). The functions come from the system's GL dispatch
// library, which forwards to whichever context is current (SDL's or EGL's).
#pragma once
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
