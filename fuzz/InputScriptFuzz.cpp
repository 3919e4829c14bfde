// The input-script parser on arbitrary text: it parses or names the bad line, nothing else.
#include "app/InputScript.h"
#include "engine/Input.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InputScript script;
    std::string error;
    bool parsed = script.Parse(std::string(reinterpret_cast<const char*>(data), size), error);
    if (parsed != error.empty())
        __builtin_trap();
    // Whatever parsed must also feed.
    Input input;
    script.Feed(1e18, input);
    return 0;
}
