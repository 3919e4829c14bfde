/*
 * Compiles two shader stages, links them into a program and sets uniforms. Build passes both
 * sources through Compile, which puts the version line and the defines in front, and takes the
 * driver's message from InfoLog on failure. Set writes to the program in use, so Use comes first.
 */
#include "backends/desktop/GlProgram.h"

#include <glm/gtc/type_ptr.hpp>

#include <vector>

namespace {
std::string InfoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    isProgram ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length)
              : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // The length counts the closing zero and is 0 when there is no log; one zeroed char then still
    // makes a valid empty string.
    std::vector<char> text(static_cast<size_t>(std::max(length, 1)));
    isProgram ? glGetProgramInfoLog(object, length, nullptr, text.data())
              : glGetShaderInfoLog(object, length, nullptr, text.data());
    return std::string(text.data());
}

GLuint Compile(GLenum stage, const char* source, const std::string& defines, std::string& error) {
    GLuint shader = glCreateShader(stage);
    // GLSL wants the version line before anything else, so the defines cannot lead.
    const char* parts[] = {KELPIRA_GLSL_PRELUDE, defines.c_str(), source};
    glShaderSource(shader, 3, parts, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok)
        return shader;
    error = "shader does not compile: " + InfoLog(shader, false);
    glDeleteShader(shader);
    return 0;
}
} // namespace

GlProgram::~GlProgram() {
    if (program)
        glDeleteProgram(program);
}

bool GlProgram::Build(const char* vertexSource, const char* fragmentSource, std::string& error,
                      const std::string& defines) {
    GLuint vertex = Compile(GL_VERTEX_SHADER, vertexSource, defines, error);
    GLuint fragment = vertex ? Compile(GL_FRAGMENT_SHADER, fragmentSource, defines, error) : 0;
    if (!fragment) {
        // GL ignores a delete of 0, so this serves a failure in either stage.
        glDeleteShader(vertex);
        return false;
    }
    program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // Attached shaders are only marked for deletion here and live as long as the program needs
    // them.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    // A program that fails to link is kept until the destructor deletes it.
    if (!ok)
        error = "shader does not link: " + InfoLog(program, true);
    return ok;
}

void GlProgram::Set(GLint location, int value) {
    glUniform1i(location, value);
}
void GlProgram::Set(GLint location, float value) {
    glUniform1f(location, value);
}
void GlProgram::Set(GLint location, const glm::vec3& value) {
    glUniform3fv(location, 1, glm::value_ptr(value));
}
void GlProgram::Set(GLint location, Color value) {
    glUniform4f(location, value.r, value.g, value.b, value.a);
}
void GlProgram::Set(GLint location, const glm::mat4& value) {
    // glm stores matrices by column, as GL expects, so nothing is transposed.
    glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(value));
}
