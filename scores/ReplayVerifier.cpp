/*
 * Decides whether a reported score counts by having a forked child play the replay again. Verify
 * first refuses what the decoded data alone rules out: unreadable replays, unknown builds, a wrong
 * course, a different score. The rest are played by a child, either with the engine linked in here
 * or under Node. Its output comes back through a pipe and its exit status through waitpid, and
 * both must bear out the report for a positive verdict.
 */
#include "ReplayVerifier.h"

#include "app/App.h"
#include "app/Replay.h"
#include "scenes/Game.h"
#include "shell/GameReplays.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <regex>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
constexpr int ExitReproduced = 0;
constexpr int ExitNotAsRecorded = 1;

constexpr int ExitCannotPlay = 3;

// The replay in a file of the machine's for the page's build under Node, removed once played.
class ReplayFile {
  public:
    explicit ReplayFile(const std::string& replay) {
        int file = mkstemp(path.data());
        ok = file >= 0 && write(file, replay.data(), replay.size()) == static_cast<ssize_t>(replay.size());
        if (file >= 0)
            close(file);
    }
    ~ReplayFile() { unlink(path.c_str()); }
    ReplayFile(const ReplayFile&) = delete;
    ReplayFile& operator=(const ReplayFile&) = delete;
    bool ok = false;
    std::string path = (std::filesystem::temp_directory_path() / "kelpira-verify-XXXXXX").string();
};

// In the child, the result line into the pipe: the page's build plays the file under Node.
[[noreturn]] void PlayInPage(const std::string& pagePlayer, const std::string& file, int output) {
    // The copies dup2 makes lack the pipe's close-on-exec flag, so Node keeps them while the
    // original ends close at execvp.
    dup2(output, STDOUT_FILENO);
    dup2(output, STDERR_FILENO);
    const char* node[] = {"node", pagePlayer.c_str(), "--headless", "--replay", file.c_str(), nullptr};
    execvp("node", const_cast<char* const*>(node));
    // Reached only when execvp failed. Stdout is the pipe by now, and the text needs the explicit
    // flush because _exit leaves stdio's buffers unwritten.
    std::printf("kelpira: cannot start node: %s\n", std::strerror(errno));
    fflush(stdout);
    _exit(ExitCannotPlay);
}

// In the child: this build plays the replay from a file in memory, the result line into the pipe.
[[noreturn]] void PlayInChild(const std::string& replay, int output) {
    int file = memfd_create("replay", 0);
    if (file < 0 || write(file, replay.data(), replay.size()) != static_cast<ssize_t>(replay.size()))
        _exit(ExitCannotPlay);
    dup2(output, STDOUT_FILENO);
    dup2(output, STDERR_FILENO);
    // Opening this path gives a new file description at offset 0, so the position left by the
    // write does not matter.
    std::string path = "/proc/self/fd/" + std::to_string(file);
    const char* argv[] = {"kelpira-verify", "--headless", "--replay", path.c_str()};
    auto noWindow = [](const Options&, std::string& error) -> std::unique_ptr<Backend> {
        error = "a verifier has no window";
        return nullptr;
    };
    int status = RunApp(4, argv, noWindow, InstallGame);
    fflush(stdout);
    _exit(status);
}

// Everything the child wrote, until it closes the pipe or the time is up.
bool ReadUntilClosed(int input, std::string& text, std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    char buffer[4096];
    while (true) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd ready{input, POLLIN, 0};
        if (poll(&ready, 1, static_cast<int>(left.count())) < 0 && errno != EINTR)
            return false;
        ssize_t count = read(input, buffer, sizeof buffer);
        if (count == 0)
            return true;
        // Past 64 KiB the output is still read but dropped, as a child facing a full pipe would
        // block. The last chunk kept can bring the text to at most 69631 bytes.
        if (count > 0 && text.size() < 65536)
            text.append(buffer, static_cast<size_t>(count));
        if (count < 0 && errno != EINTR && errno != EAGAIN)
            return false;
    }
}

// The game's last line: its result, or what it refused.
std::string LastLine(std::string text) {
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    // Without a newline rfind gives npos, and npos + 1 wraps to 0, so a single line is kept whole.
    // For "a\nkelpira: bad\n" the result is "bad".
    std::string line = text.substr(text.rfind('\n') + 1);
    return line.starts_with("kelpira: ") ? line.substr(9) : line;
}

// Why the replay's course is not the one its board takes; empty when it is.
std::string CourseMismatch(const Replay& replay, const std::optional<UtcDate>& daily) {
    if (!daily)
        return replay.daily.empty() ? ""
                                    : "a game of the daily course of " + replay.daily + " on another board";
    std::string day = daily->ToString();
    if (replay.daily != day)
        return replay.daily.empty()
                   ? "a game of the endless course on the daily course's board of " + day
                   : "a game of the daily course of " + replay.daily + " on the board of " + day;
    if (replay.random.seed != DailySeed(*daily) || replay.random.draws != 0)
        return "its game did not begin at the seed of the daily course of " + day;
    return "";
}
} // namespace

Verdict ReplayVerifier::Verify(const std::string& replay, int64_t reportedScore,
                               std::optional<UtcDate> daily) const {
    std::string error;
    std::optional<Replay> decoded = Replay::Decode(replay, error);
    if (!decoded)
        return {false, "the replay cannot be read: " + error};
    bool page = !pagePlayer.empty() && decoded->build == ReplayBuild(PagePlatform);
    if (decoded->build != ReplayBuild(NativePlatform) && !page)
        return {false,
                "the replay was made by build \"" + decoded->build + "\", which this service does not play"};
    if (std::string mismatch = CourseMismatch(*decoded, daily); !mismatch.empty())
        return {false, mismatch};
    // This only compares two claims, before a process is spent on them; the score the game really
    // reaches is settled by playing.
    if (decoded->result.score != reportedScore)
        return {false, "the report claims " + std::to_string(reportedScore) + " points, its replay " +
                           std::to_string(decoded->result.score)};

    // Lives until Verify returns, thus past waitpid, so the file is there for as long as Node may
    // read it.
    std::optional<ReplayFile> file;
    if (page)
        file.emplace(replay);
    if (file && !file->ok)
        return {false, "the verifier cannot write the replay for the page's build: " +
                           std::string(std::strerror(errno))};
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return {false, "the verifier cannot start a game: " + std::string(std::strerror(errno))};
    pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        if (file)
            PlayInPage(pagePlayer, file->path, ends[1]);
        PlayInChild(replay, ends[1]);
    }
    // The parent's own write end has to go, or the read would never see the end of the pipe once
    // the child exits.
    close(ends[1]);
    std::string output;
    bool ended = child > 0 && ReadUntilClosed(ends[0], output, limit);
    close(ends[0]);
    // The kill comes before waitpid, which would otherwise last as long as the child does; waitpid
    // then reaps it, so no zombie stays.
    if (child > 0 && !ended)
        kill(child, SIGKILL);
    int status = 0;
    if (child > 0)
        waitpid(child, &status, 0);
    if (!ended)
        return {false, "the replay did not finish within " + std::to_string(limit.count() / 1000) + " s"};
    // A child ended by a signal gets -1, which equals neither exit code and so lands in the last
    // return.
    int exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::smatch played;
    // Exit status 0 does not suffice: the first "score N," in the output must also carry the
    // reported number, so "score 120," bears out a report of 120 but not one of 121.
    if (exit == ExitReproduced && std::regex_search(output, played, std::regex(R"(score (\d+),)")) &&
        std::stoll(played[1]) == reportedScore)
        return {true, ""};
    if (exit == ExitReproduced || exit == ExitNotAsRecorded)
        return {false, "the replay does not reproduce its score: " + LastLine(output)};
    return {false, "the replay could not be played: " + LastLine(output)};
}
