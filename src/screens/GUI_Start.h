#pragma once
#include "engine/Rendering.h"
#include "engine/UtcDate.h"
#include "screens/ScreenGui.h"

#include <memory>
#include <optional>
#include <string>

// The title screen: title, version and credits, the play button, the visual-mode selector, the
// inverted-controls toggle and the leaderboard button. Both choices live in the stored settings.
class GUI_Start : public ScreenGui {
  public:
    std::shared_ptr<Texture> InvertedControls0Texture;  // authored: normal controls
    std::shared_ptr<Texture> InvertedControls1Texture;  // authored: inverted controls
    std::shared_ptr<Texture> SelectModeButtonTexture1;  // authored: modes 0 and 1
    std::shared_ptr<Texture> SelectModeButtonTexture2;  // authored: mode 2
    std::shared_ptr<Texture> SelectModeButtonTexture3;  // authored: mode 3
    GameObject* MeteoriteStart = nullptr;               // authored: carries a SelectMaterial_Start
    ::Camera* Camera = nullptr;                         // authored: its background follows the mode
    std::string CreditsText;                            // authored: a leading space and one line break
    std::shared_ptr<Texture> SelectModeButtonTexture;   // authored for a stored mode outside 0 to 3
    std::shared_ptr<Texture> DailyCourseButtonTexture1; // authored: the daily course's, as the selector's
    std::shared_ptr<Texture> DailyCourseButtonTexture2;
    std::shared_ptr<Texture> DailyCourseButtonTexture3;
    std::shared_ptr<Texture> DailyCourseButtonTexture; // authored for a stored mode outside 0 to 3
    Color TextAndIconColor = colors::White;            // authored for a stored mode outside 0 to 3
    static constexpr const char* VisitOnlyLine = "NOTHING IS KEPT AFTER THIS VISIT";
    float SelectModeTextInset = 0; // authored: the selector's width fraction at each end kept free of text

    int InvertedControls = 0;
    std::shared_ptr<Texture> InvertedControlsTexture;
    int SelectedMode = 0;
    std::string SelectedModeString;
    Rect SelectModeButtonTextureGuiPosition;
    Rect SelectModeButtoneGuiPosition;
    // The daily course's button, under the version line: the day's course instead of the endless game.
    Rect DailyCourseGuiPosition;

    static inline const std::string DailyCourseText = "DAILY COURSE";

  private:
    void OnStart() override;
    void OnGui() override;

    void DrawVersionAndCredits(const ScreenLayout& layout);
    void DrawModeSelector(const ScreenLayout& layout);
    // True when it was pressed.
    bool DrawDailyCourseButton(const ScreenLayout& layout);
    // A touch that begins on the daily course's button is its own, not the endless game's.
    bool TouchBeganOnDailyCourse() const;
    // The game scene for the endless game (no day) or for the day's course.
    void StartCourse(std::optional<UtcDate> day);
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
