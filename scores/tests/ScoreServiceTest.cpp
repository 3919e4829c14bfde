/*
 * Checks the score service over HTTP against a real Redis server, and calls its name, ceiling and
 * catalogue code directly where no server is needed. In the HTTP tests a player signs in, gets an
 * id and a token, and signs its reports with that token; the board is then read back as JSON. Time
 * is service.clock, used both to sign requests and to place scores in days, so a test crosses
 * midnight or a rate window by changing that number. Where a test needs a bad or unusual
 * signature, it passes its own token, time or nonce, or builds the headers by hand.
 */
#include "PlayerName.h"
#include "ScoreCeiling.h"
#include "ServiceHarness.h"
#include "clients/online/ScoreProtocol.h"

#include <chrono>
#include <gtest/gtest.h>

namespace {
using nlohmann::json;
using score_protocol::RandomHex;
// The default board of the harness's service, which keeps all-time, week and day scores. Several
// requests below spell this id out in their paths, so a change here must be made there too.
constexpr const char* Board = "CgkI8KelpiraHighSc";

// The tag as the boards should show it: the first TagLength characters of the player's id in
// capitals, so "4f2a9c0e11d3" gives "4F2A".
std::string UpperTag(const std::string& player) {
    std::string tag = player.substr(0, TagLength);
    // The cast to unsigned char is needed because toupper is undefined for the negative values a
    // plain char can hold.
    for (char& c : tag)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return tag;
}

// GoogleTest builds a new fixture for each test, so each starts with empty boards and its own rate
// counters. The order of the members matters: the service needs the port of a running Redis, and
// the client the port of a running service; they are destroyed in the reverse order.
class ScoreServiceTest : public testing::Test {
  protected:
    RedisServer redis;
    // Requests may be 300 seconds off the service's clock. The two rates, 1000 reports a minute
    // for a player and 100000 requests for an address, are high enough that these tests don't meet
    // them.
    InProcessService service{redis.Port(), GuardSettings{300, 1000, 100000}};
    TestClient client{service.Port()};

    // Gives the HTTP status, or 0 when no answer came. The default hour of play allows 2 + 3.4 *
    // 3600 = 12242 points, so a test that passes no seconds is not stopped by the ceiling. The
    // default key is drawn anew at each call, which makes each call a separate report and not a
    // resend.
    int Report(const TestPlayer& player, int64_t score, double seconds = 3600,
               std::string key = RandomHex(16)) {
        auto result = client.Report(player, Board, score, seconds, key, service.clock);
        return result ? result->status : 0;
    }
    // The span goes into the query as it is, so a caller can add parameters after it, as in
    // "all&top=2&start=4".
    json BoardOf(const std::string& span = "all") {
        return client.Get(std::string("/v1/boards/") + Board + "?span=" + span);
    }
    // Pass a status to see a refusal: a player with no score in the span is answered 404.
    json EntryOf(const TestPlayer& player, int* status = nullptr, const std::string& span = "all") {
        return client.Get(std::string("/v1/boards/") + Board + "/players/" + player.id + "?span=" + span,
                          status);
    }
};
} // namespace

// Some literals are split in the middle of a word because a \x escape takes in as many hex digits
// as follow it: in "\x8b" "d" the d would otherwise become part of the escape. Removed characters
// leave nothing in their place, so "Love\nlace" closes up to "Lovelace", and a name with nothing
// left becomes "Player".
TEST(PlayerName, IsCleanedOfHiddenCharactersBadBytesAndSpacesComposedAndHeldToTwentyCharacters) {
    struct Case {
        std::string given, kept;
    } cases[] = {
        {"Ada", "Ada"},
        {"  Ada\tLove\nlace\x1b[31m  ", "AdaLovelace[31m"},
        {"Zo\xc3\xab\xc2\x85!", "Zo\xc3\xab!"}, // U+0085, a control, goes; U+00EB stays
        {"a\xff\xc3(b\xe2\x82", "a(b"},         // broken sequences go
        {"\xc0\xaf", "Player"},                 // an overlong '/' is not text
        {"Ann\xe2\x80\xaegnaL", "AnngnaL"},     // U+202E right-to-left override
        {"A\xe2\x80\x8b"
         "d\xef\xbb\xbf"
         "a\xe2\x80\xa8"
         "m",
         "Adam"}, // U+200B, U+FEFF, U+2028
        {"\xe2\x81\xa6"
         "Bo\xe2\x81\xa9"
         "b\xe2\x80\x8f",
         "Bob"},                                            // U+2066, U+2069, U+200F
        {"\xe3\x85\xa4", "Player"},                         // U+3164, a Hangul filler, shows nothing
        {"Zoe\xcc\x88", "Zo\xc3\xab"},                      // e + combining diaeresis composes (NFC)
        {"Ann\xc2\xa0\xe3\x80\x80 Lee", "Ann Lee"},         // no-break and wide spaces, one space
        {"Ann#4F2A", "Ann4F2A"},                            // '#' starts the tag the boards add
        {std::string(30, 'x'), std::string(20, 'x')},       // held to 20 characters...
        {std::string(25, '\x01') + "\xc3\xab", "\xc3\xab"}, // ...counted after cleaning
        {std::string(10, ' ') + std::string(10, '\x7f'), "Player"},
        {"", "Player"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CleanPlayerName(c.given), c.kept) << c.given;
    // Fifty bytes go in. A limit that counted bytes would keep ten of these characters, not
    // twenty.
    std::string many;
    for (int i = 0; i < 25; ++i)
        many += "\xc3\xab";
    EXPECT_EQ(CleanPlayerName(many).size(), 40u); // twenty two-byte characters, none cut in half
    // As cleaning takes '#' out of names, the one shown here can only be the start of the tag.
    EXPECT_EQ(ShownName("Ann", "4f2a9c0e11d3"), "Ann#4F2A");
}

// The most points for a game are 2 + 3.4 a second, so ten seconds allow 36. The duration must also
// be above zero: the formula alone would let 1 point through at 0 seconds. NaN has to be refused
// as well, though it compares false with everything, so a check written as "refuse if greater"
// would miss it.
TEST(ScoreCeiling, FollowsTheFastestScoringTheRulesAllow) {
    EXPECT_DOUBLE_EQ(score_ceiling::MostPointsPerSecond, 3.4);
    EXPECT_TRUE(score_ceiling::IsReachable(36, 10)); // 2 + 34
    EXPECT_FALSE(score_ceiling::IsReachable(37, 10));
    EXPECT_TRUE(score_ceiling::IsReachable(0, 0.5));
    EXPECT_FALSE(score_ceiling::IsReachable(-1, 10));
    EXPECT_FALSE(score_ceiling::IsReachable(1, 0));
    EXPECT_FALSE(score_ceiling::IsReachable(1, std::nan("")));
}

TEST_F(ScoreServiceTest, SignInMakesADistinctPlayerWithASecretTokenAndACleanName) {
    std::string name;
    TestPlayer ada = client.SignIn("Ada\x07 the\nfirst", &name);
    TestPlayer bob = client.SignIn("Bob");
    EXPECT_EQ(name, "Ada thefirst");
    // A player gets an entry on the board only by reporting, so the shown name can't be read
    // before this.
    Report(ada, 10);
    EXPECT_EQ(BoardOf()["entries"][0]["shown"], "Ada thefirst#" + UpperTag(ada.id));
    EXPECT_NE(ada.id, bob.id);
    EXPECT_EQ(ada.token.size(), 64u);
    EXPECT_NE(ada.token, bob.token);
}

// A rank is one more than the number of strictly better scores: 90, 40, 40 rank 1, 2, 2. Which of
// two tied players is listed first is not checked.
TEST_F(ScoreServiceTest, KeepsEachPlayersBestAndRanksTiesAlike) {
    TestPlayer ada = client.SignIn("Ada"), bob = client.SignIn("Bob"), cy = client.SignIn("Cy");
    ASSERT_EQ(Report(ada, 40), 200);
    ASSERT_EQ(Report(ada, 15), 200); // lower: the best stays
    ASSERT_EQ(Report(bob, 90), 200);
    ASSERT_EQ(Report(cy, 40), 200);

    json top = BoardOf()["entries"];
    ASSERT_EQ(top.size(), 3u);
    EXPECT_EQ(top[0]["name"], "Bob");
    EXPECT_EQ(top[0]["score"], 90);
    EXPECT_EQ(top[0]["rank"], 1);
    EXPECT_EQ(top[1]["rank"], 2);
    EXPECT_EQ(top[2]["rank"], 2);
    EXPECT_EQ(top[1]["score"], 40);

    json own = EntryOf(ada);
    EXPECT_EQ(own["score"], 40);
    EXPECT_EQ(own["rank"], 2);
    // The answer to a report carries the rank after it was counted: 95 passes Bob's 90, so Ada is
    // told 1.
    auto answer = client.Report(ada, Board, 95, 3600, RandomHex(16), service.clock);
    ASSERT_TRUE(answer);
    EXPECT_EQ(json::parse(answer->body)["rank"], 1);
    EXPECT_EQ(BoardOf()["entries"][0]["name"], "Ada");

    int status = 0;
    // Dee is signed in but has not reported, which is a 404 and not an empty entry.
    EntryOf(client.SignIn("Dee"), &status);
    EXPECT_EQ(status, 404);
    EXPECT_EQ(json::parse(client.http.Get("/v1/boards/CgkI8KelpiraHighSc?top=3")->body)["entries"].size(),
              3u);
    EXPECT_EQ(client.http.Get("/v1/boards/CgkI8KelpiraHighSc?top=0")->status, 400);
    EXPECT_EQ(client.http.Get("/v1/boards/CgkI8KelpiraHighSc?span=year")->status, 400);
}

TEST_F(ScoreServiceTest, TheDailyBoardEndsAtMidnightAndStaysReadableAsThePreviousDayUntilTheNextEnds) {
    constexpr int64_t Day = 86400;
    // Integer division cuts the clock back to the start of its UTC day: 100000 becomes 86400, and
    // then 172799, the day's last second. The checks on the week below need the next day to fall
    // in the same week, as Saturday does after Friday.
    service.clock = service.clock / Day * Day + Day - 1; // a second before a Friday ends
    TestPlayer ada = client.SignIn("Ada");
    ASSERT_EQ(Report(ada, 20), 200);
    EXPECT_EQ(BoardOf("day")["entries"].size(), 1u);
    std::string dayKey = ScoreBoards::KeyOf(Board, Span::Day, service.clock);
    // PTTL answers in milliseconds. One second is left of this day and the whole next day follows,
    // 86401 seconds in all; the range of a second below allows for the real time that passes
    // between the report and this command.
    int64_t left = redis.Run({"PTTL", dayKey}).Integer();
    EXPECT_GT(left, Day * 1000);        // kept through Saturday...
    EXPECT_LE(left, Day * 1000 + 1000); // ...and no longer

    // From 23:59:59 to 00:00:01. Nothing was reported since, so what changes below comes from the
    // date alone.
    service.clock += 2; // Saturday
    EXPECT_TRUE(BoardOf("day")["entries"].empty());
    json yesterday = BoardOf("previous-day")["entries"];
    ASSERT_EQ(yesterday.size(), 1u);
    EXPECT_EQ(yesterday[0]["score"], 20);
    EXPECT_EQ(BoardOf("week")["entries"].size(), 1u);
    EXPECT_TRUE(BoardOf("previous-week")["entries"].empty());
    EXPECT_EQ(BoardOf("all")["entries"].size(), 1u);
    int status = 0;
    EntryOf(ada, &status, "day");
    EXPECT_EQ(status, 404);
    // One report is held against each span's own best: 5 is the day's first score, yet it leaves
    // the all-time 20 in place.
    ASSERT_EQ(Report(ada, 5), 200); // a new day's board starts from this game
    EXPECT_EQ(EntryOf(ada, nullptr, "day")["score"], 5);
    EXPECT_EQ(EntryOf(ada, nullptr, "previous-day")["score"], 20);
    EXPECT_EQ(EntryOf(ada, nullptr, "all")["score"], 20);
}

TEST_F(ScoreServiceTest, TheDailyCourseHasABoardEachDayThatTakesReportsThatDayAndIsReadTheNext) {
    constexpr int64_t Day = 86400, Minute = 60;
    const std::string Daily = "KelpiraDailyCourse";
    // The date is fixed, not taken from the harness's clock, because the board ids below spell out
    // the days around it.
    service.clock = UtcDate::Parse("2027-01-01")->Days() * Day + Day - 10 * Minute; // 23:50
    TestPlayer ada = client.SignIn("Ada"), bob = client.SignIn("Bob");
    // Takes the board as an argument, since the fixture's Report sends to Board alone.
    auto report = [&](const TestPlayer& player, const std::string& board, int64_t score) {
        auto result = client.Report(player, board, score, 3600, RandomHex(16), service.clock);
        return result ? result->status : 0;
    };
    auto entries = [&](const std::string& path) { return client.Get("/v1/boards/" + path)["entries"]; };

    EXPECT_EQ(report(ada, Daily + "-2027-01-01", 40), 200);
    struct Refused {
        std::string board;
        int status;
    };
    // 422 means the board exists but takes no report under that id now; 404 means the id names no
    // board at all. Ada's 50 would beat her 40, so a report wrongly taken here would show in
    // yesterday's entries below.
    const Refused refused[] = {
        {Daily, 422},                              // the day is not named
        {Daily + "-2027-01-02", 422},              // tomorrow's
        {Daily + "-2026-12-31", 422},              // yesterday's, long after midnight
        {Daily + "-2027-02-30", 404},              // no such day
        {std::string(Board) + "-2027-01-01", 404}, // the endless game's board has no days
    };
    for (const Refused& r : refused)
        EXPECT_EQ(report(ada, r.board, 50), r.status) << r.board;

    // Late games are taken at 00:10 and refused at 00:20. The exact end of the allowance lies
    // between the two and is not fixed by this test.
    service.clock += 20 * Minute; // 00:10 the next day: yesterday's course still takes its late games
    EXPECT_EQ(report(bob, Daily + "-2027-01-01", 55), 200);
    EXPECT_EQ(report(ada, Daily + "-2027-01-02", 12), 200);
    service.clock += 10 * Minute; // 00:20: no longer
    EXPECT_EQ(report(ada, Daily + "-2027-01-01", 90), 422);

    // Yesterday's board, by its day or as the board's previous day; today's by its day or as the board.
    json yesterday = entries(Daily + "-2027-01-01");
    // Two entries, 55 and 40: neither the refused 50s nor the late 90 left anything behind.
    ASSERT_EQ(yesterday.size(), 2u) << yesterday;
    EXPECT_EQ(yesterday[0]["score"], 55);
    EXPECT_EQ(yesterday[1]["score"], 40);
    // Whole lists are compared, so both ways of asking must give the same names, ranks and scores
    // in the same order.
    EXPECT_EQ(entries(Daily + "?span=previous-day"), yesterday);
    json today = entries(Daily + "-2027-01-02");
    ASSERT_EQ(today.size(), 1u);
    EXPECT_EQ(today[0]["score"], 12);
    EXPECT_EQ(entries(Daily), today);
    EXPECT_EQ(client.Get("/v1/boards/" + Daily + "-2027-01-01/players/" + bob.id)["score"], 55);
    EXPECT_TRUE(BoardOf("all")["entries"].empty()) << "the daily course's scores stay off the endless board";
    int status = 0;
    // A daily board keeps no all-time scores, so the span is refused and not answered with an
    // empty list.
    client.Get("/v1/boards/" + Daily + "?span=all", &status);
    EXPECT_EQ(status, 400);
}

// The six scores 90, 80, 80, 80, 70, 60 rank 1, 2, 2, 2, 5, 6. A start counts positions from 0 and
// is not a rank; "next" is the start of the following page, or null when there is none.
TEST_F(ScoreServiceTest, PagesThroughTheBoardAndShowsThePlayersAroundOne) {
    std::vector<TestPlayer> players;
    for (int score : {90, 80, 80, 80, 70, 60}) {
        players.push_back(client.SignIn("P" + std::to_string(players.size())));
        ASSERT_EQ(Report(players.back(), score), 200);
    }
    json first = BoardOf("all&top=2");
    ASSERT_EQ(first["entries"].size(), 2u);
    EXPECT_EQ(first["next"], 2);
    // Positions 2 and 3 are the second and third 80. Their rank of 2 must come from the whole
    // board; counted from the page or the position it would be wrong.
    json second = BoardOf("all&top=2&start=2"); // starts among the tied 80s
    ASSERT_EQ(second["entries"].size(), 2u);
    EXPECT_EQ(second["entries"][0]["rank"], 2);
    EXPECT_EQ(second["entries"][1]["rank"], 2);
    json last = BoardOf("all&top=2&start=4");
    EXPECT_EQ(last["entries"][0]["rank"], 5);
    EXPECT_EQ(last["entries"][1]["rank"], 6);
    // Six entries fill positions 0 to 5, so a start of 6 is just past the end: still a valid
    // request, with no page to follow.
    EXPECT_TRUE(BoardOf("all&top=2&start=6")["next"].is_null());

    json own = client.Get(std::string("/v1/boards/") + Board + "/players/" + players[4].id + "?around=2");
    EXPECT_EQ(own["rank"], 5);
    std::vector<int> around;
    for (const json& entry : own["around"])
        around.push_back(entry["score"]);
    EXPECT_EQ(around, (std::vector<int>{80, 80, 70, 60})); // two above, itself, the one below
    int status = 0;
    // Too wide a range is refused, not quietly cut down to the largest allowed.
    client.Get(std::string("/v1/boards/") + Board + "/players/" + players[0].id + "?around=26", &status);
    EXPECT_EQ(status, 400);
}

// Uses its own catalogue, so it can't take the fixture, whose service is built with the default
// boards. The settings must be complete before the service is constructed.
TEST(ScoreServiceBoards, OnlyTheOperatorsBoardsExistAndALowBoardRanksTheLowestFirst) {
    RedisServer redis;
    std::string error;
    ServiceSettings settings{"127.0.0.1", redis.Port(), {}, GuardSettings{300, 1000, 100000}, {}, {}};
    settings.boards =
        *BoardCatalog::Parse("fastest low all # seconds to clear ten gates\nhigh high day\n", error);
    InProcessService service(settings);
    TestClient client(service.Port());
    TestPlayer ada = client.SignIn("Ada"), bob = client.SignIn("Bob");
    auto report = [&](const TestPlayer& player, const std::string& board, int score) {
        return client.Report(player, board, score, 3600, RandomHex(16), service.clock)->status;
    };
    // Counted after the sign-ins, which write keys themselves, and before the refused reports, so
    // that the comparison below shows whether an unknown board id can make Redis store anything.
    int64_t keysBefore = redis.Run({"DBSIZE"}).Integer();
    EXPECT_EQ(report(ada, "anything-I-like_123", 10), 404);
    EXPECT_EQ(report(ada, Board, 10), 404); // not defined by this operator
    EXPECT_EQ(redis.Run({"KEYS", "*anything*"}).Size(), 0u);
    EXPECT_EQ(redis.Run({"KEYS", "*board:*"}).Size(), 0u);
    EXPECT_EQ(redis.Run({"DBSIZE"}).Integer(), keysBefore); // its address counter was there already
    int status = 0;
    client.Get("/v1/boards/anything-I-like_123", &status);
    EXPECT_EQ(status, 404);

    // On a low board the smaller score is the better one: Ada's 50 does not replace her 40, and
    // Bob's 30 takes first place.
    ASSERT_EQ(report(ada, "fastest", 40), 200);
    ASSERT_EQ(report(ada, "fastest", 50), 200); // slower: the best stays
    ASSERT_EQ(report(bob, "fastest", 30), 200);
    json top = client.Get("/v1/boards/fastest")["entries"];
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0]["name"], "Bob");
    EXPECT_EQ(top[1]["score"], 40);
    EXPECT_EQ(top[1]["rank"], 2);
    client.Get("/v1/boards/fastest?span=day", &status);
    EXPECT_EQ(status, 400); // that board keeps no day
    ASSERT_EQ(report(ada, "high", 40), 200);
    // A request that names no span gets one the board keeps, here the day, even though "high" has
    // no all-time scores.
    EXPECT_EQ(client.Get("/v1/boards/high")["entries"].size(), 1u); // its one span, the day
    // A report writes just the spans its board keeps, so there is no all-time key.
    EXPECT_EQ(redis.Run({"EXISTS", ScoreBoards::KeyOf("high", Span::AllTime, service.clock)}).Integer(), 0);
}

TEST(BoardCatalog, RefusesAFaultyFileNamingTheLine) {
    const std::string periods =
        "the periods are one or more of all, day and week, comma-separated, or daily alone";
    struct Case {
        std::string text, error;
    } cases[] = {
        {"", "no board is defined"},
        {"# only a comment\n", "no board is defined"},
        {"a high all\nb best all\n", "line 2: the order is high or low"},
        {"a high all,year\n", "line 1: " + periods},
        {"a high all,all\n", "line 1: " + periods},
        {"a high daily,day\n", "line 1: " + periods},
        {"a high\n", "line 1: a board is ID ORDER PERIODS"},
        {"a high all extra\n", "line 1: a board is ID ORDER PERIODS"},
        {"a/b high all\n", "line 1: a board id is 1 to 64 letters, digits, '_' and '-'"},
        {"a high all\na low day\n", "line 2: the board a is defined twice"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(BoardCatalog::Parse(c.text, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
    std::string error;
    // Spaces around a line and a last line without a newline are accepted.
    auto catalog = BoardCatalog::Parse("  a low day,week  \nb high all", error);
    ASSERT_TRUE(catalog) << error;
    EXPECT_TRUE(catalog->Find("a")->lowerIsBetter);
    EXPECT_FALSE(catalog->Find("a")->allTime);
    EXPECT_TRUE(catalog->Find("a")->week);
    EXPECT_EQ(catalog->Size(), 2u);
    // A file that can't be read is reported with its path in front, since there is no line to
    // point to.
    EXPECT_FALSE(BoardCatalog::Load("/nonexistent/boards", error));
    EXPECT_EQ(error, "/nonexistent/boards: cannot be read");
}

// Resolve splits an id into a board and, for a daily board, a day. The bare id "daily" gives the
// board with no day, which is how a caller tells the two forms apart.
TEST(BoardCatalog, ADailyBoardNamesEachDayAsItsIdADashAndTheDate) {
    std::string error;
    auto catalog = BoardCatalog::Parse("daily high daily\nplain high all,day", error);
    ASSERT_TRUE(catalog) << error;
    NamedBoard day = catalog->Resolve("daily-2024-02-29");
    ASSERT_TRUE(day.board);
    EXPECT_TRUE(day.board->daily);
    EXPECT_EQ(day.day, UtcDate::Parse("2024-02-29"));
    EXPECT_TRUE(catalog->Resolve("daily").board);
    EXPECT_FALSE(catalog->Resolve("daily").day);
    // Each id breaks one rule: 2023 had no 29 February, the month lacks its zero, the dash is
    // missing, the board is not daily, or no board id comes before the date.
    for (const char* id :
         {"daily-2023-02-29", "daily-2024-2-29", "daily2024-02-29", "plain-2024-02-29", "-2024-02-29"})
        EXPECT_FALSE(catalog->Resolve(id).board) << id;
}

TEST_F(ScoreServiceTest, RefusesUnsignedForgedStaleReplayedAndImpossibleReports) {
    TestPlayer ada = client.SignIn("Ada");
    // Ada's real id with a token of the right length but the wrong value, so it is the signature
    // that fails and not the form of the request.
    TestPlayer forger{ada.id, std::string(64, 'a')};
    // Thirty points in 60 seconds are well within the ceiling of 206, so none of the 401 answers
    // below is due to the score.
    json body{{"score", 30}, {"seconds", 60}, {"key", RandomHex(16)}};
    int64_t now = service.clock;

    auto unsigned_ =
        client.http.Post("/v1/boards/CgkI8KelpiraHighSc/scores", body.dump(), "application/json");
    EXPECT_EQ(unsigned_->status, 401);
    EXPECT_EQ(client.Report(forger, Board, body, now, RandomHex(16))->status, 401);
    // One second past the 300 allowed, in the past and then in the future.
    EXPECT_EQ(client.Report(ada, Board, body, now - 301, RandomHex(16))->status, 401);
    EXPECT_EQ(client.Report(ada, Board, body, now + 301, RandomHex(16))->status, 401);
    // Ten seconds allow exactly 36: 37 is refused here, and 36 is accepted at the end of the test.
    EXPECT_EQ(Report(ada, 37, 10), 422); // 2 + 3.4 points a second at most
    EXPECT_EQ(Report(ada, 10, 0), 422);
    EXPECT_EQ(Report(ada, -1), 422);
    EXPECT_TRUE(BoardOf()["entries"].empty());

    // Signed over one body, sent with another.
    using namespace score_protocol;
    std::string path = "/v1/boards/CgkI8KelpiraHighSc/scores", nonce = RandomHex(16);
    httplib::Headers headers{
        {PlayerHeader, ada.id},
        {TimestampHeader, std::to_string(now)},
        {NonceHeader, nonce},
        {SignatureHeader, Sign(ada.token, SignedText("POST", path, now, nonce, body.dump()))}};
    // 35 points in 60 seconds are still reachable, so the changed body can be refused only because
    // it no longer matches the signature.
    json raised = body;
    raised["score"] = 35;
    EXPECT_EQ(client.http.Post(path.c_str(), headers, raised.dump(), "application/json")->status, 401);

    // The nonce marks one request. Sent twice it gives 409, unlike a report resent with a new
    // nonce and its old key, which is answered 200 as a duplicate.
    std::string once = RandomHex(16);
    EXPECT_EQ(client.Report(ada, Board, body, now, once)->status, 200);
    EXPECT_EQ(client.Report(ada, Board, body, now, once)->status, 409); // the same request again
    EXPECT_EQ(Report(ada, 36, 10), 200);
    EXPECT_EQ(EntryOf(ada)["score"], 36);
}

// The key marks the report and the nonce the request, so a client that lost the answer can sign
// afresh and send the same key again without being counted twice.
TEST_F(ScoreServiceTest, AReportResentWithItsKeyIsCountedOnce) {
    TestPlayer ada = client.SignIn("Ada");
    std::string key = RandomHex(16);
    auto first = client.Report(ada, Board, 25, 60, key, service.clock);
    auto again = client.Report(ada, Board, 25, 60, key, service.clock); // fresh nonce, same key
    ASSERT_EQ(first->status, 200);
    ASSERT_EQ(again->status, 200);
    EXPECT_FALSE(json::parse(first->body)["duplicate"].get<bool>());
    EXPECT_TRUE(json::parse(again->body)["duplicate"].get<bool>());
    // Redis keeps a number of counted reports for each player; the resend must not raise it to 2.
    EXPECT_EQ(redis.Run({"HGET", ScoreBoards::ReportsKey(Board), ada.id}).Integer(), 1);
}

// Three reports a minute for a player, and eight requests a minute for an address. Reports and
// other requests from an address are counted apart.
TEST(ScoreServiceLimits, HoldsThePerPlayerAndPerAddressRates) {
    RedisServer redis;
    InProcessService service{redis.Port(), GuardSettings{300, 3, 8}};
    TestClient client{service.Port()};
    TestPlayer ada = client.SignIn("Ada"); // 1 request from this address
    std::vector<int> statuses;
    for (int i = 0; i < 5; ++i)
        statuses.push_back(client.Report(ada, Board, 1, 60, RandomHex(16), service.clock)->status);
    EXPECT_EQ(statuses, (std::vector<int>{200, 200, 200, 429, 429}));
    // The address has made 5 reports to the board; another player there has 3 more.
    TestPlayer bob = client.SignIn("Bob");
    // Bob's first three pass although Ada has used up her own: the limit of three belongs to the
    // player, not to the board.
    statuses.clear();
    for (int i = 0; i < 4; ++i)
        statuses.push_back(client.Report(bob, Board, 1, 60, RandomHex(16), service.clock)->status);
    EXPECT_EQ(statuses, (std::vector<int>{200, 200, 200, 429}));
    // Its other requests count apart: 2 sign-ins so far, of 8 a minute.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(client.http.Get("/v1/boards/CgkI8KelpiraHighSc")->status, 200);
    // Two sign-ins and six reads make eight, so this ninth request is the first one over.
    EXPECT_EQ(client.http.Get("/v1/boards/CgkI8KelpiraHighSc")->status, 429);
    // The window follows service.clock, so adding 60 reaches the next minute without waiting, from
    // whatever second it started.
    service.clock += 60; // the next minute
    EXPECT_EQ(client.Report(ada, Board, 1, 60, RandomHex(16), service.clock)->status, 200);
}

// While Redis is down the service must still answer, with 503, and its health check must say the
// same. It is not restarted or told when Redis returns, so it has to connect again by itself.
TEST(ScoreServiceLimits, AnswersUnavailableWithoutRedisAndRecoversWhenItIsBack) {
    RedisServer redis;
    InProcessService service{redis.Port()};
    TestClient client{service.Port()};
    TestPlayer ada = client.SignIn("Ada");
    redis.Kill();
    EXPECT_EQ(client.Report(ada, Board, 1, 60, RandomHex(16), service.clock)->status, 503);
    EXPECT_EQ(client.http.Get("/v1/health")->status, 503);
    redis.Start();
    // This is checked against Ada's token, so a 200 also needs her sign-in to be known after the
    // kill.
    EXPECT_EQ(client.Report(ada, Board, 1, 60, RandomHex(16), service.clock)->status, 200);
}

TEST_F(ScoreServiceTest, APlayerRenamesItselfOnlyAndOnlyOnceARequest) {
    using namespace score_protocol;
    TestPlayer ada = client.SignIn("Ada"), bob = client.SignIn("Bob");
    ASSERT_EQ(Report(ada, 30), 200);
    // Signer and renamed player are separate arguments so that one player can sign a request for
    // another's path. The path is part of the signed text, as the body is, so both must be sent
    // exactly as they were signed.
    auto rename = [&](const TestPlayer& signer, const TestPlayer& renamed, const std::string& nonce) {
        std::string path = "/v1/players/" + renamed.id + "/name";
        std::string body = json{{"name", "Ada\xe2\x80\xae the Second"}}.dump();
        int64_t now = service.clock;
        httplib::Headers headers{
            {PlayerHeader, signer.id},
            {TimestampHeader, std::to_string(now)},
            {NonceHeader, nonce},
            {SignatureHeader, Sign(signer.token, SignedText("PUT", path, now, nonce, body))}};
        return client.http.Put(path.c_str(), headers, body, "application/json");
    };
    std::string nonce = RandomHex(16);
    auto renamed = rename(ada, ada, nonce);
    ASSERT_EQ(renamed->status, 200);
    EXPECT_EQ(json::parse(renamed->body)["name"], "Ada the Second");
    // The score was reported under the old name, yet its entry now shows the new one. The tag
    // stays the same because it comes from the id.
    EXPECT_EQ(BoardOf()["entries"][0]["shown"], "Ada the Second#" + UpperTag(ada.id));
    EXPECT_EQ(rename(ada, ada, nonce)->status, 409);
    // Bob's signature is valid, so he is known but not allowed: 403. Ada's id with a wrong token
    // on the next line proves nobody's identity: 401.
    EXPECT_EQ(rename(bob, ada, RandomHex(16))->status, 403);
    EXPECT_EQ(rename({ada.id, std::string(64, 'a')}, ada, RandomHex(16))->status, 401);
    // This request carries no signature and still gets 405, not 401: the method is refused before
    // any signature is asked for.
    EXPECT_EQ(client.http.Post(("/v1/players/" + ada.id + "/name").c_str(), "{}", "application/json")->status,
              405);
}
