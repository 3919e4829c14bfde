/*
 * Stores a recorded game as compact bytes and reads it back. Encode writes a magic, a format byte,
 * the start state, the frame steps, the input events and the result, then a checksum over all of
 * it. Decode checks magic, format and checksum before it reads the parts in that same order, so
 * each Write function and its Read partner must change together. A failed read sticks in
 * ByteReader, which lets the readers run on and leaves the verdict to Decode. Load and Save add
 * the file handling, and AddStep gathers the steps.
 */
#include "app/Replay.h"

#include "engine/UtcDate.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

namespace {
constexpr std::string_view Magic = "KLPR";
constexpr size_t ChecksumBytes = 8;

// Bytes are taken as unsigned, since a negative char would spread its sign over the upper bits of
// the hash. Files already saved carry this sum, so a change to either constant makes them
// unreadable.
uint64_t Fnv1a(std::string_view bytes) {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (unsigned char byte : bytes)
        hash = (hash ^ byte) * 0x100000001b3ull;
    return hash;
}

class ByteWriter {
  public:
    void Byte(uint8_t value) { bytes.push_back(static_cast<char>(value)); }
    // Seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes 0xAC
    // 0x02. Values below 128 take one byte, and the largest take ten.
    void Varint(uint64_t value) {
        while (value >= 0x80) {
            Byte(static_cast<uint8_t>(value | 0x80));
            value >>= 7;
        }
        Byte(static_cast<uint8_t>(value));
    }
    // Folds the sign into the lowest bit so that small negative numbers stay short as well: 0, -1,
    // 1, -2 become 0, 1, 2, 3. A plain cast would turn -1 into ten bytes.
    void Signed(int64_t value) {
        Varint((static_cast<uint64_t>(value) << 1) ^ static_cast<uint64_t>(value >> 63));
    }
    // Lowest byte first by shifting, so the file does not depend on the byte order of the machine.
    void Fixed64(uint64_t value) {
        for (int i = 0; i < 8; ++i)
            Byte(static_cast<uint8_t>(value >> (8 * i)));
    }
    // The bit pattern is kept, not a rounded decimal, so the value read back is exactly the one
    // recorded.
    void Double(double value) { Fixed64(std::bit_cast<uint64_t>(value)); }
    void Float(float value) {
        uint32_t bits = std::bit_cast<uint32_t>(value);
        for (int i = 0; i < 4; ++i)
            Byte(static_cast<uint8_t>(bits >> (8 * i)));
    }
    void Text(std::string_view text) {
        Varint(text.size());
        bytes.append(text);
    }
    std::string bytes;
};

// Reads what ByteWriter wrote; any read past the end, or a count larger than the bytes left
// could hold, marks the whole read failed.
class ByteReader {
  public:
    // Holds a view and no copy: the bytes must outlive the reader.
    explicit ByteReader(std::string_view bytes) : bytes(bytes) {}
    bool Failed() const { return failed; }
    bool AtEnd() const { return at == bytes.size(); }

    // Past the end it gives 0 and sets failed, which nothing resets. Callers may go on reading and
    // ask Failed once at the end.
    uint8_t Byte() {
        if (at >= bytes.size()) {
            failed = true;
            return 0;
        }
        return static_cast<uint8_t>(bytes[at++]);
    }
    uint64_t Varint() {
        uint64_t value = 0;
        // Ten bytes at most, with shifts 0 to 63. If the tenth still says that more follow, the
        // number is malformed and the read fails.
        for (int shift = 0; shift < 64 && !failed; shift += 7) {
            uint8_t byte = Byte();
            value |= static_cast<uint64_t>(byte & 0x7f) << shift;
            if (!(byte & 0x80))
                return value;
        }
        failed = true;
        return 0;
    }
    int64_t Signed() {
        uint64_t value = Varint();
        // Undoes ByteWriter::Signed: 5 gives 2 ^ -1 = -3, and 4 gives 2 ^ 0 = 2.
        return static_cast<int64_t>(value >> 1) ^ -static_cast<int64_t>(value & 1);
    }
    // A count of items each at least minBytes long.
    size_t Count(size_t minBytes) {
        // Stops a made-up count before anything loops or allocates by it. With 20 bytes left and
        // items of at least 10, a count of 3 fails, as just 2 could fit. A failed count is
        // returned as 0, so the caller's loop does not run.
        uint64_t count = Varint();
        if (count > (bytes.size() - std::min(at, bytes.size())) / std::max<size_t>(minBytes, 1))
            failed = true;
        return failed ? 0 : static_cast<size_t>(count);
    }
    uint64_t Fixed64() {
        uint64_t value = 0;
        for (int i = 0; i < 8; ++i)
            value |= static_cast<uint64_t>(Byte()) << (8 * i);
        return value;
    }
    double Double() { return std::bit_cast<double>(Fixed64()); }
    float Float() {
        uint32_t bits = 0;
        for (int i = 0; i < 4; ++i)
            bits |= static_cast<uint32_t>(Byte()) << (8 * i);
        return std::bit_cast<float>(bits);
    }
    std::string Text() {
        // Count has made sure that this many bytes are left, so at stays within the view.
        size_t size = Count(1);
        if (failed)
            return {};
        std::string text(bytes.substr(at, size));
        at += size;
        return text;
    }

  private:
    std::string_view bytes;
    size_t at = 0;
    bool failed = false;
};

bool IsTouch(InputEvent::Kind kind) {
    return kind == InputEvent::Kind::TouchDown || kind == InputEvent::Kind::TouchMove ||
           kind == InputEvent::Kind::TouchUp;
}

// A lifted finger is stored without a place. Writer and reader both ask these functions which
// fields follow, and so agree on the length of an event.
bool HasPosition(InputEvent::Kind kind) {
    return kind == InputEvent::Kind::TouchDown || kind == InputEvent::Kind::TouchMove;
}

bool IsKey(InputEvent::Kind kind) {
    return kind == InputEvent::Kind::KeyDown || kind == InputEvent::Kind::KeyUp;
}

// The reader refuses values above these, so each must name the last enumerator of its type. One
// added behind it could be written but not read back.
constexpr uint8_t LastKey = static_cast<uint8_t>(KeyCode::Pause);
constexpr uint8_t LastKind = static_cast<uint8_t>(InputEvent::Kind::FocusLost);
constexpr uint8_t LastPhase = static_cast<uint8_t>(TouchPhase::Ended);
constexpr uint8_t KeysPerKind = 32;
// Kind and key are packed as kind * 32 + key: kind 1 with key 5 is 37, and 37 / 32 and 37 % 32
// give them back. This holds while keys stay below 32 and the largest sum fits a byte.
static_assert(LastKey < KeysPerKind && (LastKind + 1) * KeysPerKind <= 256);

// Takes at least 10 bytes (1 for the finger, 4 and 4 for the place, 1 for the phase), the figure
// ReadStart passes to Count.
void WriteTouch(ByteWriter& out, const Touch& touch) {
    out.Signed(touch.fingerId);
    out.Float(touch.position.x);
    out.Float(touch.position.y);
    out.Byte(static_cast<uint8_t>(touch.phase));
}

Touch ReadTouch(ByteReader& in) {
    Touch touch;
    touch.fingerId = static_cast<int>(in.Signed());
    touch.position.x = in.Float();
    touch.position.y = in.Float();
    uint8_t phase = in.Byte();
    // A phase out of range is carried on as 0xff, which ReadStart tests for, so the replay is
    // refused.
    if (phase > LastPhase)
        phase = 0xff;
    touch.phase = static_cast<TouchPhase>(phase);
    return touch;
}

// Lists are written as a count and then their items. Neither names nor tags are stored: a field is
// known by its place alone, so adding or moving one needs a new format version and a branch in
// ReadStart.
void WriteStart(ByteWriter& out, const Replay& replay) {
    out.Text(replay.build);
    out.Varint(replay.random.seed);
    out.Varint(replay.random.draws);
    const Clock::State& clock = replay.clock;
    out.Double(clock.frameTime);
    out.Double(clock.physicsTime);
    out.Double(clock.runTime);
    out.Double(clock.tickCarry);
    out.Varint(clock.frame);
    // The shift binds tighter than the or: firstFrame is bit 0 and paused is bit 1, so the byte is
    // 0 to 3.
    out.Byte(static_cast<uint8_t>(clock.firstFrame | clock.paused << 1));
    out.Varint(replay.input.held.size());
    for (KeyCode key : replay.input.held)
        out.Byte(static_cast<uint8_t>(key));
    out.Varint(replay.input.touches.size());
    for (const Touch& touch : replay.input.touches)
        WriteTouch(out, touch);
    out.Varint(replay.input.lifted.size());
    for (int finger : replay.input.lifted)
        out.Signed(finger);
    out.Varint(static_cast<uint64_t>(replay.screen.width));
    out.Varint(static_cast<uint64_t>(replay.screen.height));
    out.Byte(replay.keyboardControl);
    out.Varint(replay.settings.size());
    for (auto& [name, value] : replay.settings) {
        out.Text(name);
        out.Signed(value);
    }
    out.Text(replay.daily);
}

// Steps repeat from a few values: a table of them, then runs of one value.
void WriteSteps(ByteWriter& out, const std::vector<StepRun>& runs) {
    std::vector<double> table;
    std::map<uint64_t, size_t> index;
    // Steps are told apart by their bits, so no two different values share an entry. Runs of 0.016
    // for 3 frames, 0.017 for 1 and 0.016 for 5 give a table of two and the pairs (0, 3), (1, 1),
    // (0, 5).
    for (const StepRun& run : runs)
        if (index.try_emplace(std::bit_cast<uint64_t>(run.step), table.size()).second)
            table.push_back(run.step);
    out.Varint(table.size());
    for (double step : table)
        out.Double(step);
    out.Varint(runs.size());
    for (const StepRun& run : runs) {
        out.Varint(index.at(std::bit_cast<uint64_t>(run.step)));
        out.Varint(run.frames);
    }
}

void WriteEvents(ByteWriter& out, const std::vector<TimedInputEvent>& events) {
    out.Varint(events.size());
    uint32_t frame = 0;
    for (const TimedInputEvent& timed : events) {
        // Frames are stored as the distance from the event before: 10, 10, 25 become 10, 0, 15.
        // The events must therefore be in frame order, as a step back would wrap the unsigned
        // difference.
        out.Varint(timed.frame - frame);
        frame = timed.frame;
        const InputEvent& event = timed.event;
        // The kind and the key share a byte.
        out.Byte(static_cast<uint8_t>(static_cast<uint8_t>(event.kind) * KeysPerKind +
                                      (IsKey(event.kind) ? static_cast<uint8_t>(event.key) : 0)));
        if (IsTouch(event.kind))
            out.Signed(event.fingerId);
        if (HasPosition(event.kind)) {
            out.Float(event.position.x);
            out.Float(event.position.y);
        }
    }
}

void WriteResult(ByteWriter& out, const ReplayResult& result) {
    out.Signed(result.score);
    out.Signed(result.gates);
    out.Double(result.gameTime);
    out.Fixed64(result.digest);
}

// Values out of range clear sound but do not stop the reading; the counts bound the loops, and
// Decode drops the half-filled replay when this returns false.
bool ReadStart(ByteReader& in, Replay& replay, uint8_t version) {
    replay.build = in.Text();
    replay.random.seed = in.Varint();
    replay.random.draws = in.Varint();
    Clock::State& clock = replay.clock;
    clock.frameTime = in.Double();
    clock.physicsTime = in.Double();
    clock.runTime = in.Double();
    clock.tickCarry = in.Double();
    clock.frame = in.Varint();
    uint8_t flags = in.Byte();
    clock.firstFrame = flags & 1;
    clock.paused = flags & 2;
    bool sound = flags <= 3;
    for (size_t i = 0, n = in.Count(1); i < n; ++i) {
        uint8_t key = in.Byte();
        sound = sound && key != 0 && key <= LastKey;
        replay.input.held.push_back(static_cast<KeyCode>(key));
    }
    for (size_t i = 0, n = in.Count(10); i < n; ++i) {
        replay.input.touches.push_back(ReadTouch(in));
        sound = sound && static_cast<uint8_t>(replay.input.touches.back().phase) <= LastPhase;
    }
    for (size_t i = 0, n = in.Count(1); i < n; ++i)
        replay.input.lifted.push_back(static_cast<int>(in.Signed()));
    // The two are read in the order they are declared, width first, as WriteStart wrote them.
    uint64_t width = in.Varint(), height = in.Varint();
    sound = sound && width >= 1 && height >= 1 && width <= 1 << 16 && height <= 1 << 16;
    replay.screen = {static_cast<int>(width), static_cast<int>(height)};
    uint8_t keyboard = in.Byte();
    sound = sound && keyboard <= 1;
    replay.keyboardControl = keyboard == 1;
    for (size_t i = 0, n = in.Count(2); i < n; ++i) {
        // Read in a statement of its own: as arguments of one call, name and value could be read
        // in either order.
        std::string name = in.Text();
        replay.settings.emplace_back(std::move(name), static_cast<int>(in.Signed()));
    }
    // Format 1 ends the start state at the settings, so reading a day there would eat into the
    // steps.
    if (version >= 2) {
        replay.daily = in.Text();
        sound = sound && (replay.daily.empty() || UtcDate::Parse(replay.daily));
    }
    return sound && !in.Failed();
}

bool ReadSteps(ByteReader& in, std::vector<StepRun>& runs) {
    std::vector<double> table;
    for (size_t i = 0, n = in.Count(8); i < n; ++i)
        table.push_back(in.Double());
    // NaN fails both comparisons, so it is refused along with negative steps and those above one
    // second.
    bool sound = std::all_of(table.begin(), table.end(), [](double step) { return step >= 0 && step <= 1; });
    uint64_t frames = 0;
    for (size_t i = 0, n = in.Count(2); i < n && sound && !in.Failed(); ++i) {
        uint64_t entry = in.Varint(), length = in.Varint();
        frames += length;
        // The entry is tested before it is used as an index below, and a run of no frames counts
        // as malformed.
        sound = entry < table.size() && length >= 1 && frames <= Replay::MaxFrames;
        if (sound)
            runs.push_back({table[entry], static_cast<uint32_t>(length)});
    }
    return sound && !in.Failed();
}

// frames is the number of frames the steps cover, so the steps have to be read first. An event
// that names a later frame is refused.
bool ReadEvents(ByteReader& in, std::vector<TimedInputEvent>& events, size_t frames) {
    uint64_t frame = 0;
    bool sound = true;
    for (size_t i = 0, n = in.Count(2); i < n && sound && !in.Failed(); ++i) {
        frame += in.Varint();
        TimedInputEvent timed;
        timed.frame = static_cast<uint32_t>(frame);
        uint8_t code = in.Byte();
        uint8_t kind = code / KeysPerKind, key = code % KeysPerKind;
        timed.event.kind = static_cast<InputEvent::Kind>(kind);
        // For a kind that is no key event the key bits must be 0, as WriteEvents leaves them. A
        // bad code stops the loop before fields of unknown length are read.
        sound = frame < frames && kind <= LastKind &&
                (IsKey(timed.event.kind) ? key != 0 && key <= LastKey : key == 0);
        if (IsKey(timed.event.kind))
            timed.event.key = static_cast<KeyCode>(key);
        if (sound && IsTouch(timed.event.kind))
            timed.event.fingerId = static_cast<int>(in.Signed());
        if (sound && HasPosition(timed.event.kind)) {
            timed.event.position.x = in.Float();
            timed.event.position.y = in.Float();
        }
        events.push_back(timed);
    }
    return sound && !in.Failed();
}

// Makes no check of its own; Decode asks the reader afterwards whether the bytes sufficed.
ReplayResult ReadResult(ByteReader& in) {
    ReplayResult result;
    result.score = static_cast<int>(in.Signed());
    result.gates = static_cast<int>(in.Signed());
    result.gameTime = in.Double();
    result.digest = in.Fixed64();
    return result;
}
} // namespace

std::string Replay::Encode() const {
    ByteWriter out;
    out.bytes.append(Magic);
    out.Byte(FormatVersion);
    WriteStart(out, *this);
    WriteSteps(out, steps);
    WriteEvents(out, events);
    WriteResult(out, result);
    // The sum is worked out before its own bytes are appended, so it covers everything from the
    // magic to the result.
    out.Fixed64(Fnv1a(out.bytes));
    // A member of a local object is not moved on return by itself; without the move the whole
    // string would be copied.
    return std::move(out.bytes);
}

std::optional<Replay> Replay::Decode(std::string_view bytes, std::string& error) {
    // The shortest input let through is 13 bytes: 4 of magic, 1 of format, 8 of checksum. The
    // slices below rely on that.
    if (bytes.size() < Magic.size() + 1 + ChecksumBytes || bytes.substr(0, Magic.size()) != Magic) {
        error = "not a replay";
        return std::nullopt;
    }
    auto version = static_cast<uint8_t>(bytes[Magic.size()]);
    // Tested before the checksum and the content, so a replay of another format is named as such
    // and not as damaged.
    if (version < OldestFormatVersion || version > FormatVersion) {
        error = "a replay of format " + std::to_string(version) + ", this game reads formats " +
                std::to_string(OldestFormatVersion) + " to " + std::to_string(FormatVersion);
        return std::nullopt;
    }
    std::string_view body = bytes.substr(0, bytes.size() - ChecksumBytes);
    ByteReader sum(bytes.substr(body.size()));
    if (sum.Fixed64() != Fnv1a(body)) {
        error = "a damaged or cut replay (its checksum does not match)";
        return std::nullopt;
    }
    ByteReader in(body.substr(Magic.size() + 1));
    Replay replay;
    // && runs these from left to right and stops at the first failure, so Frames() is asked after
    // ReadSteps has filled the steps.
    bool sound = ReadStart(in, replay, version) && ReadSteps(in, replay.steps) &&
                 ReadEvents(in, replay.events, replay.Frames());
    replay.result = ReadResult(in);
    // Bytes left over are refused as well as missing ones, and a replay needs at least one step.
    if (!sound || in.Failed() || !in.AtEnd() || replay.steps.empty()) {
        error = "a malformed replay";
        return std::nullopt;
    }
    return replay;
}

std::optional<Replay> Replay::Load(const std::string& path, std::string& error) {
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) {
        error = path + " is a folder, not a replay";
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    // The extra byte shows that a file is over the limit without reading all of it. A shorter file
    // ends the read early, which bad() does not count as an error.
    std::string bytes(MaxBytes + 1, '\0');
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (file.bad()) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    bytes.resize(static_cast<size_t>(file.gcount()));
    std::optional<Replay> replay;
    if (bytes.size() > MaxBytes)
        error = "longer than " + std::to_string(MaxBytes >> 20) + " MiB";
    else
        replay = Decode(bytes, error);
    if (!replay)
        error = path + ": " + error;
    return replay;
}

bool Replay::Save(const std::string& path, std::string& error) const {
    std::string bytes = Encode();
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closed before the test, because closing writes out what is still buffered and a full disk
    // may show just then. A failed open ends up in the same test.
    file.close();
    if (!file) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

// If a name occurs twice, the first entry wins.
std::optional<int> Replay::Setting(std::string_view name) const {
    for (auto& [key, value] : settings)
        if (key == name)
            return value;
    return std::nullopt;
}

size_t Replay::Frames() const {
    size_t frames = 0;
    for (const StepRun& run : steps)
        frames += run.frames;
    return frames;
}

// Equal neighbours lengthen the last run, so a steady frame rate costs one entry however long it
// lasts. The bits are compared, not the values, so 0.0 and -0.0 stay apart and the steps come back
// exactly.
void Replay::AddStep(double step) {
    if (!steps.empty() && std::bit_cast<uint64_t>(steps.back().step) == std::bit_cast<uint64_t>(step))
        ++steps.back().frames;
    else
        steps.push_back({step, 1});
}

// Packs an event into one number: the frame in the upper 32 bits, then 8 bits of kind, 8 of key
// and 16 of finger. Frame 2, kind 1, key 5, finger 0 gives 0x201050000. The cast to 16 bits keeps
// a negative finger from setting the bits above it.
uint64_t EventState(const TimedInputEvent& timed) {
    const InputEvent& event = timed.event;
    uint64_t state = static_cast<uint64_t>(timed.frame) << 32 | static_cast<uint64_t>(event.kind) << 24 |
                     static_cast<uint64_t>(event.key) << 16 | static_cast<uint16_t>(event.fingerId);
    // The multiplication between x and y makes their order count, so swapping the two coordinates
    // changes the result.
    return (state * 0x100000001b3ull ^ std::bit_cast<uint32_t>(event.position.x)) * 0x100000001b3ull ^
           std::bit_cast<uint32_t>(event.position.y);
}
