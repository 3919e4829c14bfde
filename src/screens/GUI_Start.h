#pragma once
#include "engine/Rendering.h"
#include "screens/ScreenGui.h"

#include <memory>
#include <string>

// The title screen: title, version and credits, the play button, the visual-mode selector, the
// inverted-controls toggle and the leaderboard button. Both choices live in the stored settings.
class GUI_Start : public ScreenGui {
  public:
    std::shared_ptr<Texture> InvertedControls0Texture; // authored: normal controls
    std::shared_ptr<Texture> InvertedControls1Texture; // authored: inverted controls
    std::shared_ptr<Texture> SelectModeButtonTexture1; // authored: modes 0 and 1
    std::shared_ptr<Texture> SelectModeButtonTexture2; // authored: mode 2
    std::shared_ptr<Texture> SelectModeButtonTexture3; // authored: mode 3
    GameObject* MeteoriteStart = nullptr;              // authored: carries a SelectMaterial_Start
    ::Camera* Camera = nullptr;                        // authored: its background follows the mode
    std::string CreditsText;                           // authored: a leading space and one line break
    static constexpr const char* VisitOnlyLine = "NOTHING IS KEPT AFTER THIS VISIT";
    std::shared_ptr<Texture> SelectModeButtonTexture; // authored for a stored mode outside 0 to 3
    Color TextAndIconColor = colors::White;           // authored for a stored mode outside 0 to 3
    float SelectModeTextInset = 0; // authored: the selector's width fraction at each end kept free of text

    int InvertedControls = 0;
    std::shared_ptr<Texture> InvertedControlsTexture;
    int SelectedMode = 0;
    std::string SelectedModeString;
    Rect SelectModeButtonTextureGuiPosition;
    Rect SelectModeButtoneGuiPosition;

  private:
    void OnStart() override;
    void OnGui() override;

    void DrawVersionAndCredits(const ScreenLayout& layout);
    void DrawModeSelector(const ScreenLayout& layout);
    void ShowInvertedControls(int setting);
    // A mode outside 0 to 3 changes nothing.
    void ApplyMode(int mode);
    void CycleMode();
    void ToggleInvertedControls();
    void ReapplyShowcaseMaterial();

    std::string versionAndCredits; // rebuilt each pass in the same buffer
    // Said under the credits on the first title shown while the store keeps nothing past the visit.
    bool sayingVisitOnly = false;
};
