#pragma once
#include "platform/Color.h"

#include "platform/desktop/Gl.h"
#include <glm/glm.hpp>

#include <map>
#include <string>

// A linked vertex + fragment shader pair with its uniform locations looked up once.
class GlProgram {
  public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // False, with the compiler's message in error, when the sources do not build.
    bool Build(const char* vertexSource, const char* fragmentSource, std::string& error);
    void Use() const { glUseProgram(program); }

    void Set(const char* name, int value);
    void Set(const char* name, float value);
    void Set(const char* name, const glm::vec3& value);
    void Set(const char* name, Color value);
    void Set(const char* name, const glm::mat3& value);
    void Set(const char* name, const glm::mat4& value);

  private:
    GLint Location(const char* name);

    GLuint program = 0;
    std::map<std::string, GLint> locations;
};
