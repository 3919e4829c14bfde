#pragma once
#include "engine/Rendering.h"
#include "screens/ScreenGui.h"
#include "vocabulary/GameWide.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>

// The in-game display (score, gain flashes, steering hint, direction glyphs) and the game-over
// screen with its play-again taps, back and leaderboard buttons and the rewarded-ad prompt.
class GUI_Game : public ScreenGui {
  public:
    std::shared_ptr<Texture> ArrowTexture;               // authored: back to the title
    std::shared_ptr<Texture> RotationArrowNormalLeft;    // authored: steering hints, normal controls
    std::shared_ptr<Texture> RotationArrowNormalRight;   // authored
    std::shared_ptr<Texture> RotationArrowInvertedLeft;  // authored: steering hints, inverted controls
    std::shared_ptr<Texture> RotationArrowInvertedRight; // authored
    std::shared_ptr<Texture> WatchAdButtonTexture;       // authored: the ad prompt's panel
    ::Camera* Camera = nullptr;                          // authored: its background colours the prompt
    float WatchAdTextInset = 0; // authored: the panel's width fraction at each end kept free of text

    // Game-wide, named in the game vocabulary: one value per process, not reset by scene loads.
    static inline Color& FontColor = game::FontColor;
    static inline bool& ShowDirectionArrows = game::ShowDirectionArrows;

    Rect GuiPosition5_2;
    bool AlreadyShowingDirectionArrows = false;
    Rect WatchAdButtonTextureGuiPosition;
    std::string WatchAdString;
    bool StartedWatchAdStringLoop = false;
    bool AlreadyRewarded = false;
    std::string RandomString1;
    std::string RandomString2;

    static constexpr std::array<std::string_view, 5> ThankYouStringArray1{
        "THANKS FOR YOUR SUPPORT!", "MANY THANKS!", "GRATEFUL FOR YOUR SUPPORT!", "THANKS A MILLION!",
        "THANK YOU KINDLY!"};
    static constexpr std::array<std::string_view, 5> ThankYouStringArray2{
        "YOU ARE AMAZING!", "YOU ARE A GEM!", "I LOVE YOU!", "YOU ARE THE BEST!", "YOU ARE GREAT!"};

    void PlayAgain();
    void RewardThePlayer() { AlreadyRewarded = true; }

  private:
    void OnStart() override;
    void OnGui() override;
    void OnFrame() override;
    bool OnMessage(std::string_view name) override;

    void DrawGainFlashes(const ScreenLayout& layout);
    void DrawSteeringHint(const ScreenLayout& layout);
    void DrawDirectionArrows(const ScreenLayout& layout);
    void DrawGameOverScreen(const ScreenLayout& layout);
    void DrawWatchAdPrompt(const ScreenLayout& layout);
    void TakeGameOverTap();
    void AskForTheVideo();

    Sequence ShowDirectionArrowsForThreeSeconds();
    Sequence WatchAdStringLoop();
};
