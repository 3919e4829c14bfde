#pragma once
// The advertising client of this build, offline: each placement is a full-screen house card of the
// game's own, shown one after another. A placement shown with a result callback is a rewarded
// "video": a countdown that answers finished when it runs out and skipped when closed early.
#include "engine/Advertising.h"
#include "engine/Image.h"
#include "engine/Math.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class World;

class OfflineAdvertising : public AdvertisingClient {
  public:
    explicit OfflineAdvertising(World& world);

    void Initialize(const std::string& gameId, bool testMode) override;
    bool IsReady() const override;
    void Show(const std::string& placementId) override;
    void Show(const std::string& placementId, std::function<void(ShowResult)> resultCallback) override;

    // The placement on screen (empty when none) and how many wait behind it.
    std::string Showing() const { return current ? current->placementId : std::string(); }
    size_t Waiting() const { return waiting.size(); }
    // Where the card's close button is, in GUI pixels.
    Rect CloseButton() const;

    // The world's hooks.
    void OnFrame();
    void OnOverlayGui();

    static constexpr double ReadyAfter = 0.5; // seconds of game time after initialisation
    static constexpr double CardSeconds = 4;  // a card closes by itself after this
    static constexpr double VideoSeconds = 5; // the rewarded countdown

  private:
    struct Advert {
        std::string placementId;
        bool rewarded = false;
        std::function<void(ShowResult)> result;
    };

    void Enqueue(Advert advert);
    void ShowNextIfIdle();
    // What a press on the card asks for: Escape or the close button close the card only; Return,
    // the pad's A or a click elsewhere close it and reach the screen beneath as a confirm.
    enum class Press { None, Close, GoOn };
    Press PressOnCard() const;
    void Close(ShowResult result);
    void GoOn();
    double Elapsed() const;
    int SecondsLeft(double duration) const;
    // Texts are sized from the shorter side, so that they fit across a portrait screen too.
    float SizeBasis() const;
    void DrawCard();
    void DrawVideo();

    World& world;
    std::optional<double> initialisedAt;
    bool testMode = false;
    std::deque<Advert> waiting;
    std::optional<Advert> current;
    double shownAt = 0;
    std::shared_ptr<Texture> background;
};

// The client for a world, hooked into its frames and its overlay pass.
std::shared_ptr<OfflineAdvertising> MakeOfflineAdvertising(World& world);
