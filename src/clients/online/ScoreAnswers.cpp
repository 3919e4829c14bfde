/*
 * Turns the score service's raw answers into values the client can act on. The readers of JSON
 * pass the outcome through ServiceJson first, which sets a failed call or a foreign page apart
 * from the service's own words, and check a field's type before reading it. When a reader gives an
 * error or a reason, Described words it for the log.
 */
#include "clients/online/ScoreAnswers.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace {
using nlohmann::json;

// The body when the answer is the service's JSON object.
std::optional<json> ServiceJson(const HttpOutcome& outcome) {
    if (!outcome.answer || outcome.answer->MediaType() != "application/json")
        return std::nullopt;
    // With false as the last argument, bad JSON gives a discarded value instead of an exception.
    // That is not an object, so the next check rejects it too; the readers rely on this, because
    // value() throws on anything but an object.
    json body = json::parse(outcome.answer->body, nullptr, false);
    if (!body.is_object())
        return std::nullopt;
    return body;
}

std::string ErrorField(const json& body) {
    auto error = body.find("error");
    return error != body.end() && error->is_string() ? error->get<std::string>() : std::string();
}

// How a log line tells what came back.
std::string Described(const HttpOutcome& outcome, const std::optional<json>& body) {
    if (!outcome.answer)
        return "the score service cannot be reached (" + outcome.error + ")";
    std::string status = std::to_string(outcome.answer->status);
    if (!body)
        return "an answer " + status + " that is not the score service's";
    std::string error = ErrorField(*body);
    return "the score service answered " + status + (error.empty() ? "" : ": " + error);
}

// Goes by how the number is written: 12 passes, 12.0 is a floating-point value and does not.
bool IsWhole(const json& value) {
    return value.is_number_integer();
}

// Player ids go into paths and headers: only the service's own form, hex digits.
bool IsPlayerId(const std::string& id) {
    // Lower case only: "3fa9" passes, while "3FA9" and "../x" do not.
    return !id.empty() && id.size() <= 64 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// Visible ASCII only, so a space or a line break fails.
bool IsToken(const std::string& token) {
    return !token.empty() && token.size() <= 256 &&
           std::all_of(token.begin(), token.end(), [](unsigned char c) { return c > ' ' && c < 0x7f; });
}

// The name as the boards show it: with the service's tag that tells players apart, when it gives one.
std::string ShownName(const json& answer) {
    // The caller must have checked that "name" is a string, since it is read here without a test
    // when "shown" is missing.
    auto shown = answer.find("shown");
    return shown != answer.end() && shown->is_string() ? shown->get<std::string>()
                                                       : answer["name"].get<std::string>();
}

std::optional<OnlineEntry> EntryFrom(const json& entry) {
    // A missing field reads as null, which fails the type tests, so missing and mistyped fields
    // are turned down alike.
    if (!entry.is_object() || !IsWhole(entry.value("rank", json())) ||
        !IsWhole(entry.value("score", json())) || !entry.value("player", json()).is_string() ||
        !entry.value("name", json()).is_string())
        return std::nullopt;
    return OnlineEntry{entry["rank"].get<int64_t>(), entry["player"].get<std::string>(), ShownName(entry),
                       entry["score"].get<int64_t>()};
}
} // namespace

// Sorts the answer by what should become of the score. Anything not clearly recognised ends as
// NotNow, which leaves the score in the outbox.
Delivery ReadReportAnswer(const HttpOutcome& outcome, std::string& reason) {
    std::optional<json> body = ServiceJson(outcome);
    reason = Described(outcome, body);
    if (!body)
        return Delivery::NotNow;
    int status = outcome.answer->status;
    // Either value of "duplicate" will do: a score sent again because its first answer was lost
    // has been counted as well.
    if (status == 200 && body->value("duplicate", json()).is_boolean() &&
        IsWhole(body->value("best", json())))
        return Delivery::Counted;
    if (status == 202 && body->value("pending", json()) == true)
        return Delivery::Pending;
    if (status == 200)
        reason = "an answer 200 without the score service's fields";
    // The score itself is what no game reaches: sent again, it would be refused again.
    if (status == 422 && !ErrorField(*body).empty())
        return Delivery::Refused;
    // Another 401 falls through to NotNow, so the stored player is given up for this one error
    // text alone.
    if (status == 401 && ErrorField(*body) == "bad signature")
        return Delivery::UnknownPlayer;
    return Delivery::NotNow;
}

std::optional<OnlinePlayer> ReadSignInAnswer(const HttpOutcome& outcome, std::string& error) {
    std::optional<json> body = ServiceJson(outcome);
    if (body && outcome.answer->status == 201 && body->value("player", json()).is_string() &&
        body->value("token", json()).is_string()) {
        OnlinePlayer player{(*body)["player"].get<std::string>(), (*body)["token"].get<std::string>()};
        // Checked before the player is returned, so a malformed id or token is not stored.
        if (IsPlayerId(player.id) && IsToken(player.token))
            return player;
        error = "the score service's sign-in answer is malformed";
        return std::nullopt;
    }
    error = Described(outcome, body);
    return std::nullopt;
}

std::optional<std::string> ReadRenameAnswer(const HttpOutcome& outcome, std::string& error) {
    std::optional<json> body = ServiceJson(outcome);
    if (body && outcome.answer->status == 200 && body->value("name", json()).is_string())
        return ShownName(*body);
    error = Described(outcome, body);
    return std::nullopt;
}

std::optional<std::optional<OnlineEntry>> ReadEntryAnswer(const HttpOutcome& outcome) {
    std::optional<json> body = ServiceJson(outcome);
    if (!body)
        return std::nullopt;
    // A 404 with the service's own error text means the player has no entry, which is an answer:
    // the outer optional is filled and the inner one empty. A 404 without that text counts as a
    // failure.
    if (outcome.answer->status == 404 && !ErrorField(*body).empty())
        return std::optional<OnlineEntry>();
    std::optional<OnlineEntry> entry = outcome.answer->status == 200 ? EntryFrom(*body) : std::nullopt;
    if (!entry)
        return std::nullopt;
    return entry;
}

std::optional<std::string> ReadReplayAnswer(const HttpOutcome& outcome, std::string& error) {
    if (outcome.answer && outcome.answer->status == 200 &&
        outcome.answer->MediaType() == "application/octet-stream")
        return outcome.answer->body;
    // The replay itself is not JSON; the body is parsed here just to find an error text.
    error = Described(outcome, ServiceJson(outcome));
    return std::nullopt;
}

std::optional<std::vector<OnlineEntry>> ReadTopAnswer(const HttpOutcome& outcome) {
    std::optional<json> body = ServiceJson(outcome);
    if (!body || outcome.answer->status != 200 || !body->value("entries", json()).is_array())
        return std::nullopt;
    std::vector<OnlineEntry> entries;
    for (const json& item : (*body)["entries"]) {
        std::optional<OnlineEntry> entry = EntryFrom(item);
        // One malformed entry fails the whole list, while an empty array gives an empty list and
        // counts as success.
        if (!entry)
            return std::nullopt;
        entries.push_back(*entry);
    }
    return entries;
}
