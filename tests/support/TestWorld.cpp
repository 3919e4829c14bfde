#include "support/TestWorld.h"

#include "platform/InputScript.h"
#include "shell/GameWideFields.h"

#include <gtest/gtest.h>
#include <memory>
#include <utility>

TestWorld::TestWorld(ScreenSize screen) : backend(screen), world(backend) {
    world.GetLog().SetEcho(false);
    world.GetRandom().Seed(1);
    world.AddInputFeed([this](World&, Input& input) {
        for (auto& event : std::exchange(pendingInput, {}))
            event(input);
    });
}

void TestWorld::Script(const std::string& lines) {
    auto script = std::make_shared<InputScript>();
    std::string error;
    ASSERT_TRUE(script->Parse(lines, error)) << error;
    world.AddInputFeed([script](World& w, Input& input) { script->Feed(w.GetClock().RunTime(), input); });
}

void ResetGameWideFields() {
    GameWideFields().ResetAll();
}
