/*
 * Holds the GLSL of the mesh and flat programs and the lookups of their uniforms. In the mesh
 * program the vertex stage places an instance in the world and passes position, normal, colour and
 * barycentric weights on; uMode then picks the one fragment branch that runs. The lit branch
 * scales the colour by 0.35 to 1.0, which holds only while uToLight has unit length. The flat
 * program multiplies texel, uniform colour and vertex colour, so white in one leaves the others
 * unchanged.
 */
#include "platform/desktop/Shaders.h"

#include "platform/desktop/GlProgram.h"

// These names must match the uniform declarations in the mesh shaders below letter for letter;
// rename both sides together.
MeshUniforms::MeshUniforms(const GlProgram& program)
    : viewProjection(program.Uniform("uViewProjection")), mode(program.Uniform("uMode")),
      color(program.Uniform("uColor")), emission(program.Uniform("uEmission")),
      wireColor(program.Uniform("uWireColor")), wireWidth(program.Uniform("uWireWidth")),
      toLight(program.Uniform("uToLight")), cameraPosition(program.Uniform("uCameraPosition")) {}

// uTexture is a sampler, so the value set through it is a texture unit's number, not a texture's
// id.
FlatUniforms::FlatUniforms(const GlProgram& program)
    : matrix(program.Uniform("uMatrix")), color(program.Uniform("uColor")),
      coverage(program.Uniform("uCoverage")), texture(program.Uniform("uTexture")) {}

// A matrix attribute takes one location per column: aModel fills 4 to 7 and aNormalMatrix 8 to 10,
// so a further attribute can start at 11 at the earliest. The normal leaves here unnormalized,
// since interpolation would shorten it again anyway; the lit branch normalizes it per pixel.
const char* const MeshVertexShader = KELPIRA_GLSL_PRELUDE R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec3 aBarycentric;
// Per instance: where the mesh stands, and the matrix that turns its normals.
layout(location = 4) in mat4 aModel;
layout(location = 8) in mat3 aNormalMatrix;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec3 vBarycentric;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = aNormalMatrix * aNormal;
    vColor = aColor;
    vBarycentric = aBarycentric;
    gl_Position = uViewProjection * world;
}
)";

// Lighting is two-sided (the normal is turned toward the viewer) because mesh winding is not fixed.
const char* const MeshFragmentShader = KELPIRA_GLSL_PRELUDE R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec3 vBarycentric;
uniform int uMode;
uniform vec4 uColor;
uniform vec4 uEmission;
uniform vec4 uWireColor;
uniform float uWireWidth;
uniform vec3 uToLight;
uniform vec3 uCameraPosition;
out vec4 fragColor;
void main() {
    if (uMode == 0) {
        vec3 n = normalize(vNormal);
        if (dot(n, uCameraPosition - vWorld) < 0.0)
            n = -n;
        float diffuse = max(dot(n, uToLight), 0.0);
        fragColor = vec4(uColor.rgb * (0.35 + 0.65 * diffuse) + uEmission.rgb, 1.0);
    } else if (uMode == 1) {
        fragColor = vec4(uColor.rgb + uEmission.rgb, 1.0);
    } else if (uMode == 2) {
        // Distance to each edge in pixels: solid wire up to uWireWidth - 1, then a pixel of fade.
        vec3 pixels = vBarycentric / max(fwidth(vBarycentric), vec3(1e-6));
        vec3 edge = smoothstep(vec3(uWireWidth - 1.0), vec3(uWireWidth), pixels);
        float inside = min(min(edge.x, edge.y), edge.z);
        fragColor = vec4(mix(uWireColor.rgb, uColor.rgb, inside), 1.0);
    } else if (uMode == 3) {
        fragColor = vec4(vColor.rgb, 1.0);
    } else {
        fragColor = uColor * vColor;
    }
}
)";

// No model matrix here: positions must already be in the space that uMatrix takes to clip space.
const char* const FlatVertexShader = KELPIRA_GLSL_PRELUDE R"(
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
const char* const FlatFragmentShader = KELPIRA_GLSL_PRELUDE R"(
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
