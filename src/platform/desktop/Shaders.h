#pragma once
// GLSL 3.30 core sources of the backend's two programs.

// Meshes: lit, emissive, barycentric wireframe, vertex colour, and flat blended colour (by uMode).
extern const char* const MeshVertexShader;
extern const char* const MeshFragmentShader;

// Textured, coloured triangles: sprites, particles, trails, GUI rectangles and glyphs.
extern const char* const FlatVertexShader;
extern const char* const FlatFragmentShader;

// uMode values of the mesh program.
enum class MeshMode { Lit = 0, Emissive = 1, Wireframe = 2, VertexColor = 3, FlatColor = 4 };
