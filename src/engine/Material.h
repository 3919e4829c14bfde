#pragma once
#include "engine/Color.h"
#include "engine/Image.h"
#include "engine/Interned.h"
#include "engine/Math.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

enum class Shader {
    Lit,             // solid, lit by the scene's light; "_Color", "_EmissionColor" adds on top
    Emissive,        // unlit "_EmissionColor" over "_Color"
    Wireframe,       // faces in "_Color", wires in "_V_WIRE_Color"
    VertexColorOnly, // the mesh's vertex colours, unlit
    Sprite,          // main texture times "_Color", alpha blended
    Particle,        // additive main texture times "_Color"
    Trail,           // main texture tiled along the ribbon times "_Color", alpha blended
};

// The colour properties the renderers read, interned once.
namespace property {
inline const Interned Color{"_Color"};
inline const Interned EmissionColor{"_EmissionColor"};
inline const Interned WireColor{"_V_WIRE_Color"};
} // namespace property

// Shared by every renderer that uses it: a colour set here shows on all of them.
class Material {
  public:
    explicit Material(Shader shader, std::string name = {}) : shader(shader), name(std::move(name)) {}

    Shader GetShader() const { return shader; }
    const std::string& Name() const { return name; }

    // By the interned property names above.
    Color GetColor(Interned property) const;
    void SetColor(Interned property, Color color);
    bool HasColor(Interned property) const { return Slot(property) != nullptr; }

    std::shared_ptr<Texture> mainTexture;
    Vec2 mainTextureScale{1, 1};
    // Opaque meshes only. A cover hides what is inside it, except meshes that show through it: those
    // are drawn again wherever a cover is the nearest thing in view, so they show through the cover
    // and still hide behind anything else in front of them.
    bool cover = false;
    bool showsThroughCover = false;

  private:
    Shader shader;
    std::string name;
    const Color* Slot(Interned property) const;

    std::vector<std::pair<Interned, Color>> colors; // a handful each: a scan beats a map
};
