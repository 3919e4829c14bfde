/*
 * Writes one JSON line per frame describing the world as it stands when WriteFrame is called.
 * WriteFrame builds the line with the helpers below, which each add one key, and appends it to
 * pending. Flush writes pending out in chunks, and Close writes the rest. The first failed write
 * is kept in failure, which stops further output and is reported by Close.
 */
#include "app/Trace.h"

#include "engine/Json.h"
#include "engine/World.h"
#include "vocabulary/Tags.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
// Lines are written in chunks of about this size.
constexpr size_t FlushBytes = 1 << 16;

bool IsListedByDefault(const GameObject& object) {
    return object.Tag() != tag::Untagged;
}

void WriteObjects(World& world, JsonWriter& json) {
    const TraceHooks& hooks = world.GetTraceHooks();
    json.Key("objects").BeginArray();
    for (GameObject* object : world.Objects()) {
        if (!object->ActiveInHierarchy())
            continue;
        // An isListed hook replaces the tag test altogether: it can list untagged objects and
        // leave out tagged ones.
        if (!(hooks.isListed ? hooks.isListed(*object) : IsListedByDefault(*object)))
            continue;
        const Transform& transform = object->GetTransform();
        json.BeginObject()
            .Field("name", object->Name())
            .Field("tag", object->Tag().Text())
            .Field("active", object->ActiveInHierarchy())
            .Field("pos", transform.Position())
            .Field("euler", transform.EulerAngles());
        if (hooks.writeObjectExtras)
            hooks.writeObjectExtras(*object, json);
        json.EndObject();
    }
    json.EndArray();
}

void WriteCamera(World& world, JsonWriter& json) {
    Camera* main = nullptr;
    // The first camera is only a fallback, and a tagged one replaces it: of untagged A, tagged B
    // and untagged C, B is kept. With several tagged, the last in this order wins.
    for (Camera* camera : world.CamerasByDepth())
        if (!main || camera->Owner().Tag() == tag::MainCamera)
            main = camera;
    json.Key("camera");
    if (!main) {
        json.BeginObject().EndObject();
        return;
    }
    json.BeginObject()
        .Field("name", main->Owner().Name())
        .Field("background", main->backgroundColor)
        .Field("cullingMask", main->cullingMask)
        .Field("clearMode", main->clearMode == ClearMode::SolidColor ? "solid" : "depth")
        .EndObject();
}

void WriteGui(World& world, JsonWriter& json) {
    json.Key("gui").BeginArray();
    for (const GuiCall& call : world.GetGui().Calls()) {
        json.BeginObject().Field("op", OpName(call.op)).Field("rect", call.rect);
        if (call.op == GuiCall::Op::Texture) {
            json.Field("texture", call.texture ? call.texture->Name() : std::string());
        } else {
            json.Field("text", call.text)
                .Field("size", call.fontSize)
                .Field("color", call.textColor)
                .Field("style", call.style);
        }
        json.Field("tint", call.tint).EndObject();
    }
    json.EndArray();
}

void WriteAudio(World& world, JsonWriter& json) {
    json.Key("audio").BeginArray();
    for (const AudioEvent& event : world.AudioEventsThisFrame())
        json.BeginObject().Field("source", event.source).Field("event", event.event).EndObject();
    json.EndArray();
}

void WriteLog(World& world, JsonWriter& json) {
    json.Key("log").BeginArray();
    for (const LogLine& line : world.GetLog().ThisFrame())
        json.BeginObject().Field("level", LevelName(line.level)).Field("text", line.text).EndObject();
    json.EndArray();
}
} // namespace

bool Trace::Open(const std::string& to, std::string& error) {
    path = to;
    // An existing file is emptied, so written can start at 0 as the offset of the last whole line.
    file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file < 0) {
        error = "cannot write the trace file " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

Trace::~Trace() {
    std::string ignored;
    Close(ignored);
}

void Trace::Flush() {
    size_t done = 0;
    while (done < pending.size() && failure.empty()) {
        // write may take only part of the bytes, so the next round goes on from done.
        ssize_t count = ::write(file, pending.data() + done, pending.size() - done);
        if (count < 0 && errno == EINTR)
            continue;
        // A count of 0 sets no errno, so it is reported as a full disk; retrying it instead could
        // loop forever.
        if (count <= 0)
            failure = std::strerror(count < 0 ? errno : ENOSPC);
        else
            done += static_cast<size_t>(count);
    }
    if (failure.empty()) {
        // written moves only when the whole chunk is out. If it stands at 70000 and a chunk of
        // 66000 bytes fails after 3000, the file is cut back to 70000.
        written += static_cast<long long>(done);
    } else {
        // Back to the last whole line; a device such as /dev/full has nothing to cut.
        int ignored = ftruncate(file, written);
        (void)ignored;
    }
    // After a failure the unwritten lines are dropped too.
    pending.clear();
}

bool Trace::Close(std::string& error) {
    // With file at -1 a second Close, such as the destructor's, closes nothing but still reports
    // an earlier failure.
    if (file >= 0) {
        if (failure.empty())
            Flush();
        // close can be the first to report a failed write, but an earlier failure keeps its own
        // message.
        if (::close(file) != 0 && failure.empty())
            failure = std::strerror(errno);
        file = -1;
    }
    if (!failure.empty())
        error = "cannot write the trace file " + path + ": " + failure;
    return failure.empty();
}

void Trace::WriteFrame(World& world) {
    JsonWriter json;
    json.BeginObject()
        .Field("frame", static_cast<unsigned long long>(world.GetClock().Frame()))
        .Field("t", world.GetClock().FrameTime())
        .Field("paused", world.GetClock().FramePaused())
        .Field("scene", world.ActiveScene());
    json.Key("state").BeginObject();
    if (world.GetTraceHooks().writeState)
        world.GetTraceHooks().writeState(json);
    json.EndObject();
    WriteObjects(world, json);
    WriteCamera(world, json);
    WriteGui(world, json);
    WriteAudio(world, json);
    WriteLog(world, json);
    json.EndObject();
    if (file < 0 || !failure.empty())
        return;
    pending += json.Text();
    pending += '\n';
    // Checked only after a whole line is appended, so a chunk never ends inside one.
    if (pending.size() >= FlushBytes)
        Flush();
}
