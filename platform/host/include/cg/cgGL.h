// The display's texture objects and their binding to effect samplers. A texture object is a
// number handed out by cgfxGLCreateTexture; the display draws nothing with it.
#pragma once

#include <cg/cg.h>

#include <string>

using GLuint = unsigned int;

// A new texture object of the image file's name (0 is never handed out).
GLuint cgfxGLCreateTexture(const char* image_file);
void cgfxGLDeleteTexture(GLuint texture);
CGbool cgfxGLIsTexture(GLuint texture);

// Binds the texture object to a sampler (or texture) parameter; 0 unbinds. An object that does not
// exist sets CG_INVALID_VALUE_ERROR and changes nothing.
void cgGLSetTextureParameter(CGparameter parameter, GLuint texture);
GLuint cgGLGetTextureParameter(CGparameter parameter);

// What cgSetSamplerState last applied to the texture object: the sampler's state assignments as
// "State=Value" lines in description order, "" when none was applied.
std::string cgfxGLAskAppliedSamplerStates(GLuint texture);
