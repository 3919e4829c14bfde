#pragma once
// Stand-ins for the service clients, and what the scene beneath an overlay sees of the input.
#include "engine/Advertising.h"
#include "engine/Behaviour.h"
#include "engine/GameServices.h"
#include "engine/Input.h"
#include "support/TestWorld.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Answers only when a test tells it to.
class FakeGameServices : public GameServicesClient {
  public:
    void Activate() override { activated = true; }
    void SignIn(std::function<void(bool)> done) override { signInDone = std::move(done); }
    void LoadOwnScore(const std::string& leaderboardId,
                      std::function<void(const LeaderboardScores&)> done) override {
        loadedLeaderboards.push_back(leaderboardId);
        loadDone = std::move(done);
    }
    void ReportScore(int64_t score, const std::string& leaderboardId,
                     std::function<void(bool)> done) override {
        reports.push_back({score, leaderboardId});
        reportDone = std::move(done);
    }
    void ShowLeaderboard() override {}

    struct Report {
        int64_t score;
        std::string leaderboardId;
    };
    bool activated = false;
    std::function<void(bool)> signInDone;
    std::vector<std::string> loadedLeaderboards;
    std::function<void(const LeaderboardScores&)> loadDone;
    std::vector<Report> reports;
    std::function<void(bool)> reportDone;
};

// Ready as the test scripts it, one answer per question; records what it was asked to show.
class FakeAdvertising : public AdvertisingClient {
  public:
    void Initialize(const std::string& id, bool test) override {
        gameId = id;
        testMode = test;
        ++initializations;
    }
    bool IsReady() const override {
        ++readyQuestions;
        if (readyAnswers.empty())
            return alwaysReady;
        bool answer = readyAnswers.front();
        readyAnswers.pop_front();
        return answer;
    }
    void Show(const std::string& placementId) override { shown.push_back(placementId); }
    void Show(const std::string& placementId, std::function<void(ShowResult)> resultCallback) override {
        shownWithResult.push_back(placementId);
        result = std::move(resultCallback);
    }

    std::string gameId;
    bool testMode = false;
    int initializations = 0;
    bool alwaysReady = true;
    mutable std::deque<bool> readyAnswers;
    mutable int readyQuestions = 0;
    std::vector<std::string> shown;
    std::vector<std::string> shownWithResult;
    std::function<void(ShowResult)> result;
};

// A behaviour of the scene beneath: counts the frames in which it saw a key or a touch.
class InputProbe : public Behaviour {
  public:
    int framesWithKey = 0;
    int framesWithTouch = 0;
    int framesWithConfirm = 0;

  private:
    void OnFrame() override {
        Input& input = GetInput();
        framesWithKey += input.GetKeyDown(KeyCode::Escape) || input.GetKeyDown(KeyCode::Space) ||
                         input.GetAxisRaw("Horizontal") != 0;
        framesWithTouch += input.TouchCount() > 0;
        framesWithConfirm += input.ConfirmPressed();
    }
};

// Events given during the next frame, as a backend would give them.
inline void InNextFrame(TestWorld& world, std::function<void(Input&)> events) {
    auto pending = std::make_shared<std::function<void(Input&)>>(std::move(events));
    world.Engine().AddInputFeed([pending](World&, Input& input) {
        if (*pending)
            std::exchange(*pending, nullptr)(input);
    });
}

inline void PressKey(TestWorld& world, KeyCode key) {
    InNextFrame(world, [key](Input& input) {
        input.KeyDown(key);
        input.KeyUp(key);
    });
    world.Frames(1);
}

// Down in one frame, lifted in the next; the point in GUI pixels (top-left origin).
inline void Tap(TestWorld& world, Vec2 guiPoint) {
    float y = static_cast<float>(world.Engine().Screen().height) - guiPoint.y;
    InNextFrame(world, [x = guiPoint.x, y](Input& input) { input.TouchDown(0, {x, y}); });
    world.Frames(1);
    InNextFrame(world, [](Input& input) { input.TouchUp(0); });
    world.Frames(1);
}

// The log lines written since a mark (the size of the log then).
inline std::vector<LogLine> LinesSince(TestWorld& world, size_t mark) {
    const auto& all = world.GetLog().All();
    return {all.begin() + static_cast<std::ptrdiff_t>(mark), all.end()};
}
