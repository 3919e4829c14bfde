/*
 * Runs the online game services inside a test world and turns their callbacks into plain return
 * values. SignIn and Report start a request, then Settle runs frames until the services are idle,
 * which gives the callback its chance to fill in the answer; an empty answer means it was not
 * called in that time.
 */
#include "ClientWorld.h"

#include <chrono>
#include <thread>
#include <unistd.h>

ClientWorld::ClientWorld(const std::filesystem::path& folder, const std::string& url,
                         std::chrono::milliseconds requestTime, const std::string& environmentName)
    : folder(folder) {
    world.GetStore().Open(folder, world.GetLog());
    services = MakeOnlineGameServices(
        world.Engine(), url, environmentName, [this] { return clock.load(); }, requestTime);
    world.Engine().SetGameServices(services);
    services->Activate();
}

void ClientWorld::Settle() {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The body runs once before the first look at IsIdle. The sleep gives other threads real time,
    // and the deadline ends the wait after about 20 s even if the services are still busy.
    do {
        world.Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (!services->IsIdle() && std::chrono::steady_clock::now() < deadline);
    world.Frames(1);
}

std::optional<bool> ClientWorld::SignIn() {
    std::optional<bool> answer;
    services->SignIn([&](bool signedIn) { answer = signedIn; });
    Settle();
    return answer;
}

std::optional<bool> ClientWorld::Report(int64_t score) {
    std::optional<bool> answer;
    services->ReportScore(score, Board, [&](bool reported) { answer = reported; });
    Settle();
    return answer;
}

std::vector<std::string> ClientWorld::Texts() {
    std::vector<std::string> texts;
    for (const GuiCall& call : world.Engine().GetGui().Calls())
        texts.push_back(call.text);
    return texts;
}

std::filesystem::path FreshFolder(const std::string& name) {
    // The process id keeps test processes running side by side apart.
    auto folder =
        std::filesystem::temp_directory_path() / ("kelpira-online-" + std::to_string(getpid()) + "-" + name);
    std::filesystem::remove_all(folder);
    return folder;
}

std::vector<std::string> ClientWorld::Warnings() {
    std::vector<std::string> lines;
    for (const LogLine& line : world.GetLog().All())
        if (line.level == LogLevel::Warning)
            lines.push_back(line.text);
    return lines;
}
