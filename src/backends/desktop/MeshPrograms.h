#pragma once
#include "backends/desktop/GlProgram.h"
#include "backends/desktop/Shaders.h"
#include "engine/Material.h"

#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <string>

// The mesh program in one variant per look, each built with only its own shading and inputs, so
// that a frame pays for no look it does not draw. Each variant is given the view's uniforms the
// first time it is used in a view, and a material's colours only when the material changes.
class MeshPrograms {
  public:
    struct View {
        glm::mat4 viewProjection;
        float wireWidth;
        Vec3 toLight, cameraPosition;
    };

    bool Build(std::string& error);
    void BeginView(const View& view);
    // Binds the variant of the material's look, holding the view's and the material's uniforms.
    void Use(const Material& material);

  private:
    struct Variant {
        GlProgram program;
        MeshUniforms uniforms;
        uint64_t viewSet = 0;               // the serial of the view it holds
        const Material* material = nullptr; // whose colours it holds
    };
    void SetView(Variant& variant) const;

    std::array<Variant, MeshModes> variants;
    View view{};
    uint64_t viewSerial = 0;
};
