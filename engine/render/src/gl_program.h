#pragma once
// Builds a GLSL ES 3.0 program from its two stages; a stage that does not compile or a program that does not
// link is logged with the driver's words and gives 0.

#include <GLES3/gl3.h>

#include <string>

// `defines` goes after the version line of both stages; `what` names the program in the log.
GLuint LinkProgram(const char* vertex, const char* fragment, const std::string& defines, const char* what);
