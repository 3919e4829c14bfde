#pragma once
// GLSL sources of the renderer's programs (GlProgram puts the version line of the GL in use ahead
// of them) and their uniforms' locations.
#include "backends/desktop/Gl.h"
#include "engine/Material.h"

class GlProgram;

// Meshes: lit, emissive, barycentric wireframe, vertex colour, and flat blended colour, one program
// for each (MODE, a MeshMode, defined ahead of the source), drawn instanced: each instance's model
// and normal matrices are vertex attributes 4 to 10.
extern const char* const MeshVertexShader;
extern const char* const MeshFragmentShader;

// Textured, coloured triangles: sprites, particles, trails, GUI rectangles and glyphs.
extern const char* const FlatVertexShader;
extern const char* const FlatFragmentShader;

// The MODE values of the mesh programs.
enum class MeshMode { Lit = 0, Emissive = 1, Wireframe = 2, VertexColor = 3, FlatColor = 4 };
inline constexpr int MeshModes = 5;
MeshMode ModeOf(Shader shader);
// The uColor of a material: a missing "_Color" reads as white, as a fresh material's would.
Color BaseColor(const Material& material);

// Locations in a linked program built from the sources above, looked up once.
struct MeshUniforms {
    MeshUniforms() = default;
    explicit MeshUniforms(const GlProgram& program);
    GLint viewProjection = -1, color = -1, emission = -1, wireColor = -1, wireWidth = -1, toLight = -1,
          cameraPosition = -1;
};
struct FlatUniforms {
    FlatUniforms() = default;
    explicit FlatUniforms(const GlProgram& program);
    GLint matrix = -1, color = -1, coverage = -1, texture = -1;
};
