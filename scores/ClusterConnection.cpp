/*
 * Sends each command of a pipeline to the node that owns its key's slot and gives the replies back
 * in the order of the commands. Pipeline wraps Exchange, which asks the shared slot map for each
 * node, reuses or opens its connection through NodeAt, sends everything and then reads everything.
 * Error replies go last through Redirected, which follows a redirect or hands the error back as
 * that command's reply.
 */
#include "ClusterConnection.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <thread>

namespace {
std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// The index of the argument that decides the slot, or nothing for a command that names no key.
// EVAL has its keys behind the script and the key count, so EVAL, script, "1", "board" gives 3,
// while a count of "0" gives nothing.
std::optional<size_t> KeyPosition(const RedisCommand& command) {
    std::string name = Upper(command[0]);
    if (name == "EVAL" || name == "EVALSHA")
        return command.size() > 3 && command[2] != "0" ? std::optional<size_t>(3) : std::nullopt;
    if (name == "XREADGROUP") {
        auto streams = std::find_if(command.begin(), command.end(),
                                    [](const std::string& part) { return Upper(part) == "STREAMS"; });
        return streams + 1 < command.end() ? std::optional<size_t>(streams + 1 - command.begin())
                                           : std::nullopt;
    }
    if (name == "XGROUP")
        return command.size() > 2 ? std::optional<size_t>(2) : std::nullopt;
    if (name == "PING" || name == "WAIT" || name == "INFO" || name == "ROLE" || name == "CLUSTER")
        return std::nullopt;
    return command.size() > 1 ? std::optional<size_t>(1) : std::nullopt;
}

// "MOVED 3999 127.0.0.1:6381" or "ASK 3999 127.0.0.1:6381": the slot and where to go.
bool ParseRedirect(const std::string& error, bool& ask, int& slot, RedisAddress& node) {
    ask = error.rfind("ASK ", 0) == 0;
    if (!ask && error.rfind("MOVED ", 0) != 0)
        return false;
    size_t slotAt = error.find(' ') + 1;
    size_t nodeAt = error.find(' ', slotAt);
    size_t colon = error.rfind(':');
    if (nodeAt == std::string::npos || colon == std::string::npos || colon < nodeAt)
        return false;
    try {
        slot = std::stoi(error.substr(slotAt, nodeAt - slotAt));
        node = {error.substr(nodeAt + 1, colon - nodeAt - 1), std::stoi(error.substr(colon + 1))};
    } catch (const std::exception&) {
        return false;
    }
    // ClusterSlots::Moved indexes its table with this slot unchecked, so a number outside the
    // range must stop here.
    return slot >= 0 && slot < ClusterSlots::SlotCount;
}
} // namespace

int ClusterConnection::SlotOfCommand(const RedisCommand& command) {
    std::optional<size_t> key = command.empty() ? std::nullopt : KeyPosition(command);
    return key ? ClusterSlots::SlotOf(command[*key]) : 0;
}

RedisNode& ClusterConnection::NodeAt(const RedisAddress& address) {
    std::unique_ptr<RedisNode>& node = nodes[address.Text()];
    // A broken connection is replaced on its next use, under the same key.
    if (!node || node->IsBroken())
        node = std::make_unique<RedisNode>(address, timeout, password);
    return *node;
}

std::vector<RedisReply> ClusterConnection::Pipeline(const std::vector<RedisCommand>& commands) {
    try {
        return Exchange(commands);
    } catch (const RedisError&) {
        broken = true; // another node may still hold replies nobody will read
        throw;
    }
}

std::vector<RedisReply> ClusterConnection::Exchange(const std::vector<RedisCommand>& commands) {
    std::vector<RedisNode*> sentTo;
    sentTo.reserve(commands.size());
    for (const RedisCommand& command : commands) {
        sentTo.push_back(&NodeAt(slots.NodeOf(SlotOfCommand(command))));
        sentTo.back()->Send(command);
    }
    // Each node answers in the order it was sent to.
    std::vector<RedisReply> replies;
    replies.reserve(commands.size());
    for (RedisNode* node : sentTo)
        replies.push_back(node->Receive());
    // Only after all replies are read: Redirected sends on these same connections and takes the
    // next reply as its own, so one still due to another command would be mistaken for it. A
    // redirected command therefore runs after the rest of its batch.
    for (size_t i = 0; i < commands.size(); ++i)
        if (replies[i].IsError())
            replies[i] = Redirected(commands[i], replies[i]);
    return replies;
}

RedisReply ClusterConnection::Redirected(const RedisCommand& command, RedisReply reply) {
    bool ask = false;
    int slot = 0;
    RedisAddress node;
    for (int tries = 1; tries <= MostRedirects && reply.IsError(); ++tries) {
        if (reply.Text().rfind("TRYAGAIN", 0) == 0) {
            // A command on several keys of a slot being moved waits until they are on one node.
            std::this_thread::sleep_for(TryAgainPause * tries);
            RedisNode& home = NodeAt(slots.NodeOf(SlotOfCommand(command)));
            home.Send(command);
            reply = home.Receive();
            continue;
        }
        // Any other error is the command's own result and goes back to the caller unchanged.
        if (!ParseRedirect(reply.Text(), ask, slot, node))
            break;
        RedisNode& target = NodeAt(node);
        if (ask) {
            target.Send({"ASKING"});
            target.Send(command);
            // ASKING has a reply of its own, which must be read off before the command's.
            target.Receive();
        } else {
            slots.Moved(slot, node);
            target.Send(command);
        }
        reply = target.Receive();
    }
    return reply;
}
