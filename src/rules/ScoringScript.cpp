/*
 * Runs a game from its white opening to the game-over screen. StartGame resets the game-wide
 * values; from then on OnFrame paints the current colours, climbs the level ladder, animates, and
 * looks for the loss of the last life. ChangeColors, a sequence started at the opening and at each
 * rung, picks its colours by ColorSet, so ColorSet must be set before it starts. It writes them to
 * fields, and ApplyColors copies those onto the materials and the camera in its next pass.
 */
#include "rules/ScoringScript.h"
#include "craft/CraftPaint.h"
#include "engine/Material.h"
#include "vocabulary/GameWide.h"
#include "vocabulary/Leaderboard.h"

#include "clients/Store.h"
#include "engine/GameServices.h"
#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/World.h"
#include "vocabulary/DailyCourse.h"
#include "vocabulary/StoredKeys.h"

#include <algorithm>

using namespace colors;

namespace {
// One rung: with clearedAtLeast waypoints cleared and ColorSet at setBefore, ColorSet moves to
// setAfter and both player and follower fly at speed.
struct LevelUp {
    int clearedAtLeast;
    int setBefore;
    int setAfter;
    float speed;
};

// Each step needs the set of the one before, so every step happens once and in order.
constexpr LevelUp LevelLadder[] = {
    {10, 1, 2, 55}, {20, 2, 3, 60}, {30, 3, 4, 65},  {40, 4, 5, 70},
    {50, 5, 6, 75}, {75, 6, 7, 80}, {100, 7, 8, 85},
};

// A null material is skipped, so the scene may leave material fields unset.
void Paint(const std::shared_ptr<Material>& material, Interned property, Color color) {
    if (material)
        material->SetColor(property, color);
}

// Paints the shared material, so the colour reaches everything else that uses it; this is how the
// prefab tints the meteorites already spawned.
void PaintShared(const Renderer* renderer, Interned property, Color color) {
    if (renderer)
        Paint(renderer->sharedMaterial, property, color);
}
} // namespace

void ScoringScript::OnStart() {
    StartSequence(StartGame());
}

Sequence ScoringScript::StartGame() {
    // Both settings are read before ChangeColors starts, because it branches on the mode and times
    // its blinks by ReduceFlashing.
    SelectedMode = GetStore().GetInt(stored::SelectedMode);
    ReduceFlashing = GetStore().GetInt(stored::ReduceFlashing) == 1;
    Score = 0;
    ClearedWaypoints = 0;
    Life = 2;
    GameOver = false;
    ShowGameOverGUI = false;
    CanChangeBackgroundColor = false;
    ColorSet = 1;
    StartSequence(ChangeColors());
    // The game opens on a white screen with nothing drawn over it.
    if (Camera) {
        Camera->backgroundColor = White;
        // An empty mask draws no objects, which leaves the bare background colour on screen.
        Camera->cullingMask = 0;
    }
    co_await Wait{0.2};
    if (Camera)
        Camera->cullingMask = 1;
    // Until now ApplyColors has left the camera alone; otherwise it would have replaced the white
    // with the set's background on the next frame.
    CanChangeBackgroundColor = true;
}

// ApplyColors must come before AnimateColors: set 4 keeps Black in BackgroundColor, and painting
// that last would cover the pulse.
void ScoringScript::OnFrame() {
    ApplyColors();
    ClimbLevelLadder();
    AnimateColors();
    CheckForGameOver();
}

void ScoringScript::ApplyColors() {
    for (const auto* material : {&MaterialFollower, &MaterialFollowerWireframe1, &MaterialFollowerWireframe2,
                                 &MaterialFollowerWireframe3})
        Paint(*material, property::Color, FollowerColor);
    Paint(MaterialMeteoriteSpawned, property::EmissionColor, MeteoritesColor);
    for (const auto* material : {&MaterialMeteoriteSpawnedWireframe1, &MaterialMeteoriteSpawnedWireframe2,
                                 &MaterialMeteoriteSpawnedWireframe3})
        Paint(*material, property::Color, MeteoritesColor);
    PaintShared(Follower, property::Color, FollowerColor);
    PaintShared(FollowerParticles, property::Color, FollowerParticlesColor);
    PaintShared(Trail, property::Color, TrailColor);
    if (CanChangeBackgroundColor && Camera)
        ShowBackground();
    game::FontColor = FollowerColor;
    ArrowSpriteColor = TrailColor;
    PaintShared(MeteoriteSpawnedPrefab, property::EmissionColor, MeteoritesColor);
}

// Uses Camera unchecked, so call it only with a camera set, as ApplyColors does.
void ScoringScript::ShowBackground() {
    if (!ReduceFlashing) {
        Camera->backgroundColor = BackgroundColor;
        return;
    }
    // The largest change per channel this frame: at 0.03 s it is 0.03 / 0.3 = 0.1, so black to
    // white takes ten frames. The clamp makes a channel land on its target without overshooting.
    float step = Time().DeltaTime() / BackgroundFadeSeconds;
    Color& shown = Camera->backgroundColor;
    for (float Color::*channel : {&Color::r, &Color::g, &Color::b, &Color::a})
        shown.*channel += std::clamp(BackgroundColor.*channel - shown.*channel, -step, step);
}

// Several rungs can be climbed in one call: with 20 cleared in set 1, the first rung gives set 2
// and the second set 3 at speed 60, then the third ends the loop. That early return relies on the
// table rising by clearedAtLeast.
void ScoringScript::ClimbLevelLadder() {
    int cleared = ClearedWaypoints;
    for (const LevelUp& step : LevelLadder) {
        if (cleared < step.clearedAtLeast)
            return;
        if (ColorSet != step.setBefore)
            continue;
        ColorSet = step.setAfter;
        StartSequence(ChangeColors());
        game::PlayerSpeed = step.speed;
        game::FollowerSpeed = step.speed;
        cleared = ClearedWaypoints;
    }
}

void ScoringScript::AnimateColors() {
    if (SelectedMode != 0 && SelectedMode != 1)
        return;
    // Rises from 0 to 1 and falls back once a second; with reduced flashing once in four.
    float half = ReduceFlashing ? 2.0f : 0.5f;
    // Dividing by half brings the range to 0 to 1: at 0.75 s with half 0.5, PingPong gives 0.25
    // and t is 0.5.
    float t = PingPong(Time().Time(), half) / half;
    if (ColorSet == 4 && Camera)
        Camera->backgroundColor = Lerp(Black, White, t);
    if (ColorSet == 8)
        MeteoritesColor = Lerp(Green, Cyan, t);
}

void ScoringScript::CheckForGameOver() {
    if (Life <= 0 && !GameOver) {
        // Set before the sequence starts, so later frames with Life still at 0 don't start it
        // again. It also ends the blinking of sets 6 and 7.
        GameOver = true;
        StartSequence(GameOverFunction());
    }
}

Sequence ScoringScript::GameOverFunction() {
    game::PlayerSpeed = 0;
    if (BackgroundMusic)
        BackgroundMusic->Stop();
    if (CenterMeteorite)
        CenterMeteorite->SetActive(false);
    if (auto* animation = CameraGameObject ? CameraGameObject->Get<Animation>() : nullptr)
        animation->Play("CameraGameOverAnim");
    KeepBestScore();
    SubmitScores();
    // The scene stays visible for this long, so the camera animation can be seen before the
    // drawing stops and the game-over GUI appears.
    co_await Wait{1.5};
    if (Camera)
        Camera->cullingMask = 0;
    ShowGameOverGUI = true;
    GetWorld().SendMessage(Owner(), "ShowAd");
}

void ScoringScript::KeepBestScore() {
    // A daily game never touches the all-time best.
    if (game::DailyCourseDay) {
        KeepDailyBest(*game::DailyCourseDay);
        return;
    }
    BestScore = GetStore().GetInt(stored::BestScore);
    if (Score > BestScore) {
        GetStore().SetInt(stored::BestScore, Score);
        BestScore = Score;
    }
}

// Each day's course has a best of its own: a best of another day reads as none.
void ScoringScript::KeepDailyBest(const UtcDate& day) {
    Store& store = GetStore();
    auto days = static_cast<int>(day.Days());
    bool sameDay = store.GetInt(stored::DailyBestDay) == days;
    BestScore = sameDay ? store.GetInt(stored::DailyBestScore) : 0;
    // The first game of a day is stored whatever its score, even 0, which moves the record to that
    // day. With 40 kept from another day, a score of 12 becomes the best; with 40 kept from the
    // same day, nothing is written.
    if (!sameDay || Score > BestScore) {
        BestScore = std::max(BestScore, Score);
        store.SetInt(stored::DailyBestScore, BestScore);
        store.SetInt(stored::DailyBestDay, days);
    }
}

void ScoringScript::SubmitScores() {
    auto* services = GetWorld().GameServices();
    if (!services)
        return;
    // The answer may come after this scene is gone: it touches only the world's log.
    Log& log = GetLog();
    // A daily game reports to that day's own board, not to the general one.
    std::string board = game::DailyCourseDay ? DailyLeaderboardId(*game::DailyCourseDay)
                                             : std::string(leaderboard_high_scores);
    services->ReportScore(Score, board, [&log](bool reported) {
        log.Info(reported ? "Reported score successfully" : "Failed to report score");
    });
}

// Modes 0 and 1 go through the sets; modes 2 and 3 write one palette and finish without waiting. A
// blink is two phases, so it takes 0.2 s, or 1 s with reduced flashing.
Sequence ScoringScript::ChangeColors() {
    if (SelectedMode == 0 || SelectedMode == 1) {
        if (ColorSet == 1) {
            ResetCraftLook();
            WriteColors(White, White, Black, Red, Red);
        }
        if (ColorSet == 2)
            WriteColors(Black, Black, Red, White, Grey);
        if (ColorSet == 3)
            WriteColors(Yellow, Yellow, Cyan, Black, DarkSetMeteorites());
        if (ColorSet == 4) {
            WriteColors(White, White, Black, Black, Black);
            if (Camera)
                Camera->clearMode = ClearMode::SolidColor;
        }
        if (ColorSet == 5)
            WriteSet5Phase(Red);
        // Set 5 keeps blinking after game over.
        while (ColorSet == 5) {
            WriteSet5Phase(Red);
            co_await Wait{Phase()};
            WriteSet5Phase(Yellow);
            co_await Wait{Phase()};
        }
        if (ColorSet == 6)
            WriteColors(Yellow, Magenta, Magenta, Green, Green);
        while (ColorSet == 6 && !GameOver) {
            WriteSet6Phase(Green, Yellow);
            co_await Wait{Phase()};
            WriteSet6Phase(Yellow, Green);
            co_await Wait{Phase()};
        }
        // The loop can stop with either phase showing, so the colours are settled here for the
        // game-over view.
        if (ColorSet == 6 && GameOver) {
            FollowerColor = Magenta;
            TrailColor = Green;
            BackgroundColor = Yellow;
            MeteoritesColor = Green;
        }
        if (ColorSet == 7)
            WriteColors(Red, Green, Green, Blue, Red);
        while (ColorSet == 7 && !GameOver) {
            WriteSet7Phase(Red);
            co_await Wait{Phase()};
            WriteSet7Phase(Blue);
            co_await Wait{Phase()};
        }
        if (ColorSet == 7 && GameOver)
            FollowerColor = Red;
        if (ColorSet == 8)
            WriteColors(Magenta, White, White, Black, Green);
    }
    // The two later wireframe modes look the same in every set.
    if (SelectedMode == 2) {
        ResetCraftLook();
        WriteColors(Red, White, White, Black, Black);
    }
    if (SelectedMode == 3) {
        ResetCraftLook();
        WriteColors(Green, White, White, Black, Black);
    }
}

// In modes 0 and 1 this runs only for set 1; in modes 2 and 3 it runs with every ChangeColors, so
// also at each level-up.
void ScoringScript::ResetCraftLook() {
    PaintCraftAtRest({MaterialMeteoritePlayer, MaterialMeteoritePlayerWireframe1,
                      MaterialMeteoritePlayerWireframe2, MaterialMeteoritePlayerWireframe3},
                     SelectedMode);
}

void ScoringScript::WriteColors(Color follower, Color particles, Color trail, Color background,
                                Color meteorites) {
    FollowerColor = follower;
    FollowerParticlesColor = particles;
    TrailColor = trail;
    BackgroundColor = background;
    MeteoritesColor = meteorites;
}

void ScoringScript::WriteSet5Phase(Color blink) {
    WriteColors(blink, blink, White, Black, DarkSetMeteorites());
}

// Leaves FollowerParticlesColor as the set's opening WriteColors left it, Magenta.
void ScoringScript::WriteSet6Phase(Color follower, Color background) {
    FollowerColor = follower;
    TrailColor = Magenta;
    BackgroundColor = background;
    MeteoritesColor = Yellow;
}

// Background and meteorites aren't written here, so they keep the Blue and Red of the set's
// opening WriteColors.
void ScoringScript::WriteSet7Phase(Color follower) {
    FollowerColor = follower;
    TrailColor = Green;
}

// Sets 3 and 5 show grey meteorites in the first wireframe mode, black otherwise.
Color ScoringScript::DarkSetMeteorites() const {
    return SelectedMode == 1 ? Grey : Black;
}
