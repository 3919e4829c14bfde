// Meshes that share a mesh and a material are drawn together, one draw for all of them, and look
// as they would one draw each.
#include "WindowFixture.h"

namespace {
constexpr Color Background{0.2f, 0.4f, 0.6f, 1};

std::shared_ptr<Material> Lit(Color color) {
    auto material = std::make_shared<Material>(Shader::Lit);
    material->SetColor("_Color", color);
    return material;
}

std::shared_ptr<Material> Wire(Color face, Color wire) {
    auto material = std::make_shared<Material>(Shader::Wireframe);
    material->SetColor("_Color", face);
    material->SetColor("_V_WIRE_Color", wire);
    return material;
}
} // namespace

class BatchedDrawing : public WindowTest {
  protected:
    // One frame, and the draw calls it took.
    std::pair<Image, uint64_t> CountedFrame() {
        uint64_t before = backend->DrawCalls();
        Image frame = Frame();
        return {frame, backend->DrawCalls() - before};
    }
};

TEST_F(BatchedDrawing, SharedMeshesInAMaterialTakeOneDrawAndLookAsDrawnOneByOne) {
    AddCamera(Background);
    // Overlapping boxes, each turned its own way, three materials taken in turn: the sort by
    // material must keep each box's own place and turn.
    const std::shared_ptr<Material> looks[] = {Lit(colors::Red), Wire(colors::Blue, colors::White),
                                               Unlit(colors::Green)};
    std::vector<MeshRenderer*> boxes;
    for (int i = 0; i < 12; ++i) {
        Vec3 position{-4.5f + 0.8f * i, (i % 3 - 1) * 1.2f, 9 + 0.3f * (i % 4)};
        MeshRenderer& box = AddBox(position, looks[i % 3], {1.2f, 1.2f, 1.2f});
        box.GetTransform().SetEulerAngles({17.0f * i, 29.0f * i, 11.0f * i});
        boxes.push_back(&box);
    }
    for (MeshRenderer* box : boxes)
        box->mesh = boxes[0]->mesh;
    auto [batched, batchedDraws] = CountedFrame();
    EXPECT_EQ(batchedDraws, 3u);

    for (MeshRenderer* box : boxes)
        box->mesh = std::make_shared<Mesh>(*box->mesh);
    auto [oneByOne, oneByOneDraws] = CountedFrame();
    EXPECT_EQ(oneByOneDraws, boxes.size());
    EXPECT_EQ(batched.Bytes(), oneByOne.Bytes());
    EXPECT_LT(CountNear(batched, Background), Width * Height * 9 / 10) << "the boxes show";
}

TEST_F(BatchedDrawing, MeshesWhollyOutOfViewTakeNoDrawAndOnesAtTheEdgeStillShow) {
    AddCamera(Background);
    MeshRenderer& behind = AddBox({0, 0, -6}, Unlit(colors::Red));
    EXPECT_EQ(CountedFrame().second, 0u);

    // Mostly past the left edge, its right side still in view.
    behind.Owner().GetTransform().SetPosition({-6.2f, 0, 6});
    auto [frame, draws] = CountedFrame();
    EXPECT_EQ(draws, 1u);
    EXPECT_TRUE(PixelIs(frame, 0, Height / 2, colors::Red));
    EXPECT_TRUE(PixelIs(frame, Width / 2, Height / 2, Background));
}
