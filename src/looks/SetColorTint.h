#pragma once
#include "engine/Behaviour.h"
#include "engine/Material.h"
#include "engine/Rendering.h"
#include "looks/LegibleMixes.h"

#include <functional>
#include <memory>
#include <vector>

// Keeps materials in the colours of the current colour set, so that what they colour stands out
// against the background behind it: the main colour on one material, the trail colour on another,
// and on others their wires in the colour they were made with. A colour that would melt into the
// background is moved toward black or white, by no more than it takes to stand out. While the
// background pulses from black to white, where any colour that followed it would pass through the
// greys that nothing stands out from, the main and trail colours stay as they are and their rims
// take the opposite luminance: at every phase one of the two stands out.
class SetColorTint : public Behaviour {
  public:
    std::shared_ptr<Material> mainColored;              // authored: takes the set's main colour
    std::shared_ptr<Material> trailColored;             // authored: takes the set's trail colour
    std::shared_ptr<Material> mainRim, trailRim;        // authored: their rims' (Rim)
    std::function<bool()> backgroundPulses;             // authored: the rules' say (set 4's pulse)
    std::vector<std::shared_ptr<Material>> wireColored; // authored: "_V_WIRE_Color" kept in sight
    ::Camera* backdrop = nullptr; // authored: the camera whose background they are seen against

    // The contrast ratio that lets a shape be made out against what lies behind it.
    static constexpr float MinContrast = LegibleMixes::MinContrast;
    // The colour itself where it contrasts enough with the background; else the nearest mix of it
    // with black or white that does.
    static Color Legible(Color wanted, Color background);
    // Black or white, whichever stands out more from the colour.
    static Color Opposite(Color color);

  private:
    void OnStart() override;
    void OnAfterFrame() override;
    Color Shown(Color wanted, LegibleMixes& mixes) const;
    void Paint(Material* fill, Material* rim, Color wanted, LegibleMixes& mixes, bool pulsing) const;

    std::vector<Color> madeWireColors; // of wireColored, as the materials came
    LegibleMixes mainMixes, trailMixes;
    std::vector<LegibleMixes> wireMixes;
};
