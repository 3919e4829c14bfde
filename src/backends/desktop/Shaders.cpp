/*
 * Holds the GLSL text of the mesh and flat programs and the small functions that connect it to
 * materials and linked programs. ModeOf turns a material's shader into the MODE that picks one
 * branch of the mesh source, and BaseColor gives the colour for its uColor. The uniform structs
 * look up by name what the text declares, so a uniform renamed in one place must be renamed in the
 * other. Attribute locations are fixed in the text and must match the vertex arrays that feed it.
 */
#include "backends/desktop/Shaders.h"

#include "backends/desktop/GlProgram.h"

// No variant uses all seven: uToLight is only in MODE 0, uWireWidth only in MODE 2. GL ignores a
// uniform write to location -1, the value the fields start with.
MeshUniforms::MeshUniforms(const GlProgram& program)
    : viewProjection(program.Uniform("uViewProjection")), color(program.Uniform("uColor")),
      emission(program.Uniform("uEmission")), wireColor(program.Uniform("uWireColor")),
      wireWidth(program.Uniform("uWireWidth")), toLight(program.Uniform("uToLight")),
      cameraPosition(program.Uniform("uCameraPosition")) {}

MeshMode ModeOf(Shader shader) {
    switch (shader) {
    // A face turned from the light keeps 0.35 of its colour; one facing it gets 0.35 + 0.65 = 1.
    case Shader::Lit:
        return MeshMode::Lit;
    case Shader::Emissive:
        return MeshMode::Emissive;
    // With uWireWidth 2 the wire is solid up to 1 pixel from an edge, half mixed at 1.5 and gone
    // at 2.
    case Shader::Wireframe:
        return MeshMode::Wireframe;
    // Takes its colour from the vertices alone: uColor has no effect in this mode.
    case Shader::VertexColorOnly:
        return MeshMode::VertexColor;
    // Every other shader is drawn as uColor times the vertex colour. This is the one mode that
    // passes alpha on; the other four write 1.
    default:
        return MeshMode::FlatColor;
    }
}

Color BaseColor(const Material& material) {
    return material.HasColor(property::Color) ? material.GetColor(property::Color) : colors::White;
}

// uTexture has to name unit 0, the one TextureCache binds to. With uCoverage at 1, a red value of
// 0.5 becomes white at alpha 0.5, so a glyph takes its colour from uColor and the vertices.
FlatUniforms::FlatUniforms(const GlProgram& program)
    : matrix(program.Uniform("uMatrix")), color(program.Uniform("uColor")),
      coverage(program.Uniform("uCoverage")), texture(program.Uniform("uTexture")) {}

// One source for every look: MODE (a MeshMode) is defined ahead of it, so each variant computes
// and passes on only what its look uses.
const char* const MeshVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec3 aBarycentric;
// Per instance: where the mesh stands, and the matrix that turns its normals.
layout(location = 4) in mat4 aModel;
layout(location = 8) in mat3 aNormalMatrix;
uniform mat4 uViewProjection;
#if MODE == 0
out vec3 vWorld;
out vec3 vNormal;
#elif MODE == 2
out vec3 vBarycentric;
#elif MODE >= 3
out vec4 vColor;
#endif
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
#if MODE == 0
    vWorld = world.xyz;
    vNormal = aNormalMatrix * aNormal;
#elif MODE == 2
    vBarycentric = aBarycentric;
#elif MODE >= 3
    vColor = aColor;
#endif
    gl_Position = uViewProjection * world;
}
)";

// Lighting is two-sided (the normal is turned toward the viewer) because mesh winding is not fixed.
const char* const MeshFragmentShader = R"(
uniform vec4 uColor;
out vec4 fragColor;
#if MODE == 0
in vec3 vWorld;
in vec3 vNormal;
uniform vec4 uEmission;
uniform vec3 uToLight;
uniform vec3 uCameraPosition;
void main() {
    vec3 n = normalize(vNormal);
    if (dot(n, uCameraPosition - vWorld) < 0.0)
        n = -n;
    float diffuse = max(dot(n, uToLight), 0.0);
    fragColor = vec4(uColor.rgb * (0.35 + 0.65 * diffuse) + uEmission.rgb, 1.0);
}
#elif MODE == 1
uniform vec4 uEmission;
void main() {
    fragColor = vec4(uColor.rgb + uEmission.rgb, 1.0);
}
#elif MODE == 2
in vec3 vBarycentric;
uniform vec4 uWireColor;
uniform float uWireWidth;
void main() {
    // Distance to each edge in pixels: solid wire up to uWireWidth - 1, then a pixel of fade.
    vec3 pixels = vBarycentric / max(fwidth(vBarycentric), vec3(1e-6));
    vec3 edge = smoothstep(vec3(uWireWidth - 1.0), vec3(uWireWidth), pixels);
    float inside = min(min(edge.x, edge.y), edge.z);
    fragColor = vec4(mix(uWireColor.rgb, uColor.rgb, inside), 1.0);
}
#elif MODE == 3
in vec4 vColor;
void main() {
    fragColor = vec4(vColor.rgb, 1.0);
}
#else
in vec4 vColor;
void main() {
    fragColor = uColor * vColor;
}
#endif
)";

// Location 1 is the texture coordinate here but the normal in the mesh source, so the two cannot
// share a vertex layout.
const char* const FlatVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

// Glyph atlases hold coverage in the red channel only (uCoverage = 1).
const char* const FlatFragmentShader = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform int uCoverage;
out vec4 fragColor;
void main() {
    vec4 texel = texture(uTexture, vUv);
    if (uCoverage == 1)
        texel = vec4(1.0, 1.0, 1.0, texel.r);
    fragColor = texel * uColor * vColor;
}
)";
