/*
 * Builds one shader program per look and avoids sending uniforms twice. BeginView starts a new
 * view by raising a serial; Use binds the material's variant and sends the view or the colours
 * only if that variant holds older ones.
 */
#include "backends/desktop/MeshPrograms.h"

namespace {
// A missing wire colour reads as white, as a fresh material's would.
Color WireColor(const Material& material) {
    return material.HasColor(property::WireColor) ? material.GetColor(property::WireColor) : colors::White;
}
} // namespace

bool MeshPrograms::Build(std::string& error) {
    for (int mode = 0; mode < MeshModes; ++mode) {
        Variant& variant = variants[static_cast<size_t>(mode)];
        // The loop index becomes the shader's MODE and the variant's place in the array, where Use
        // finds it through ModeOf.
        if (!variant.program.Build(MeshVertexShader, MeshFragmentShader, error,
                                   "#define MODE " + std::to_string(mode) + "\n"))
            return false;
        variant.uniforms = MeshUniforms(variant.program);
    }
    return true;
}

void MeshPrograms::BeginView(const View& next) {
    view = next;
    // Variants start at serial 0, so after the first BeginView each of them counts as out of date.
    ++viewSerial;
}

void MeshPrograms::Use(const Material& material) {
    Variant& variant = variants[static_cast<size_t>(ModeOf(material.GetShader()))];
    variant.program.Use();
    if (variant.viewSet != viewSerial) {
        SetView(variant);
        variant.material = nullptr; // materials may have changed since the last view
    }
    // Materials are compared by address, so a colour changed between two uses in a row within one
    // view is not sent.
    if (variant.material == &material)
        return;
    variant.material = &material;
    GlProgram::Set(variant.uniforms.color, BaseColor(material));
    GlProgram::Set(variant.uniforms.emission, material.GetColor(property::EmissionColor));
    GlProgram::Set(variant.uniforms.wireColor, WireColor(material));
}

void MeshPrograms::SetView(Variant& variant) const {
    variant.viewSet = viewSerial;
    GlProgram::Set(variant.uniforms.viewProjection, view.viewProjection);
    GlProgram::Set(variant.uniforms.wireWidth, view.wireWidth);
    GlProgram::Set(variant.uniforms.toLight, view.toLight);
    GlProgram::Set(variant.uniforms.cameraPosition, view.cameraPosition);
}
