#pragma once
// GLSL sources of the renderer's two programs, behind the version line of the GL in use (Gl.h).

// Meshes: lit, emissive, barycentric wireframe, vertex colour, and flat blended colour (by uMode).
extern const char* const MeshVertexShader;
extern const char* const MeshFragmentShader;

// Textured, coloured triangles: sprites, particles, trails, GUI rectangles and glyphs.
extern const char* const FlatVertexShader;
extern const char* const FlatFragmentShader;

// uMode values of the mesh program.
enum class MeshMode { Lit = 0, Emissive = 1, Wireframe = 2, VertexColor = 3, FlatColor = 4 };
