#pragma once
#include "engine/Color.h"

#include "backends/desktop/Gl.h"
#include <glm/glm.hpp>

#include <string>

// A linked vertex + fragment shader pair. Whoever draws with it looks its uniforms' locations up
// once, after the link, and sets uniforms by location.
class GlProgram {
  public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // False, with the compiler's message in error, when the sources do not build. Both sources
    // follow the GL's version line and then the defines ("#define NAME VALUE" lines).
    bool Build(const char* vertexSource, const char* fragmentSource, std::string& error,
               const std::string& defines = {});
    void Use() const { glUseProgram(program); }
    // -1 for a uniform the program does not use; setting it then does nothing.
    GLint Uniform(const char* name) const { return glGetUniformLocation(program, name); }

    // Uniforms of the program in use.
    static void Set(GLint location, int value);
    static void Set(GLint location, float value);
    static void Set(GLint location, const glm::vec3& value);
    static void Set(GLint location, Color value);
    static void Set(GLint location, const glm::mat4& value);

  private:
    GLuint program = 0;
};
