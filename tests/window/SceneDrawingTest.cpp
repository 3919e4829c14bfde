/*
 * Draws small scenes through the window's backend and checks the pixels that come back. A test
 * typically adds a camera and objects with the fixture, calls Frame, and compares chosen pixels or
 * counts of a colour. Many then change one property and draw again, so that the difference between
 * the two frames can be put down to that property. Image rows count down from the top, while
 * ReadScreen takes its rectangle from the bottom left.
 */
#include "WindowFixture.h"

namespace {
// Unlike the pure colours given to the boxes, so a pixel near it shows that nothing was drawn
// there.
constexpr Color Background{0.2f, 0.4f, 0.6f, 1};
constexpr int CentreX = WindowTest::Width / 2, CentreY = WindowTest::Height / 2;
} // namespace

using SceneDrawing = WindowTest;

TEST_F(SceneDrawing, CullingMaskZeroShowsOnlyTheBackground) {
    Camera& camera = AddCamera(Background);
    AddBox({0, 0, 6}, Unlit(colors::Red));

    camera.cullingMask = 0;
    Image empty = Frame();
    // The camera still clears with a mask of 0, so the whole frame has the background colour and
    // not just the centre.
    EXPECT_EQ(CountNear(empty, Background), Width * Height);

    camera.cullingMask = 1; // layer 0, where the box is
    EXPECT_TRUE(PixelIs(Frame(), CentreX, CentreY, colors::Red));
}

TEST_F(SceneDrawing, ObjectsOnLayersOutsideTheMaskAreNotDrawn) {
    Camera& camera = AddCamera(Background);
    MeshRenderer& box = AddBox({0, 0, 6}, Unlit(colors::Red));
    box.Owner().SetLayer(5);
    // The mask has one bit per layer: 1u << 5 is layer 5 alone, and its complement is every other
    // layer. The two frames use opposite masks on the same box.
    camera.cullingMask = ~(1u << 5);
    EXPECT_TRUE(PixelIs(Frame(), CentreX, CentreY, Background));
    camera.cullingMask = 1u << 5;
    EXPECT_TRUE(PixelIs(Frame(), CentreX, CentreY, colors::Red));
}

TEST_F(SceneDrawing, DepthOnlyCameraDrawsOverTheCameraBeneath) {
    Camera& below = AddCamera(Background);
    // The lower camera draws no objects, so the red at the centre can have come only from the
    // camera above it.
    below.cullingMask = 0;
    Camera& above = AddCamera(colors::Green);
    // The higher depth is drawn later, over what the first camera left in the frame.
    above.depth = 1;
    above.clearMode = ClearMode::DepthOnly;
    AddBox({0, 0, 6}, Unlit(colors::Red));

    Image frame = Frame();
    EXPECT_TRUE(PixelIs(frame, 2, 2, Background)); // the green background is never cleared to
    EXPECT_TRUE(PixelIs(frame, CentreX, CentreY, colors::Red));
}

TEST_F(SceneDrawing, AMeshShowsThroughACoverOnlyWhereTheCoverIsNearest) {
    AddCamera(Background);
    // A sphere-like box inside a cover, and another behind a plain bar at the same distance.
    auto cover = Unlit(colors::Red);
    auto inside = Unlit(colors::Green);
    auto bar = Unlit(colors::Blue);
    AddBox({-2, 0, 8}, cover, {2, 2, 2});
    AddBox({-2, 0, 8}, inside, {1, 1, 1});
    AddBox({2, 0, 7}, bar, {2, 2, 0.5f});
    AddBox({2, 0, 8}, inside, {1, 1, 1});
    // Offsets from the centre in pixels. They must move with the box positions and sizes above.
    const int leftX = CentreX - 44, rightX = CentreX + 44; // where the two inner boxes land

    Image plain = Frame();
    EXPECT_TRUE(PixelIs(plain, leftX, CentreY, colors::Red)) << "the cover hides what is inside it";
    EXPECT_TRUE(PixelIs(plain, rightX, CentreY, colors::Blue));

    // Both inner boxes share this material, so the flag is on for the right-hand one too, which
    // must still stay hidden.
    inside->showsThroughCover = true;
    Image before = Frame();
    EXPECT_TRUE(PixelIs(before, leftX, CentreY, colors::Red)) << "no cover yet, so nothing shows through";
    // It takes both flags: the mesh's material asks to show through, and the material in front of
    // it allows that by being a cover.
    cover->cover = true;
    Image frame = Frame();
    EXPECT_TRUE(PixelIs(frame, leftX, CentreY, colors::Green)) << "visible inside the cover";
    // The bar, centred 7 ahead, is in front of the inner box at 8 and is not a cover, so it hides
    // the box as usual.
    EXPECT_TRUE(PixelIs(frame, rightX, CentreY, colors::Blue)) << "hidden behind a nearer bar";
    // Only where it is: around it the cover still shows.
    EXPECT_TRUE(PixelIs(frame, leftX - 16, CentreY, colors::Red));
}

// Left-handed, y up, +z forward: where a red box lands for a camera placed and turned.
struct Placement {
    const char* name;
    // Angles in degrees: x is the pitch, positive looking down, and y is the heading, positive
    // turning right.
    Vec3 cameraEuler;
    Vec3 boxPosition;
    // Pixel column and row, with row 0 at the top, so a box higher in the world has a smaller
    // expectY.
    int expectX, expectY;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the struct's
// raw bytes. It has to stay in the namespace of Placement.
void PrintTo(const Placement& placement, std::ostream* out) {
    *out << placement.name;
}

class CameraPlacement : public WindowTest, public ::testing::WithParamInterface<Placement> {};

// Checking the mirrored pixel as well catches a flipped axis, which would put the box on the
// opposite side of the centre.
TEST_P(CameraPlacement, BoxLandsWhereTheConventionsSay) {
    const Placement& placement = GetParam();
    AddCamera(Background, {0, 0, 0}, placement.cameraEuler);
    AddBox(placement.boxPosition, Unlit(colors::Red), {1, 1, 1});
    Image frame = Frame();
    EXPECT_TRUE(PixelIs(frame, placement.expectX, placement.expectY, colors::Red)) << placement.name;
    // Mirrored across the centre there is only background.
    EXPECT_TRUE(PixelIs(frame, Width - 1 - placement.expectX, Height - 1 - placement.expectY, Background))
        << placement.name;
}

// At heading 90 the camera looks along +x with -z on its right, so a box at (8, 0, -3) is 8 ahead
// and 3 to the right, hence column 225. At pitch 90 it looks along -y with +z up, so (0, -8, 3) is
// 8 ahead and 3 up, hence row 28. The cases are named by index because GoogleTest allows only
// letters, digits and underscores in a test name, and these names have spaces.
INSTANTIATE_TEST_SUITE_P(
    SceneDrawing, CameraPlacement,
    ::testing::Values(
        Placement{"plus x is on the right", {0, 0, 0}, {3, 0, 8}, 222, CentreY},
        Placement{"plus y is up", {0, 0, 0}, {0, 2, 8}, CentreX, 48},
        Placement{
            "heading 90 looks along plus x, minus z on its right", {0, 90, 0}, {8, 0, -3}, 225, CentreY},
        Placement{"pitch 90 looks down, plus z at the top", {90, 0, 0}, {0, -8, 3}, CentreX, 28}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(SceneDrawing, WireframeTwinDiffersWhereItsWiresRun) {
    AddCamera(colors::Black);
    auto lit = std::make_shared<Material>(Shader::Lit);
    lit->SetColor("_Color", colors::Blue);
    auto wire = std::make_shared<Material>(Shader::Wireframe);
    wire->SetColor("_Color", colors::Blue);
    wire->SetColor("_V_WIRE_Color", colors::Yellow);
    MeshRenderer& box = AddBox({0, 0, 6}, lit);

    Image litFrame = Frame();
    // The same box in the same place with another material, so the frames differ by the shader
    // alone.
    box.sharedMaterial = wire;
    Image wireFrame = Frame();

    auto wirePixels = [](const Image& image) {
        int count = 0;
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x) {
                Color c = image.GetPixel(x, y);
                // Yellow is high in both red and green and the blue face in neither, so this
                // counts wires whether the face is lit or not.
                count += c.r > 0.5f && c.g > 0.5f;
            }
        return count;
    };
    EXPECT_EQ(wirePixels(litFrame), 0);
    EXPECT_GT(wirePixels(wireFrame), 4 * 50); // at least the front face's outline
    // Inside a triangle, away from every wire, the face colour shows unlit.
    EXPECT_TRUE(PixelIs(wireFrame, CentreX + 15, CentreY, colors::Blue));
}

TEST_F(SceneDrawing, GlobalWireframeDrawsOnlyTheEdges) {
    AddCamera(Background);
    AddBox({0, 0, 6}, Unlit(colors::Red));
    // The probe sits 15 pixels off the centre because a diagonal between the face's two triangles
    // would run through the centre itself. It must be red here for the check below to mean
    // anything.
    EXPECT_TRUE(PixelIs(Frame(), CentreX + 15, CentreY, colors::Red));

    world->GetGraphics().wireframe = true;
    Image lines = Frame();
    EXPECT_TRUE(PixelIs(lines, CentreX + 15, CentreY, Background));
    EXPECT_GT(CountNear(lines, colors::Red), 100);
}

TEST_F(SceneDrawing, LitFacesTurnedFromTheLightAreDarker) {
    // From 4 up, a box 7 ahead lies atan(4 / 7), about 30 degrees, below the horizon, so this
    // pitch brings it to the middle of the view.
    AddCamera(colors::Black, {0, 4, 0}, {30, 0, 0}); // looking down at the top and front faces
    auto lit = std::make_shared<Material>(Shader::Lit);
    lit->SetColor("_Color", colors::White);
    MeshRenderer& box = AddBox({0, 0, 7}, lit, {3, 3, 3});
    // Without normals of its own the box is lit by its faces' normals, which are the same here.
    for (bool ownNormals : {true, false}) {
        SCOPED_TRACE(ownNormals ? "the box's own normals" : "face normals");
        if (!ownNormals) {
            box.mesh->normals.clear();
            // The version tells the backend that the mesh data changed; it has to go up after an
            // edit such as this one.
            ++box.mesh->version;
        }
        Image frame = Frame();
        // The edge between the two faces runs near the middle of the picture, so a point above the
        // centre is on the top face and one below it on the front.
        Color top = frame.GetPixel(CentreX, CentreY - 25), front = frame.GetPixel(CentreX, CentreY + 20);
        // The light comes from above: the top face is brighter; neither is black (ambient) nor the same.
        EXPECT_GT(top.r, front.r + 0.05f);
        EXPECT_GT(front.r, 0.2f);
    }
}

TEST_F(SceneDrawing, EmissionAddsToTheLitColour) {
    AddCamera(colors::Black);
    auto material = std::make_shared<Material>(Shader::Lit);
    // A black base colour reflects no light, so the green seen later can come only from the
    // emission.
    material->SetColor("_Color", colors::Black);
    MeshRenderer& box = AddBox({0, 0, 6}, material);
    EXPECT_TRUE(PixelIs(Frame(), CentreX, CentreY, colors::Black));
    box.sharedMaterial->SetColor("_EmissionColor", colors::Green);
    EXPECT_TRUE(PixelIs(Frame(), CentreX, CentreY, colors::Green));
}

TEST_F(SceneDrawing, MaterialColourSetOnceShowsOnEveryRendererSharingIt) {
    AddCamera(colors::Black);
    auto shared = Unlit(colors::Red);
    MeshRenderer& left = AddBox({-3, 0, 8}, shared);
    AddBox({3, 0, 8}, shared);
    const int leftX = CentreX - 67, rightX = CentreX + 67;

    // Both renderers hold the same Material object, so one call recolours both. No version is
    // raised here, unlike after an edit to a mesh.
    shared->SetColor("_Color", colors::Cyan);
    Image both = Frame();
    EXPECT_TRUE(PixelIs(both, leftX, CentreY, colors::Cyan));
    EXPECT_TRUE(PixelIs(both, rightX, CentreY, colors::Cyan));

    // A renderer's own copy leaves the others alone.
    left.OwnMaterial()->SetColor("_Color", colors::Magenta);
    Image apart = Frame();
    EXPECT_TRUE(PixelIs(apart, leftX, CentreY, colors::Magenta));
    EXPECT_TRUE(PixelIs(apart, rightX, CentreY, colors::Cyan));
}

// The first frame puts red in the backend's copy of the mesh; the second shows whether raising the
// version replaces that copy.
TEST_F(SceneDrawing, VertexColoursFollowTheMeshVersion) {
    AddCamera(colors::Black);
    MeshRenderer& box = AddBox({0, 0, 6}, std::make_shared<Material>(Shader::VertexColorOnly));
    // One colour for each vertex, so the list must be as long as the vertices.
    box.mesh->colors.assign(box.mesh->vertices.size(), colors::Red);
    ++box.mesh->version;
    EXPECT_TRUE(PixelIs(Frame(), CentreX, CentreY, colors::Red));
    box.mesh->colors.assign(box.mesh->vertices.size(), colors::Green);
    ++box.mesh->version;
    EXPECT_TRUE(PixelIs(Frame(), CentreX, CentreY, colors::Green));
}

TEST_F(SceneDrawing, MeshCopiesAreFreedOnceTheirObjectIsGone) {
    AddCamera(colors::Black);
    MeshRenderer& box = AddBox({0, 0, 6}, Unlit(colors::Red));
    Frame();
    EXPECT_EQ(backend->CachedMeshCount(), 1u);
    // The box goes with its owner, so the reference must not be used after this.
    world->Destroy(box.Owner());
    // The count is read after two more frames, which gives the destruction and the cache a frame
    // each to take effect.
    Frame();
    Frame();
    EXPECT_EQ(backend->CachedMeshCount(), 0u);
}

TEST_F(SceneDrawing, SpriteIsAlphaBlendedOverTheBackground) {
    AddCamera(colors::Blue);
    GameObject& object = world->Create("Sprite");
    object.GetTransform().SetPosition({0, 0, 4});
    SpriteRenderer& sprite = object.Add<SpriteRenderer>();
    sprite.sharedMaterial = std::make_shared<Material>(Shader::Sprite);
    sprite.color = {1, 0, 0, 0.5f};
    sprite.size = {2, 2};
    // Half of red over half of blue: (1, 0, 0) * 0.5 + (0, 0, 1) * 0.5 = (0.5, 0, 0.5). The
    // tolerance of 4 / 255 takes up the rounding to 8-bit channels.
    EXPECT_TRUE(PixelIs(Frame(), CentreX, CentreY, {0.5f, 0, 0.5f, 1}, 4 / 255.0f));
}

TEST_F(SceneDrawing, ParticlesAddLightToWhatIsBehind) {
    AddCamera(Background);
    GameObject& object = world->Create("Burst");
    object.GetTransform().SetPosition({0, 0, 10});
    ParticleSystem& particles = object.Add<ParticleSystem>();
    particles.sharedMaterial = std::make_shared<Material>(Shader::Particle);
    particles.sharedMaterial->SetColor("_Color", colors::White);
    // Slow, large and long-lived, so the particles are still around the centre, and clear of the
    // corner checked below, when the frame is drawn.
    particles.speed = 0.5f;
    particles.size = 3;
    particles.lifetime = 10;
    particles.Play();
    Image frame = Frame();
    Color centre = frame.GetPixel(CentreX, CentreY);
    // Adding light can only raise a channel: red must go above 0.2 + 0.1 = 0.3, and blue must not
    // fall below its 0.6.
    EXPECT_GT(centre.r, Background.r + 0.1f);
    EXPECT_GE(centre.b, Background.b);
    EXPECT_TRUE(PixelIs(frame, 2, 2, Background));
}

TEST_F(SceneDrawing, TrailRibbonNarrowsFromHeadToTail) {
    AddCamera(colors::Black);
    GameObject& object = world->Create("Trail");
    TrailRenderer& trail = object.Add<TrailRenderer>();
    trail.sharedMaterial = std::make_shared<Material>(Shader::Trail);
    trail.sharedMaterial->SetColor("_Color", colors::White);
    trail.startWidth = 2;
    trail.endWidth = 0.2f;
    // Far longer than the frames drawn here take, so no point of the trail expires before it is
    // measured.
    trail.time = 100;
    trail.minVertexDistance = 0.1f;
    // Left to right across the view, 10 units ahead, one drop per frame.
    for (float x = -4; x <= 4; x += 0.5f) {
        object.GetTransform().SetPosition({x, 0, 10});
        Frame();
    }
    Image frame = Frame();
    // The ribbon's thickness in a column is its number of bright rows, white on a black
    // background.
    auto thickness = [&](int x) {
        int rows = 0;
        for (int y = 0; y < Height; ++y)
            rows += frame.GetPixel(x, y).r > 0.5f;
        return rows;
    };
    // The object moved to the right, so the newest and widest part is on the right and the oldest
    // on the left. The two columns are equally far from the centre.
    int tail = thickness(CentreX - 50), head = thickness(CentreX + 50);
    EXPECT_GT(tail, 0);
    EXPECT_GT(head, tail * 2);
}

TEST_F(SceneDrawing, RenderToImageGivesThatCameraAtScreenSize) {
    Camera& main = AddCamera(Background);
    Camera& other = AddCamera(colors::Green, {0, 0, 0}, {0, 180, 0});
    // A disabled camera takes no part in Frame but can still render on demand.
    other.SetEnabled(false);
    AddBox({0, 0, 6}, Unlit(colors::Red));
    Frame();
    Image image = other.RenderToImage();
    ASSERT_EQ(image.Width(), Width);
    ASSERT_EQ(image.Height(), Height);
    EXPECT_EQ(CountNear(image, colors::Green), Width * Height); // it faces away from the box
    // The window's frame is untouched by the extra render.
    EXPECT_TRUE(PixelIs(backend->ReadScreen({0, 0, Width, Height}), CentreX, CentreY, colors::Red));
    (void)main;
}

TEST_F(SceneDrawing, ReadScreenTakesABottomLeftRectangle) {
    AddCamera(Background);
    AddBox({0, 3.5f, 8}, Unlit(colors::Red), {20, 1, 1}); // a red bar across the top of the view
    Frame();
    // The rectangle is x, y, width, height with y counted up from the bottom, so the top 40 rows
    // start at Height - 40. GetPixel counts the other way.
    Image top = backend->ReadScreen({0, Height - 40, Width, 40});
    Image bottom = backend->ReadScreen({0, 0, Width, 40});
    ASSERT_EQ(top.Height(), 40);
    EXPECT_GT(CountNear(top, colors::Red), 0);
    EXPECT_EQ(CountNear(bottom, colors::Red), 0);
}

// Seen from inside, a closed box shows only the background: its faces turn their backs to the
// camera. The same box left open shows its inside faces, and the debug outlines show them too.
TEST_F(SceneDrawing, AClosedMeshIsNotDrawnFromInsideAndAnOpenOneIs) {
    AddCamera(colors::Black);
    MeshRenderer& box = AddBox({0, 0, 0}, Unlit(colors::Red), {4, 4, 4});
    // Without this the zero count below could pass or fail for a reason other than culling.
    ASSERT_EQ(box.mesh->outside, Mesh::Winding::CounterClockwise);
    EXPECT_EQ(CountNear(Frame(), colors::Red), 0);

    world->GetGraphics().wireframe = true;
    EXPECT_GT(CountNear(Frame(), colors::Red), 100);
    // Turned off again so that the red expected below comes from filled faces and not from
    // outlines.
    world->GetGraphics().wireframe = false;

    // Open turns off the culling of back faces. Here it shows in the next frame without the
    // version being raised.
    box.mesh->outside = Mesh::Winding::Open;
    EXPECT_TRUE(PixelIs(Frame(), CentreX, CentreY, colors::Red));
}

// A wrong winding would cull the near faces and light the far ones in their place.
TEST_F(SceneDrawing, ClosedShapesLookTheSameWithTheirBackFacesCulled) {
    backend->SetSmoothEdges(
        SmoothEdgesMode::Off); // samples at a silhouette may tie with the back faces' depth
    AddCamera(colors::Black, {0, 3, 0}, {25, 0, 0});
    auto lit = std::make_shared<Material>(Shader::Lit);
    lit->SetColor("_Color", colors::White);
    const std::pair<const char*, std::shared_ptr<Mesh>> shapes[] = {{"box", Mesh::Box({3, 2, 2})},
                                                                    {"frame", Mesh::Frame(4, 1, 1)},
                                                                    {"sphere", Mesh::Sphere(2)},
                                                                    {"rock", Mesh::Rock(2, 5)}};
    MeshRenderer& renderer = AddBox({0, 0, 8}, lit);
    // Turned about all three axes so that no shape is seen square on and several of its faces are
    // in view.
    renderer.GetTransform().SetEulerAngles({20, 35, 10});
    for (const auto& [name, mesh] : shapes) {
        SCOPED_TRACE(name);
        renderer.mesh = mesh;
        // The culled frame has to come first, since the mesh is changed to Open for the second one
        // and is not changed back.
        Image culled = Frame();
        mesh->outside = Mesh::Winding::Open;
        ++mesh->version;
        Image open = Frame();
        EXPECT_GT(CountNear(open, colors::Black), 0);
        // Near faces hide the back ones by depth, so drawing the back faces too must not change a
        // single byte. Comparing inside EXPECT_TRUE keeps a failure from printing both images.
        EXPECT_TRUE(culled.Bytes() == open.Bytes());
    }
}
