// The input-script parser on arbitrary text, as given and as a file loaded: it parses or names the
// bad line, nothing else, and loading agrees with parsing.
#include "app/InputScript.h"
#include "engine/Input.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InputScript script;
    std::string error;
    bool parsed = script.Parse(std::string(reinterpret_cast<const char*>(data), size), error);
    if (parsed != error.empty())
        __builtin_trap();
    // Whatever parsed must also feed.
    Input input;
    script.Feed(1e18, input);

    static const std::string path = "/dev/shm/kelpira-input-fuzz-" + std::to_string(getpid());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    InputScript loaded;
    std::string loadError;
    if (loaded.Load(path, loadError) != parsed || (!parsed && loadError.find(error) == std::string::npos))
        __builtin_trap();
    return 0;
}
