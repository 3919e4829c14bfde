/*
 * Draws the running game's display and the game-over screen in OnGui, and takes the taps and keys
 * that follow a game over in OnFrame. What is drawn depends on flags and values in the game
 * vocabulary, which outlive this object, so OnStart resets the ones it relies on. Two timed
 * sequences work beside the drawing: one hides the direction glyphs again, the other alternates
 * the prompt's text. A flag for each keeps repeated GUI passes from starting it twice. The ad is
 * requested by message, and the reward comes back through OnMessage.
 */
#include "screens/GUI_Game.h"
#include "vocabulary/GameWide.h"
#include "vocabulary/Scenes.h"

#include "engine/Input.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "screens/KeyLines.h"

#include <algorithm>

// The colour and ShowDirectionArrows are process-wide, so a value left by an earlier scene would
// carry over into this game without this reset.
void GUI_Game::OnStart() {
    CreateStyles();
    FontColor = colors::White;
    ShowDirectionArrows = false;
    StartedWatchAdStringLoop = false;
    AlreadyShowingDirectionArrows = false;
    AlreadyRewarded = false;
}

// Returns true only for the one name handled here; the reward changes nothing but AlreadyRewarded,
// which the prompt's text and the taps read later.
bool GUI_Game::OnMessage(std::string_view name) {
    if (name != "RewardThePlayer")
        return false;
    RewardThePlayer();
    return true;
}

void GUI_Game::PlayAgain() {
    Click();
    GetWorld().LoadScene(scene::Game);
}

void GUI_Game::OnGui() {
    ScreenLayout layout = Layout();
    ComputeBands(layout);
    // Half a band lower than a whole-band position: with bands 100 high it runs from 450 to 550.
    GuiPosition5_2 = {0, static_cast<float>(layout.BandHeight() * 4.5), static_cast<float>(layout.Width()),
                      static_cast<float>(layout.BandHeight())};
    DrawGainFlashes(layout);
    DrawSteeringHint(layout);
    DrawDirectionArrows(layout);
    // A score of 0 stays hidden during play but is drawn once the game is over.
    if (game::Score <= 0 && !game::ShowGameOverGUI)
        return;
    DrawText(*MyStyleCenter, GuiPosition1, std::to_string(game::Score), layout.FontSize(fontsize::Large),
             FontColor);
    if (!game::ShowGameOverGUI)
        return;
    DrawGameOverScreen(layout);
}

void GUI_Game::DrawGainFlashes(const ScreenLayout& layout) {
    if (game::ShowGameOverGUI)
        return;
    int size = layout.FontSize(fontsize::Title);
    if (game::ShowHowMuchScoreDouble)
        DrawText(*MyStyleCenter, GuiPosition2, "+2", size, FontColor);
    if (game::ShowHowMuchScoreSingle)
        DrawText(*MyStyleCenter, GuiPosition2, "+1", size, FontColor);
}

void GUI_Game::DrawSteeringHint(const ScreenLayout& layout) {
    if (game::Started)
        return;
    GetGui().SetColor(FontColor);
    int W = layout.Width(), H = layout.Height(), S = layout.Size();
    // The hints are squares at the left and right edges. On a 750 by 1334 screen the side is 200
    // and the top is 667 - 93 = 574, so they sit about halfway down.
    float side = static_cast<float>(S) / 3.75f;
    auto top = static_cast<float>(H / 2 - S / 8);
    Rect left{0, top, side, side};
    Rect right{static_cast<float>(W) - side, top, side, side};
    if (game::InvertedControls == 0) {
        DrawImage(left, RotationArrowNormalLeft);
        DrawImage(right, RotationArrowNormalRight);
    }
    if (game::InvertedControls == 1) {
        DrawImage(left, RotationArrowInvertedLeft);
        DrawImage(right, RotationArrowInvertedRight);
    }
}

void GUI_Game::DrawDirectionArrows(const ScreenLayout& layout) {
    if (!ShowDirectionArrows)
        return;
    // This runs on every GUI pass while the glyphs are up, so the flag lets only the first pass
    // start the timer.
    if (!AlreadyShowingDirectionArrows) {
        AlreadyShowingDirectionArrows = true;
        StartSequence(ShowDirectionArrowsForThreeSeconds());
    }
    // Tested after the timer has started, so the three seconds also run out under the game-over
    // screen, where the glyphs are not drawn.
    if (!ShowDirectionArrows || game::ShowGameOverGUI)
        return;
    int size = layout.FontSize(fontsize::Glyphs);
    // The spaces keep each glyph one space width off the screen edge.
    DrawText(*MyStyleLeft, GuiPosition4, " <", size, FontColor);
    DrawText(*MyStyleRight, GuiPosition4, "> ", size, FontColor);
}

Sequence GUI_Game::ShowDirectionArrowsForThreeSeconds() {
    co_await Wait{3};
    ShowDirectionArrows = false;
    // A life regained and lost again raises the glyphs for another three seconds.
    AlreadyShowingDirectionArrows = false;
}

void GUI_Game::DrawGameOverScreen(const ScreenLayout& layout) {
    int large = layout.FontSize(fontsize::Large);
    DrawText(*MyStyleCenter, GuiPosition2, "BEST " + std::to_string(game::BestScore), large, FontColor);
    DrawText(*MyStyleCenter, GuiPosition4, "GAME OVER", layout.FontSize(fontsize::Title), FontColor);
    // A label only: the per-frame handler takes the taps.
    DrawText(*MyStyleCenter, GuiPosition5_2, "TAP TO PLAY AGAIN", large, FontColor);
    DrawDesktopControlsLine(layout, GuiPosition5_2,
                            KeyLines::For(GetWorld().GetBackend().Bindings()).gameOver, FontColor);

    GetGui().SetColor(FontColor);
    ComputeCornerSquares(layout);
    if (ImageButton(ArrowtextureGuiPosition, ArrowTexture))
        GetWorld().LoadScene(scene::Title);
    if (ImageButton(LeaderboardtextureGuiPosition, LeaderboardTexture))
        ShowLeaderboard();
    DrawWatchAdPrompt(layout);
}

void GUI_Game::DrawWatchAdPrompt(const ScreenLayout& layout) {
    GetGui().SetColor(FontColor);
    float width =
        std::min(static_cast<float>(layout.Size()) / 1.25f, static_cast<float>(layout.PanelWidthLimit()));
    WatchAdButtonTextureGuiPosition = {(static_cast<float>(layout.Width()) - width) * 0.5f,
                                       static_cast<float>(layout.PanelTop()), width,
                                       static_cast<float>(layout.PanelHeight())};
    DrawImage(WatchAdButtonTextureGuiPosition, WatchAdButtonTexture);
    // The loop has no end of its own; a second one would write WatchAdString as well and upset the
    // one-second rhythm.
    if (!StartedWatchAdStringLoop) {
        StartedWatchAdStringLoop = true;
        StartSequence(WatchAdStringLoop());
    }
    // The text is cut out of the panel in the background colour.
    Color background = Camera ? Camera->backgroundColor : colors::Black;
    GetGui().SetColor(background);
    int size = layout.FontSize(fontsize::Small);
    DrawText(*MyStyleCenter,
             TextAreaOver(WatchAdButtonTextureGuiPosition, WatchAdTextInset, GuiPosition7, WatchAdString),
             WatchAdString, size, background);
}

// One phrase from each list is picked before the loop, so the same pair alternates for as long as
// it runs. AlreadyRewarded is read anew at each change, so the thanks replace the prompt at the
// next change, about a second later at most.
Sequence GUI_Game::WatchAdStringLoop() {
    auto pick = [this](const auto& list) {
        return std::string(list[static_cast<size_t>(GetRandom().Range(0, static_cast<int>(list.size())))]);
    };
    RandomString1 = pick(ThankYouStringArray1);
    RandomString2 = pick(ThankYouStringArray2);
    while (true) {
        WatchAdString = AlreadyRewarded ? RandomString1 : ">>> WATCH AD <<<";
        co_await Wait{1};
        WatchAdString = AlreadyRewarded ? RandomString2 : "TO SUPPORT THIS GAME";
        co_await Wait{1};
    }
}

void GUI_Game::OnFrame() {
    if (!game::ShowGameOverGUI)
        return;
    TakeGameOverTap();
    if (ScreenLayout::KeyStartsGame(GetInput()))
        PlayAgain();
}

// Only a lone touch in its first frame counts, so a finger still held down from steering when the
// game ends does not start a new one.
void GUI_Game::TakeGameOverTap() {
    const Input& input = GetInput();
    if (input.TouchCount() != 1 || input.GetTouch(0).phase != TouchPhase::Began)
        return;
    ScreenLayout layout = Layout();
    Vec2 at = input.GetTouch(0).position;
    // Touch heights count from the bottom, so a larger y is higher up. With the strip's top at
    // 200, a tap at y 640 plays again. One at y 120 between the corner squares asks for the video,
    // or plays again once the reward is in; over a corner square it does nothing here.
    float s = layout.StripTop();
    Rect left = layout.BottomLeftSquare();
    float l = left.x + left.width, r = layout.BottomRightSquare().x;
    // Taps in the bottom strip beside the prompt are left to the corner buttons.
    bool onPrompt = l < at.x && at.x < r;
    if (at.y > s)
        PlayAgain();
    else if (onPrompt && AlreadyRewarded)
        PlayAgain();
    else if (onPrompt && at.y < s)
        AskForTheVideo();
}

// Only sends the request to this object's own components; AlreadyRewarded stays as it is until
// RewardThePlayer runs.
void GUI_Game::AskForTheVideo() {
    Click();
    GetWorld().SendMessage(Owner(), "ShowRewardedVideo");
}
