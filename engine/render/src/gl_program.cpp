/*
 * Compiles the two stages under one shared head, links them and returns the program's name,
 * deleting its GL objects again on each failure path. It needs a current GL context.
 */
#include "gl_program.h"

#include "engine/core/log.h"

namespace {

GLuint compile(GLenum type, const std::string& source, const char* what) {
    GLuint s = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Debug::LogError(std::string("renderer: the ") + what + " shader does not compile: " + log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

GLuint LinkProgram(const char* vertex, const char* fragment, const std::string& defines, const char* what) {
    // GLSL wants the version line first, so the stage texts must not carry one of their own.
    const std::string head = "#version 300 es\n" + defines;
    const GLuint vs = compile(GL_VERTEX_SHADER, head + vertex, what);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, head + fragment, what);
    // Both stages have been compiled by now, so one run logs the errors of both; deleting shader 0
    // is ignored.
    if (!vs || !fs) {
        glDeleteShader(vs);
        glDeleteShader(fs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // An attached shader is only marked here and lives on until the program goes.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        Debug::LogError(std::string("renderer: the ") + what + " program does not link: " + log);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}
