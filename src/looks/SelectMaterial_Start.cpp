#include "looks/SelectMaterial_Start.h"
#include "engine/Material.h"

#include "clients/Store.h"
#include "engine/Rendering.h"
#include "vocabulary/StoredKeys.h"
#include "vocabulary/VisualMode.h"

#include <array>
#include <optional>

namespace {
struct ModeColors {
    Color color;               // "_Color"
    std::optional<Color> wire; // "_V_WIRE_Color", wireframe modes only
};

// By mode number, as the title showcase shows them.
constexpr std::array<ModeColors, 4> ShowcaseColors{{
    {colors::Grey128, std::nullopt},
    {colors::Grey128, colors::Black},
    {colors::Black, colors::Cyan},
    {colors::Black, colors::Magenta},
}};
} // namespace

void SelectMaterial_Start::OnStart() {
    SelectMaterial_StartFunction();
}

void SelectMaterial_Start::SelectMaterial_StartFunction() {
    SelectedMode = GetStore().GetInt(stored::SelectedMode);
    auto* renderer = Owner().Get<Renderer>();
    auto material = MaterialOfMode({Material0, Material1, Material2, Material3}, SelectedMode);
    if (!renderer || !material)
        return;
    renderer->sharedMaterial = material;
    // The colours go on the shared material itself, so every object wearing it shows them.
    const ModeColors& modeColors = ShowcaseColors[static_cast<size_t>(SelectedMode)];
    renderer->sharedMaterial->SetColor(property::Color, modeColors.color);
    if (modeColors.wire)
        renderer->sharedMaterial->SetColor(property::WireColor, *modeColors.wire);
}

void SelectMaterial_Start::OnPhysicsStep() {
    GetTransform().Rotate({SpinRate * Time().DeltaTime(), 0, 0});
}
