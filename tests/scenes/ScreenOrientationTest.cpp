// The screens on portrait and landscape screens. In portrait every screen the app shows keeps
// what it draws inside the screen, each text inside its rectangle, and nothing it draws partly
// over another thing of the same layer; in landscape the layout is the height-only one.
#include "support/TestWorld.h"

#include "clients/LeaderboardOverlay.h"
#include "clients/Store.h"
#include "craft/ControlScript.h"
#include "engine/Rendering.h"
#include "rules/ScoringScript.h"
#include "scenes/Game.h"
#include "scenes/Scenes.h"
#include "screens/GUI_Game.h"
#include "screens/GUI_Start.h"
#include "screens/ScreenLayout.h"
#include "screens/SettingsScreen.h"
#include "vocabulary/StoredKeys.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>

namespace {
std::string Describe(const GuiCall& call) {
    std::ostringstream text;
    text << OpName(call.op) << " \"" << (call.texture ? call.texture->Name() : call.text) << "\" at ("
         << call.rect.x << ", " << call.rect.y << ", " << call.rect.width << ", " << call.rect.height << ")";
    return text.str();
}

struct Element {
    Rect box;
    std::string what;
};

bool Inside(Rect inner, Rect outer) {
    const float slack = 0.5f; // float centring may put a text half a pixel off
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack &&
           inner.x + inner.width <= outer.x + outer.width + slack &&
           inner.y + inner.height <= outer.y + outer.height + slack;
}

bool Overlap(Rect a, Rect b) {
    float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > 0.5f && h > 0.5f;
}

// One frame of the app at one screen size, read back from its GUI calls.
class Frame {
  public:
    Frame(std::string name, ScreenSize screen, const Gui& gui)
        : name(std::move(name)), screen(screen), calls(gui.Calls()) {
        for (const GuiCall& call : calls)
            Add(call, gui);
    }

    const std::string& Name() const { return name; }

    // Where the images of this name and the empty buttons were drawn, in the order of drawing.
    std::vector<Rect> Drawn(const std::string& texture) const {
        std::vector<Rect> rects;
        for (const GuiCall& call : calls)
            if (call.op == GuiCall::Op::Texture
                    ? call.texture->Name() == texture
                    : call.op == GuiCall::Op::Button && texture.empty() && call.text.empty())
                rects.push_back(call.rect);
        return rects;
    }

    // Every rectangle and every text inside the screen; every text inside its rectangle's width.
    void ExpectInsideTheScreen() const {
        Rect whole{0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)};
        for (const auto& layer : layers)
            for (const Element& element : layer)
                EXPECT_TRUE(Inside(element.box, whole))
                    << name << ": " << element.what << " leaves the screen";
        for (const std::string& fault : textFaults)
            ADD_FAILURE() << name << ": " << fault;
    }

    // Within a layer, two things may only meet where one lies wholly on the other (a text on its
    // image or button, an image under its larger button).
    void ExpectNoOverlap() const {
        for (const auto& layer : layers)
            for (size_t i = 0; i < layer.size(); ++i)
                for (size_t j = i + 1; j < layer.size(); ++j) {
                    Rect a = layer[i].box, b = layer[j].box;
                    if (Overlap(a, b) && !Inside(a, b) && !Inside(b, a))
                        ADD_FAILURE()
                            << name << ": " << layer[i].what << " and " << layer[j].what << " overlap";
                }
    }

    // Every button at least a finger's reach across and high.
    void ExpectFingerSized(float side) const {
        for (const GuiCall& call : calls) {
            if (call.op == GuiCall::Op::Button) {
                EXPECT_TRUE(call.rect.width >= side - 0.5f && call.rect.height >= side - 0.5f)
                    << name << ": " << Describe(call) << " is smaller than " << side;
            }
        }
    }

    // Every button, and the images of these names, inside the rectangle.
    void ExpectControlsInside(Rect area, const std::vector<std::string>& images) const {
        for (const GuiCall& call : calls) {
            bool control = call.op == GuiCall::Op::Button ||
                           (call.texture &&
                            std::find(images.begin(), images.end(), call.texture->Name()) != images.end());
            if (control) {
                EXPECT_TRUE(Inside(call.rect, area))
                    << name << ": " << Describe(call) << " leaves the safe area";
            }
        }
    }

    static bool IsText(const std::string& what) {
        return what.rfind("label", 0) == 0 ||
               (what.rfind("button \"", 0) == 0 && what.rfind("button \"\"", 0) != 0);
    }

    // No text drawn over the box.
    void ExpectTextsClearOf(Rect box, const std::string& what) const {
        for (const auto& layer : layers)
            for (const Element& element : layer)
                if (IsText(element.what) && Overlap(element.box, box))
                    ADD_FAILURE() << name << ": " << element.what << " over " << what;
    }

    // Every text at least this font size.
    void ExpectLegible(int size) const {
        for (const GuiCall& call : calls) {
            if (call.op != GuiCall::Op::Texture && !call.text.empty()) {
                EXPECT_GE(call.fontSize, size) << name << ": " << Describe(call);
            }
        }
    }

    // Every text drawn, one after another.
    std::string Texts() const {
        std::string all;
        for (const GuiCall& call : calls)
            all += call.text + "\n";
        return all;
    }

    bool Shows(const std::string& text) const {
        for (const auto& layer : layers)
            for (const Element& element : layer)
                if (element.what.find("\"" + text + "\"") != std::string::npos)
                    return true;
        return false;
    }

  private:
    void Add(const GuiCall& call, const Gui& gui) {
        bool wholeScreen = call.op == GuiCall::Op::Texture &&
                           call.rect.width >= static_cast<float>(screen.width) &&
                           call.rect.height >= static_cast<float>(screen.height);
        // A veil or backdrop over everything starts a layer of its own: what lies under it is dimmed.
        if (wholeScreen || layers.empty())
            layers.emplace_back();
        std::string what = Describe(call);
        bool hasText = call.op != GuiCall::Op::Texture && !call.text.empty();
        if (!hasText || call.buttonBox)
            layers.back().push_back({call.rect, what});
        if (hasText)
            AddText(call, gui, what);
    }

    // The text as drawn: its measured width placed by its alignment, its lines centred.
    void AddText(const GuiCall& call, const Gui& gui, const std::string& what) {
        std::optional<float> width = gui.TextWidth(call.text, call.fontSize);
        ASSERT_TRUE(width) << "the GUI font is missing";
        if (*width > call.rect.width + 0.5f)
            textFaults.push_back(what + " at size " + std::to_string(call.fontSize) + " is " +
                                 std::to_string(*width) + " wide");
        float lines = static_cast<float>(1 + std::count(call.text.begin(), call.text.end(), '\n'));
        float height = lines * static_cast<float>(call.fontSize);
        float x = call.rect.x;
        if (call.alignment == TextAlignment::Center)
            x += (call.rect.width - *width) / 2;
        if (call.alignment == TextAlignment::Right)
            x += call.rect.width - *width;
        layers.back().push_back({{x, call.rect.y + (call.rect.height - height) / 2, *width, height}, what});
    }

    std::string name;
    ScreenSize screen;
    std::vector<GuiCall> calls;
    std::vector<std::vector<Element>> layers;
    std::vector<std::string> textFaults;
};

// The whole app, as the game installs it, stepped through every screen it shows.
class App {
  public:
    // A phone's page: steered by touch, and no way for the app to end itself.
    struct Device {
        bool touch = false;
        bool canQuit = true;
    };

    explicit App(ScreenSize size) : App(size, Device{false, true}) {}
    App(ScreenSize size, Device device) : screen(size), world(size) {
        ResetGameWideFields();
        world.Backend().SetTouchFirst(device.touch);
        world.Backend().SetCanQuit(device.canQuit);
        Options options;
        options.touch = device.touch;
        InstallGame(world.Engine(), options);
    }

    void VisitEveryScreen() {
        SplashAndTitle();
        Game();
    }

    std::vector<Frame> frames;

    const Frame& Taken(const std::string& name) const {
        return *std::find_if(frames.begin(), frames.end(),
                             [&](const Frame& frame) { return frame.Name() == name; });
    }

  private:
    // The splash with the photosensitivity notice over it, then the title in every mode with its
    // settings, its quit prompt and a full leaderboard.
    void SplashAndTitle() {
        world.Engine().LoadScene(scene::Splash);
        world.Advance(0.5);
        Take("splash and notice");
        world.Press(KeyCode::Return);
        for (int mode = 3; mode >= 0; --mode) {
            world.GetStore().SetInt(stored::SelectedMode, mode);
            world.Engine().LoadScene(scene::Title);
            world.Advance(0.5);
            Take("title in mode " + std::to_string(mode));
        }
        world.Press(KeyCode::S);
        Take("settings");
        // Each page in turn; a touch screen has no controls page.
        for (int page = 0, pages = world.Backend().TouchFirst() ? 3 : 4; page < pages; ++page) {
            world.Press(KeyCode::Return);
            Take("settings page " + std::to_string(page));
            world.Press(KeyCode::Escape);
            world.Press(KeyCode::Down);
        }
        world.Press(KeyCode::Escape);
        world.Press(KeyCode::Escape);
        Take("quit prompt");
        world.Press(KeyCode::Return); // stay
        TakeWithFullLeaderboard();
    }

    // The first game's still start, play with every display up, the pause, the game over with its
    // advert, every prompt text, the rewarded video and the thanks.
    void Game() {
        world.Press(KeyCode::Return);
        world.Frames(2);
        Take("the still start");
        ScoringScript::Score = 88888; // wide digits
        ControlScript::ShowHowMuchScoreDouble = true;
        GUI_Game::ShowDirectionArrows = true;
        ControlScript::Started = true;
        world.Frames(1);
        Take("play");
        world.Press(KeyCode::Escape);
        Take("pause");
        world.Press(KeyCode::Escape);
        for (double limit = world.Now() + 300; !ScoringScript::ShowGameOverGUI && world.Now() < limit;)
            world.Frames(1);
        ASSERT_TRUE(ScoringScript::ShowGameOverGUI) << "the game did not end";
        world.Advance(1);
        Take("game over and its advert");
        world.Advance(5);
        GameOverPrompts();
        ScreenLayout layout(screen);
        world.Tap({static_cast<float>(screen.width) / 2, static_cast<float>(layout.CornerSide()) / 2});
        world.Advance(1);
        Take("rewarded video");
        world.Advance(6);
        Take("thanks");
    }

    void GameOverPrompts() {
        ScoringScript::Score = ScoringScript::BestScore = 88888;
        auto* display = world.Engine().Find("Display")->Get<GUI_Game>();
        std::vector<std::string> prompts{">>> WATCH AD <<<", "TO SUPPORT THIS GAME"};
        for (auto list : {GUI_Game::ThankYouStringArray1, GUI_Game::ThankYouStringArray2})
            prompts.insert(prompts.end(), list.begin(), list.end());
        for (const std::string& prompt : prompts) {
            display->WatchAdString = prompt; // the prompt's loop sets it again a second later
            world.Frames(1);
            Take("game over saying " + prompt);
        }
    }

    // The engine's own leaderboard, drawn over the title as the services draw it.
    void TakeWithFullLeaderboard() {
        LeaderboardOverlay board(world.Engine());
        std::vector<LeaderboardRow> rows;
        for (int rank = 1; rank <= static_cast<int>(LeaderboardOverlay::RowsShown); ++rank)
            rows.push_back({std::to_string(rank) + ".", "1,888,888", "2026-12-24", {}});
        board.Show(rows, {"You: 88.", "88,888", "2026-12-24", {}}, "");
        world.Frames(1);
        board.OnGui();
        Take("leaderboard");
    }

    void Take(const std::string& name) { frames.emplace_back(name, screen, world.Engine().GetGui()); }

  public:
    // Where a sphere of the title scene shows on the screen, through the title camera: its box.
    Rect ShownBox(Vec3 centre, float radius) {
        world.Engine().LoadScene(scene::Title);
        world.Frames(2);
        const Camera& camera = *world.Engine().Find("Title Camera")->Get<Camera>();
        float aspect = static_cast<float>(screen.width) / static_cast<float>(screen.height);
        float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
        for (Vec3 edge : {Vec3(-radius, 0, 0), Vec3(radius, 0, 0), Vec3(0, -radius, 0), Vec3(0, radius, 0)}) {
            Vec3 at = *camera.ViewportPoint(centre + edge, aspect);
            float x = at.x * static_cast<float>(screen.width),
                  y = (1 - at.y) * static_cast<float>(screen.height);
            left = std::min(left, x), right = std::max(right, x), top = std::min(top, y),
            bottom = std::max(bottom, y);
        }
        return {left, top, right - left, bottom - top};
    }

    ScreenSize screen;
    TestWorld world;
};
} // namespace

TEST(ScreenOrientation, InPortraitEveryScreenFitsAndNothingOverlaps) {
    const ScreenSize sizes[] = {{720, 1280}, {1080, 1920}, {390, 844}, {600, 800}, {960, 1000}};
    for (ScreenSize size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        App app(size);
        app.VisitEveryScreen();
        ASSERT_FALSE(app.frames.empty());
        for (const Frame& frame : app.frames) {
            frame.ExpectInsideTheScreen();
            frame.ExpectNoOverlap();
        }
        // The run reached every screen it says it took.
        auto shown = [&](const std::string& text) {
            return std::any_of(app.frames.begin(), app.frames.end(),
                               [&](const Frame& frame) { return frame.Shows(text); });
        };
        for (const char* text :
             {"PHOTOSENSITIVITY NOTICE", "KELPIRA", "WIREFRAME MODE 3", "SETTINGS",
              "STEER LEFT: LEFT / A / PAD LEFT", "FRAME CAP 60", "MUSIC VOLUME 10", "REDUCE FLASHING OFF",
              "QUIT KELPIRA?", "High scores",
              "STEER: LEFT/RIGHT, A/D, A MOUSE BUTTON HELD ON A SIDE, OR A PAD", "+2", " <", "PAUSED",
              "GAME OVER", "Thanks for playing!", "GRATEFUL FOR YOUR SUPPORT!", "Rewarded video"})
            EXPECT_TRUE(shown(text)) << "never drawn: " << text;
    }
}

TEST(ScreenOrientation, InLandscapeTheScreensKeepTheHeightOnlyPlaces) {
    const ScreenSize sizes[] = {{640, 360}, {800, 800}, {1024, 768}, {1280, 720}, {2560, 1080}};
    for (ScreenSize size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        App app(size);
        app.VisitEveryScreen();
        int W = size.width, H = size.height;
        auto f = [](auto value) { return static_cast<float>(value); };
        Rect left{0, f(H - H / 6), f(H / 6), f(H / 6)}, right{f(W - H / 6), f(H - H / 6), f(H / 6), f(H / 6)};
        Rect modeButton{f(H / 6), f(H - H / 5), f(W - 2 * (H / 6)), f(H / 6)};

        const Frame& title = app.Taken("title in mode 0");
        EXPECT_EQ(title.Drawn("mode selector 1"),
                  (std::vector<Rect>{{f((W - H / 2) / 2), f(6 * (H / 7) + H / 28), f(H / 2), f(H / 14)}}));
        EXPECT_EQ(title.Drawn(""), (std::vector<Rect>{modeButton, left, right}));
        EXPECT_EQ(title.Drawn("gear"),
                  (std::vector<Rect>{{f(W) - f(H / 12) - f(H / 60), f(H / 60), f(H / 12), f(H / 12)}}));

        const Frame& start = app.Taken("the still start");
        float hint = f(H) / 3.75f;
        EXPECT_EQ(start.Drawn("roll clockwise"), (std::vector<Rect>{{0, f(H / 2 - H / 8), hint, hint}}));
        EXPECT_EQ(start.Drawn("roll anticlockwise"),
                  (std::vector<Rect>{{f(W) - hint, f(H / 2 - H / 8), hint, hint}}));
        // Each dot after its ring, a tenth of the dot wider on every side.
        float icon = f(H / 20), margin = f(H / 40), ring = std::max(1.0f, std::round(icon / 10));
        auto ringed = [&](float x) {
            return std::vector<Rect>{{x - ring, margin - ring, icon + 2 * ring, icon + 2 * ring},
                                     {x, margin, icon, icon}};
        };
        std::vector<Rect> dots = ringed(margin), second = ringed(margin + icon * 1.3f);
        dots.insert(dots.end(), second.begin(), second.end());
        EXPECT_EQ(start.Drawn("life"), dots);

        const Frame& over = app.Taken("game over saying >>> WATCH AD <<<");
        float panel = f(H) / 1.25f;
        EXPECT_EQ(over.Drawn("watch ad"),
                  (std::vector<Rect>{{(f(W) - panel) * 0.5f, f(6 * (H / 7) + H / 28), panel, f(H / 14)}}));
        EXPECT_EQ(over.Drawn(""), (std::vector<Rect>{left, right}));
    }
}

namespace {
constexpr App::Device Page{.touch = true, .canQuit = false};

// What a touch screen never names: keys, Escape, a pad, a mouse's click.
bool NamesKeys(const std::string& text) {
    static const std::regex keys(
        R"(\bESC|ESCAPE|\bKEYS?\b|RETURN|\bPAD\b|PAD'S|CLICK|A/D|LEFT/RIGHT|UP/DOWN|, OR S\b|\bS:)",
        std::regex::icase);
    return std::regex_search(text, keys);
}
} // namespace

TEST(TouchScreens, SpeakOfTapsAndTheScreensHalvesAndAPageOffersNoQuit) {
    for (ScreenSize size : {ScreenSize{390, 844}, ScreenSize{844, 390}}) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        App page(size, Page);
        page.VisitEveryScreen();
        std::string all;
        for (const Frame& frame : page.frames) {
            EXPECT_FALSE(NamesKeys(frame.Texts())) << frame.Name() << " names keys:\n" << frame.Texts();
            all += frame.Texts();
        }
        for (const char* line :
             {"HOLD LEFT OR RIGHT HALF TO STEER", "KEEP BOTH SPHERES OFF THE BARS", "TAP TO GO ON",
              "TAP BESIDE THE MENU TO RESUME", "TAP A ROW TO CHANGE IT", "Tap to close"})
            EXPECT_NE(all.find(line), std::string::npos) << "never drawn: " << line;
        EXPECT_EQ(all.find("QUIT"), std::string::npos) << "a page offers to quit";
        EXPECT_FALSE(page.Taken("pause").Shows("QUIT"));
    }
    // The desktop keeps its own lines, QUIT among them.
    App desktop({844, 390});
    desktop.VisitEveryScreen();
    EXPECT_TRUE(NamesKeys(desktop.Taken("pause").Texts()));
    EXPECT_TRUE(desktop.Taken("pause").Shows("QUIT"));
    EXPECT_TRUE(desktop.Taken("quit prompt").Shows("QUIT KELPIRA?"));
}

TEST(TouchScreens, EveryButtonTakesAFingerAndEveryTextIsLegible) {
    // CSS pixels, and a phone's three device pixels to each.
    const ScreenSize sizes[] = {{390, 844, 1, {}, true},
                                {844, 390, 1, {}, true},
                                {1170, 2532, 3, {}, true},
                                {2532, 1170, 3, {}, true}};
    for (ScreenSize size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height << " at " << size.pointScale);
        App page(size, Page);
        page.VisitEveryScreen();
        ScreenLayout layout(size);
        for (const Frame& frame : page.frames) {
            frame.ExpectFingerSized(layout.MinTapSide());
            frame.ExpectLegible(layout.MinTextSize());
            frame.ExpectInsideTheScreen();
            frame.ExpectNoOverlap();
        }
        for (Rect gear : page.Taken("title in mode 0").Drawn("gear"))
            EXPECT_GE(std::min(gear.width, gear.height), layout.MinTapSide());
    }
}

TEST(TouchScreens, ControlsAndLivesStayInsideTheSafeArea) {
    // A notch and a home bar upright, the notch at a side held sideways; CSS pixels and three to each.
    const ScreenSize sizes[] = {{390, 844, 1, {0, 47, 0, 34}, true},
                                {844, 390, 1, {47, 0, 47, 21}, true},
                                {1170, 2532, 3, {0, 141, 0, 102}, true},
                                {2532, 1170, 3, {141, 0, 141, 63}, true}};
    for (ScreenSize size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height << " at " << size.pointScale);
        App page(size, Page);
        page.VisitEveryScreen();
        const ScreenInsets& safe = size.safeArea;
        Rect inside{safe.left, safe.top, static_cast<float>(size.width) - safe.left - safe.right,
                    static_cast<float>(size.height) - safe.top - safe.bottom};
        for (const Frame& frame : page.frames) {
            frame.ExpectControlsInside(inside, {"gear", "life"});
            frame.ExpectInsideTheScreen();
            frame.ExpectNoOverlap();
        }
        EXPECT_EQ(page.Taken("play").Drawn("life").size(), 4u) << "two dots, each on its ring";
    }
}

TEST(TouchScreens, TheTitlesTextsStayClearOfTheRockAndItsRingUprightAndSideways) {
    for (ScreenSize size :
         {ScreenSize{390, 844, 1, {}, true}, ScreenSize{720, 1280}, ScreenSize{1170, 2532, 3, {}, true},
          ScreenSize{844, 390, 1, {}, true}, ScreenSize{1280, 720}, ScreenSize{2532, 1170, 3, {}, true}}) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        App app(size, Page);
        app.world.GetStore().SetLastsForTheVisitOnly(true); // its line under the credits too
        app.VisitEveryScreen();
        std::string credits = app.Taken("title in mode 3").Texts();
        std::replace(credits.begin(), credits.end(), '\n', ' '); // a narrow screen breaks the line
        EXPECT_NE(credits.find(GUI_Start::VisitOnlyLine), std::string::npos);
        // The showcase rock (radius 4.5 at the origin) and the streak ring (radius 20, 40 ahead).
        Rect rock = app.ShownBox({0, 0, 0}, 4.5f), ring = app.ShownBox({0, 0, 40}, 20);
        for (int mode = 0; mode < 4; ++mode) {
            const Frame& title = app.Taken("title in mode " + std::to_string(mode));
            title.ExpectTextsClearOf(rock, "the rock");
            title.ExpectTextsClearOf(ring, "the ring");
            title.ExpectNoOverlap();
            title.ExpectInsideTheScreen();
        }
    }
}
