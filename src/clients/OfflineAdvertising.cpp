/*
 * Runs a queue of full-screen cards timed by the game clock. Both forms of Show end in Enqueue
 * once the client is ready, and the front advert moves into current whenever that is empty.
 * OnFrame turns elapsed time and input into a close, which answers the callback and brings up the
 * next advert, while OnOverlayGui draws whatever current holds. Initialize must succeed, and
 * ReadyAfter seconds must pass, before a placement is accepted.
 */
#include "clients/OfflineAdvertising.h"

#include "engine/World.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {
constexpr Color CardColor{0.05f, 0.07f, 0.16f, 1};
constexpr Color AccentColor{1, 0.92156863f, 0.015686275f, 1};
// Slack for frame times that are sums of fractions: ten steps of 0.1 add up to just under 1, which
// would miss a limit of 1 by a whole frame.
constexpr double TimeEpsilon = 1e-9;

bool IsSevenDigits(const std::string& id) {
    // The characters are taken as unsigned char because std::isdigit is undefined for the negative
    // values a plain char can hold.
    return id.size() == 7 &&
           std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isdigit(c); });
}

GuiStyle Style(const char* name, float size, Color color = colors::White,
               TextAlignment alignment = TextAlignment::Center) {
    // The size is cut to a whole number and kept at 10 or more: a shorter side of 240 gives 240 /
    // 32 = 7.5, then 7, then 10.
    return {name, std::max(10, static_cast<int>(size)), color, alignment};
}
} // namespace

OfflineAdvertising::OfflineAdvertising(World& world)
    : world(world), background(std::make_shared<Texture>(Image(1, 1, CardColor), "house card")) {}

std::shared_ptr<OfflineAdvertising> MakeOfflineAdvertising(World& world) {
    auto client = std::make_shared<OfflineAdvertising>(world);
    world.AddClientHooks(client);
    return client;
}

void OfflineAdvertising::Initialize(const std::string& gameId, bool asTest) {
    // Each load of the scene asks again; the first initialisation stands.
    if (initialisedAt)
        return;
    // A refused identifier leaves initialisedAt empty, so IsReady stays false and a later call
    // with a good one can still succeed.
    if (!IsSevenDigits(gameId)) {
        world.GetLog().Error("ads: the game identifier must be seven digits, not \"" + gameId + "\"");
        return;
    }
    initialisedAt = world.GetClock().FrameTime();
    testMode = asTest;
    world.GetLog().Info("ads: initialised for game " + gameId + (testMode ? " in test mode" : ""));
}

bool OfflineAdvertising::IsReady() const {
    // Initialised at 2.0, the client is ready from frame time 2.5. While initialisedAt is empty
    // the left side is false and it is not read.
    return initialisedAt && world.GetClock().FrameTime() + TimeEpsilon >= *initialisedAt + ReadyAfter;
}

void OfflineAdvertising::Show(const std::string& placementId) {
    if (!IsReady()) {
        world.GetLog().Warning("ads: not ready, placement \"" + placementId + "\" is not shown");
        return;
    }
    Enqueue({placementId, false, {}});
}

void OfflineAdvertising::Show(const std::string& placementId,
                              std::function<void(ShowResult)> resultCallback) {
    if (!IsReady()) {
        world.GetLog().Warning("ads: not ready, placement \"" + placementId + "\" is not shown");
        // The failure is answered through RunLater, not from inside Show, and an empty callback is
        // allowed.
        world.RunLater([resultCallback = std::move(resultCallback)] {
            if (resultCallback)
                resultCallback(ShowResult::Failed);
        });
        return;
    }
    // Choosing this overload makes the placement rewarded, even when the callback is empty; Close
    // checks for that before calling.
    Enqueue({placementId, true, std::move(resultCallback)});
}

void OfflineAdvertising::Enqueue(Advert advert) {
    waiting.push_back(std::move(advert));
    ShowNextIfIdle();
}

void OfflineAdvertising::ShowNextIfIdle() {
    // Called after each enqueue and each close, so it must do nothing while an advert is up.
    if (current || waiting.empty())
        return;
    current = std::move(waiting.front());
    waiting.pop_front();
    // Timing starts when the advert comes up, so time spent waiting in the queue does not shorten
    // it.
    shownAt = world.GetClock().FrameTime();
    world.GetLog().Info("ads: showing placement \"" + current->placementId + "\"" +
                        (current->rewarded ? " as a rewarded video" : ""));
}

// Needs an advert in current, which OnFrame has checked before it comes here directly or through
// GoOn.
void OfflineAdvertising::Close(ShowResult result) {
    // Off the screen before the answer is given: the callback may look, or ask for another.
    Advert closing = std::move(*current);
    current.reset();
    if (closing.result)
        closing.result(result);
    // If the callback asked for another placement, Enqueue has already filled current and this
    // call changes nothing.
    ShowNextIfIdle();
}

double OfflineAdvertising::Elapsed() const {
    return world.GetClock().FrameTime() - shownAt + TimeEpsilon;
}

int OfflineAdvertising::SecondsLeft(double duration) const {
    // Rounded up, so a 4 second card reads 4 at first, 3 after one second and 1 at 3.2 seconds.
    // The lower bound keeps a late frame from showing a negative number.
    return std::max(0, static_cast<int>(std::ceil(duration - Elapsed())));
}

// Shared by the drawing and the press test, so both use one rectangle. On a 600 by 1000 screen
// without insets and with a finger side of 120, the width grows from 108 to 120 and x moves from
// 468 to 456, leaving the right edge at 576.
Rect OfflineAdvertising::CloseButton() const {
    ScreenSize screen = world.Screen();
    float w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
    float finger = Gui::FingerSide(screen);
    // Upright it is kept short enough to stay off the title below it, however far down a notch puts it.
    float width = std::max(w * 0.18f, finger), height = std::max(std::min(h * 0.1f, w * 0.14f), finger);
    // Grown leftwards from its right edge.
    return {w * 0.78f - (width - w * 0.18f) - screen.safeArea.right, h * 0.04f + screen.safeArea.top, width,
            height};
}

OfflineAdvertising::Press OfflineAdvertising::PressOnCard() const {
    const Input& input = world.GetInput();
    std::optional<Vec2> lifted = input.LiftedTouch();
    float screenHeight = static_cast<float>(world.Screen().height);
    // Touches count y from the bottom and the rectangle from the top: on a screen 600 high, a
    // touch at 570 is tested at 30.
    bool onCloseButton = lifted && CloseButton().Contains({lifted->x, screenHeight - lifted->y});
    // Tested before going on, because a lift on the button would also satisfy the next condition.
    if (input.BackPressed() || onCloseButton)
        return Press::Close;
    // Return, the pad's A or a click anywhere else mean "go on", as they do on the screen beneath.
    if (input.ConfirmPressed() || lifted)
        return Press::GoOn;
    return Press::None;
}

void OfflineAdvertising::OnFrame() {
    if (!current)
        return;
    Press press = PressOnCard();
    // The countdown is checked before the press, so closing in the very frame it runs out still
    // earns Finished. A press elsewhere does nothing to a video.
    if (current->rewarded) {
        if (Elapsed() >= VideoSeconds)
            Close(ShowResult::Finished);
        else if (press == Press::Close)
            Close(ShowResult::Skipped);
    } else if (press == Press::GoOn) {
        GoOn();
    } else if (press == Press::Close || Elapsed() >= CardSeconds) {
        Close(ShowResult::Finished);
    }
    // Also in the frame that closes it: the closing press is the card's alone, unless handed on.
    world.GetInput().Block();
}

// Rewarded adverts stay queued because their callers still await an answer. The removal has to
// precede Close, which shows the next in line: with a card, a video and a card waiting, two are
// dropped and the video comes up.
void OfflineAdvertising::GoOn() {
    // The player means to play on: the cards waiting behind this one would only stand in the way.
    size_t passedOver = std::erase_if(waiting, [](const Advert& advert) { return !advert.rewarded; });
    if (passedOver > 0)
        world.GetLog().Info("ads: " + std::to_string(passedOver) +
                            " waiting placements passed over, the player went on");
    Close(ShowResult::Finished);
    world.GetInput().HandOnAsConfirm();
}

float OfflineAdvertising::SizeBasis() const {
    return static_cast<float>(world.Screen().ShorterSide());
}

void OfflineAdvertising::DrawCard() {
    Gui& gui = world.GetGui();
    float w = static_cast<float>(world.Screen().width), h = static_cast<float>(world.Screen().height);
    float s = SizeBasis();
    gui.FittedLabel({0, h * 0.36f, w, h * 0.1f}, "Thanks for playing!", Style("ad text", s / 16));
    gui.FittedLabel({0, h * 0.48f, w, h * 0.08f}, "Keep both spheres and chase your best score.",
                    Style("ad text", s / 26));
    gui.FittedLabel({0, h * 0.7f, w, h * 0.06f}, "Closes in " + std::to_string(SecondsLeft(CardSeconds)),
                    Style("ad small", s / 32));
}

void OfflineAdvertising::DrawVideo() {
    Gui& gui = world.GetGui();
    float w = static_cast<float>(world.Screen().width), h = static_cast<float>(world.Screen().height);
    float s = SizeBasis();
    gui.FittedLabel({0, h * 0.32f, w, h * 0.08f}, "Rewarded video", Style("ad text", s / 18));
    gui.FittedLabel({0, h * 0.42f, w, h * 0.2f}, "Reward in " + std::to_string(SecondsLeft(VideoSeconds)),
                    Style("ad countdown", s / 9, AccentColor));
    gui.FittedLabel({0, h * 0.66f, w, h * 0.06f}, "Closing it now skips the reward",
                    Style("ad small", s / 32));
}

void OfflineAdvertising::OnOverlayGui() {
    if (!current)
        return;
    Gui& gui = world.GetGui();
    float w = static_cast<float>(world.Screen().width), h = static_cast<float>(world.Screen().height);
    float s = SizeBasis();
    // The one-pixel texture is stretched over the whole screen and drawn first, so that the texts
    // land on top of it.
    gui.DrawTexture({0, 0, w, h}, background);
    gui.FittedLabel({0, h * 0.14f, w, h * 0.16f}, "KELPIRA", Style("ad title", s / 7, AccentColor));
    if (current->rewarded)
        DrawVideo();
    else
        DrawCard();
    gui.FittedLabel({0, h * 0.88f, w, h * 0.06f}, "A message from the KELPIRA team",
                    Style("ad small", s / 32));
    if (testMode)
        gui.FittedLabel({w * 0.04f, h * 0.04f, w * 0.3f, h * 0.1f}, "Test mode",
                        Style("ad small", s / 32, colors::White, TextAlignment::Left));
    // Drawn as a button for its look; the press is read in OnFrame, before the scene's input.
    Rect close = CloseButton();
    GuiStyle closeStyle = Style("ad button", s / 26);
    // The label may take at most 90% of the button's width, which matters when the button is
    // narrow.
    closeStyle.fontSize = gui.FittedFontSize("Close", closeStyle.fontSize, close.width * 0.9f);
    gui.Button(close, "Close", closeStyle);
}
