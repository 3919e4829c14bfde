// Every text of every screen, measured in the GUI font, fits the box it is drawn in, at the
// landscape sizes players use; texts that fit keep their size.
#include "support/TestWorld.h"

#include "clients/Store.h"
#include "craft/ControlScript.h"
#include "rules/ScoringScript.h"
#include "scenes/Scenes.h"
#include "screens/GUI_Game.h"
#include "vocabulary/StoredKeys.h"

#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {
struct Drawn {
    int fontSize;
    float width; // measured
    float box;   // the width of the rectangle it is drawn in
};

// Every text drawn in the scene's states, by text, at one screen size.
class Screens {
  public:
    explicit Screens(ScreenSize size) : world(size) {
        ResetGameWideFields();
        AddScenes(world.Engine(), {});
    }

    void Splash() {
        Load(scene::Splash);
        world.Frames(2);
        Collect();
    }

    void TitleInEveryMode() {
        for (int mode = 0; mode < 4; ++mode) {
            world.GetStore().SetInt(stored::SelectedMode, mode);
            Load(scene::Title);
            world.Frames(2);
            Collect();
        }
    }

    // Play with gain flashes, direction glyphs and the steering hint up, then the game-over screen
    // with every prompt text.
    void GameInEveryState() {
        world.GetStore().SetInt(stored::SelectedMode, 0);
        Load(scene::Game);
        world.Frames(2);
        ScoringScript::Score = ScoringScript::BestScore = 88888; // wide digits
        ControlScript::ShowHowMuchScoreDouble = true;
        GUI_Game::ShowDirectionArrows = true;
        world.Frames(1);
        Collect();
        ControlScript::ShowHowMuchScoreDouble = false;
        ControlScript::ShowHowMuchScoreSingle = true;
        world.Frames(1);
        Collect();

        auto* display = world.Engine().Find("Display")->Get<GUI_Game>();
        display->StartedWatchAdStringLoop = true; // the prompt shows only what is set here
        ScoringScript::ShowGameOverGUI = true;
        std::vector<std::string> prompts{">>> WATCH AD <<<", "TO SUPPORT THIS GAME"};
        for (auto list : {GUI_Game::ThankYouStringArray1, GUI_Game::ThankYouStringArray2})
            prompts.insert(prompts.end(), list.begin(), list.end());
        for (const std::string& prompt : prompts) {
            display->WatchAdString = prompt;
            world.Frames(1);
            Collect();
        }
    }

    std::map<std::string, Drawn> texts;

  private:
    void Load(int scene) {
        world.Engine().LoadScene(scene);
        world.Frames(1);
    }

    void Collect() {
        const Gui& gui = world.Engine().GetGui();
        for (const GuiCall& call : gui.Calls()) {
            if (call.op == GuiCall::Op::Texture || call.text.empty())
                continue;
            std::optional<float> width = gui.TextWidth(call.text, call.fontSize);
            ASSERT_TRUE(width) << "the GUI font is missing";
            texts[call.text] = {call.fontSize, *width, call.rect.width};
        }
    }

    TestWorld world;
};
} // namespace

TEST(ScreenTextFit, EveryTextOfEveryScreenFitsItsBoxAtEveryLandscapeSize) {
    const ScreenSize sizes[] = {{640, 360},   {800, 480},   {1024, 768},  {1280, 720},
                                {1280, 1024}, {1920, 1080}, {2560, 1080}, {3840, 2160}};
    for (ScreenSize size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        Screens screens(size);
        screens.Splash();
        screens.TitleInEveryMode();
        screens.GameInEveryState();
        for (const char* expected : {"KELPIRA", "TAP TO PLAY", "NORMAL MODE", "WIREFRAME MODE 3", "88888",
                                     "BEST 88888", "+1", " <", "GAME OVER", "TAP TO PLAY AGAIN",
                                     ">>> WATCH AD <<<", "GRATEFUL FOR YOUR SUPPORT!", "I LOVE YOU!"})
            EXPECT_TRUE(screens.texts.contains(expected)) << "not drawn: " << expected;
        for (const auto& [text, drawn] : screens.texts) {
            EXPECT_LE(drawn.width, drawn.box) << "\"" << text << "\" at size " << drawn.fontSize;
            EXPECT_GT(drawn.fontSize, 0) << text;
        }
    }
}

TEST(ScreenTextFit, AtTheUsualSizeOnlyTheWideTextsShrinkAndThenByTheLeastThatFits) {
    Screens screens({1280, 720});
    screens.TitleInEveryMode();
    screens.GameInEveryState();
    struct Case {
        const char* text;
        int nominal; // the size of its kind at this height
        bool fits;   // at that size
    };
    const Case cases[] = {
        {"NORMAL MODE", 32, true},
        {"WIREFRAME MODE 1", 32, false},
        {"THANKS FOR YOUR SUPPORT!", 32, false},
        {"GRATEFUL FOR YOUR SUPPORT!", 32, false},
        {"MANY THANKS!", 32, true},
        {">>> WATCH AD <<<", 32, true},
        {"TAP TO PLAY AGAIN", 64, true},
        {"GAME OVER", 96, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(screens.texts.contains(c.text));
        const Drawn& drawn = screens.texts.at(c.text);
        if (c.fits) {
            EXPECT_EQ(drawn.fontSize, c.nominal);
            continue;
        }
        EXPECT_LT(drawn.fontSize, c.nominal);
        EXPECT_LE(drawn.width, drawn.box);
        // One size up would overflow: the text shrinks no more than it must.
        TestWorld measuring;
        float larger = *measuring.Engine().GetGui().TextWidth(c.text, drawn.fontSize + 1);
        EXPECT_GT(larger, drawn.box);
        RecordProperty(c.text, testing::PrintToString(drawn.fontSize));
    }
}
