#pragma once
// Reading back what the screens drew, and pressing what they offer.
#include "engine/GameServices.h"
#include "engine/Gui.h"

#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

// Google Test finds PrintTo by the type of its argument, so this one and the one for Color stand
// outside the screentest namespace.
inline void PrintTo(const Rect& r, std::ostream* os) {
    *os << "(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}

inline void PrintTo(const Color& c, std::ostream* os) {
    *os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

namespace screentest {
inline std::shared_ptr<Texture> NamedTexture(const char* name) {
    return std::make_shared<Texture>(Image(2, 2, colors::White), name);
}

// The calls, labels and buttons, that carry this text.
inline std::vector<GuiCall> WithText(const std::vector<GuiCall>& calls, const std::string& text) {
    std::vector<GuiCall> found;
    for (const GuiCall& call : calls)
        if (call.op != GuiCall::Op::Texture && call.text == text)
            found.push_back(call);
    return found;
}

// Matches by pointer, so the caller passes the very texture it gave the screen; a second
// NamedTexture with the same name does not match.
inline std::vector<GuiCall> Drawing(const std::vector<GuiCall>& calls,
                                    const std::shared_ptr<Texture>& texture) {
    std::vector<GuiCall> found;
    for (const GuiCall& call : calls)
        if (call.op == GuiCall::Op::Texture && call.texture == texture)
            found.push_back(call);
    return found;
}

inline std::vector<GuiCall> InRect(const std::vector<GuiCall>& calls, Rect rect) {
    std::vector<GuiCall> found;
    for (const GuiCall& call : calls)
        if (call.rect == rect)
            found.push_back(call);
    return found;
}

// A finger put down at (x, y), bottom-left origin, and lifted 0.05 s later.
inline std::string Tap(double at, float x, float y) {
    std::ostringstream script;
    // Tap(1, 10, 20) gives the lines "1 touch down 10 20" and "1.05 touch up".
    script << at << " touch down " << x << " " << y << "\n" << at + 0.05 << " touch up\n";
    return script.str();
}

// Counts the requests for the leaderboard and drops the callbacks it is given, so sign-ins, loads
// and reports stay unanswered.
class FakeGameServices : public GameServicesClient {
  public:
    int leaderboardsShown = 0;
    void Activate() override {}
    void SignIn(std::function<void(bool)>) override {}
    void LoadOwnScore(const std::string&, std::function<void(const LeaderboardScores&)>) override {}
    void ReportScore(int64_t, const std::string&, std::function<void(bool)>) override {}
    void ShowLeaderboard() override { ++leaderboardsShown; }
};
} // namespace screentest
