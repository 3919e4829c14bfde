// The reset between tests and the trace read one list of game-wide fields.
#include "support/TestWorld.h"

#include "rules/ScoringScript.h"
#include "scenes/Scenes.h"
#include "vocabulary/GameWide.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {
nlohmann::json WrittenFields() {
    JsonWriter json;
    json.BeginObject();
    GameWideFields().Write(json);
    json.EndObject();
    return nlohmann::json::parse(json.Text());
}

bool IsZero(const nlohmann::json& value) {
    if (value.is_array())
        return std::all_of(value.begin(), value.end(), IsZero);
    return value.is_boolean() ? !value.get<bool>() : value.get<double>() == 0;
}
} // namespace

TEST(GameWideFields, ABuiltGameSetsThemAndTheResetZeroesEveryOneTheTraceWrites) {
    TestWorld world;
    AddScenes(world.Engine(), {});
    world.Engine().LoadScene(scene::Game);
    world.Advance(4); // flying, with the lives, speeds and colours of a game
    nlohmann::json playing = WrittenFields();
    EXPECT_EQ(playing["Life"], 2);
    EXPECT_TRUE(playing["Started"].get<bool>());

    ResetGameWideFields();
    nlohmann::json reset = WrittenFields();
    ASSERT_EQ(reset.size(), GameWideFields().Names().size()) << "each name once";
    for (auto& [name, value] : reset.items())
        EXPECT_TRUE(IsZero(value)) << name << " = " << value;
}
