/*
 * Signs in, loads the player's own leaderboard score and raises the stored best when the online
 * score is higher; an equal or lower one leaves the store as it is. OnCreate starts the chain: the
 * sign-in callback calls RequestOwnScore, whose own callback hands the scores to
 * KeepHigherBestScore. The score arrives as formatted text, so ParseScoreText has to turn it into
 * a number before the two can be compared. Without a game services client only the stored best is
 * read.
 */
#include "services/GooglePlayLogin.h"

#include "clients/Store.h"
#include "engine/GameServices.h"
#include "engine/World.h"
#include "vocabulary/Leaderboard.h"
#include "vocabulary/StoredKeys.h"

#include <charconv>
#include <string>

namespace {
bool IsDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Groups of three after a first group of one to three digits.
bool IsWellGrouped(std::string_view digits) {
    size_t comma = digits.find(',');
    // Without a comma, find gives npos, which is above 3, so plain digits are refused here;
    // ParseScoreText accepts them through IsDigits first.
    if (comma == 0 || comma > 3)
        return false;
    // Each step lands on the next comma: in "1,234,567" the index is 1, then 5, then 9, which ends
    // the loop. The size test refuses a short last group such as "1,23", which IsDigits alone
    // would accept.
    for (size_t at = comma; at < digits.size(); at += 4)
        if (digits[at] != ',' || !IsDigits(digits.substr(at + 1, 3)) || digits.substr(at + 1).size() < 3)
            return false;
    return IsDigits(digits.substr(0, comma));
}

std::string EntryText(const LeaderboardEntry& entry) {
    if (entry.userId.empty() && entry.formattedValue.empty())
        return "no entry";
    return "entry of " + entry.userId + ": " + entry.formattedValue;
}

// Returns the stored best once the online one has been weighed against it.
int KeepHigherBestScore(World& world, const LeaderboardScores& scores) {
    Log& log = world.GetLog();
    // Each line names what it gives: read alone in a verbose run, a bare "true" says nothing.
    auto orNone = [](const std::string& text) { return text.empty() ? std::string("(none)") : text; };
    log.Info(std::string("leaderboard: own entry loaded: ") + (scores.valid ? "true" : "false"));
    log.Info("leaderboard: id " + orNone(scores.leaderboardId));
    log.Info("leaderboard: " + EntryText(scores.own));
    log.Info("leaderboard: own player " + orNone(scores.own.userId));
    log.Info("leaderboard: own score " + orNone(scores.own.formattedValue));

    std::optional<int> online = ParseScoreText(scores.own.formattedValue);
    // Read again: a game over may have stored a new best since the sign-in began.
    int stored = world.GetStore().GetInt(stored::BestScore);
    if (!scores.valid || !online || *online <= stored)
        return stored;
    world.GetStore().SetInt(stored::BestScore, *online);
    return *online;
}
} // namespace

std::optional<int> ParseScoreText(std::string_view text) {
    std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
    if (!IsDigits(digits) && !IsWellGrouped(digits))
        return std::nullopt;
    std::string plain;
    if (text.starts_with('-'))
        plain = "-";
    for (char c : digits)
        if (c != ',')
            plain += c;
    int value = 0;
    // A value outside the range of int comes back as an error, so "2,147,483,648" gives nothing,
    // while "-1,234" becomes -1234.
    auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (error != std::errc() || end != plain.data() + plain.size())
        return std::nullopt;
    return value;
}

void GooglePlayLogin::OnCreate() {
    BestScore = GetStore().GetInt(stored::BestScore);
    GameServicesClient* services = GetWorld().GameServices();
    if (!services)
        return;
    services->Activate();
    services->SignIn([&world = GetWorld(), self = ObjectRef(&Owner()), this](bool signedIn) {
        if (signedIn)
            RequestOwnScore(world, self, this);
    });
}

void GooglePlayLogin::LoadBestScore() {
    RequestOwnScore(GetWorld(), &Owner(), this);
}

void GooglePlayLogin::RequestOwnScore(World& world, ObjectRef self, GooglePlayLogin* login) {
    GameServicesClient* services = world.GameServices();
    if (!services)
        return;
    services->LoadOwnScore(leaderboard_high_scores, [&world, self, login](const LeaderboardScores& scores) {
        int stored = KeepHigherBestScore(world, scores);
        // login is a plain pointer that does not keep its object alive, so self has to be checked
        // before it is used.
        if (self)
            login->BestScore = stored;
    });
}
