#include "WindowFixture.h"

#include "engine/Behaviour.h"

#include <functional>

#include <algorithm>

namespace {
// Where the text's pixels are: the box around everything brighter than the black frame.
struct Ink {
    int minX = 1 << 20, minY = 1 << 20, maxX = -1, maxY = -1;
    Color brightest{0, 0, 0, 0};
    bool Any() const { return maxX >= 0; }
};

Ink FindInk(const Image& image) {
    Ink ink;
    float best = 0;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) {
            Color c = image.GetPixel(x, y);
            float sum = c.r + c.g + c.b;
            if (sum <= 0)
                continue;
            ink.minX = std::min(ink.minX, x);
            ink.maxX = std::max(ink.maxX, x);
            ink.minY = std::min(ink.minY, y);
            ink.maxY = std::max(ink.maxY, y);
            if (sum > best) {
                best = sum;
                ink.brightest = c;
            }
        }
    return ink;
}

// Records whatever GUI calls it is given, as a behaviour would in OnGui.
class GuiScript : public Behaviour {
  public:
    std::function<void(Gui&)> draw;

  private:
    void OnGui() override { draw(GetWorld().GetGui()); }
};

constexpr Rect LabelRect{40, 50, 240, 80};
} // namespace

class GuiDrawing : public WindowTest {
  protected:
    Image Draw(std::function<void(Gui&)> draw) {
        world->Create("Gui").Add<GuiScript>().draw = std::move(draw);
        world->Step(); // starts the behaviour
        return Frame();
    }
};

struct LabelCase {
    const char* name;
    TextAlignment alignment;
    Color textColor;
    Color tint;
    Color expectedInk;
};

void PrintTo(const LabelCase& label, std::ostream* out) {
    *out << label.name;
}

class LabelDrawing : public GuiDrawing, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(LabelDrawing, InkLiesInsideTheRectangleInTheStyleColourAndAlignment) {
    const LabelCase& label = GetParam();
    GuiStyle style{"test", 28, label.textColor, label.alignment};
    Image frame = Draw([&](Gui& gui) {
        gui.SetColor(label.tint);
        gui.Label(LabelRect, "HIH", style);
    });
    Ink ink = FindInk(frame);
    ASSERT_TRUE(ink.Any()) << label.name;
    EXPECT_GE(ink.minX, LabelRect.x);
    EXPECT_LT(ink.maxX, LabelRect.x + LabelRect.width);
    EXPECT_GE(ink.minY, LabelRect.y);
    EXPECT_LT(ink.maxY, LabelRect.y + LabelRect.height);
    EXPECT_TRUE(Near(ink.brightest, label.expectedInk, 4 / 255.0f))
        << label.name << ": brightest (" << ink.brightest.r << ", " << ink.brightest.g << ", "
        << ink.brightest.b << ")";

    float middleY = (ink.minY + ink.maxY) / 2.0f, rectMiddleY = LabelRect.y + LabelRect.height / 2;
    EXPECT_NEAR(middleY, rectMiddleY, 3) << "vertically centred";
    float left = ink.minX - LabelRect.x, right = LabelRect.x + LabelRect.width - 1 - ink.maxX;
    switch (label.alignment) {
    case TextAlignment::Left:
        EXPECT_LT(left, 5) << label.name;
        EXPECT_GT(right, 100) << label.name;
        break;
    case TextAlignment::Right:
        EXPECT_LT(right, 5) << label.name;
        EXPECT_GT(left, 100) << label.name;
        break;
    case TextAlignment::Center:
        EXPECT_NEAR(left, right, 3) << label.name;
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(GuiDrawing, LabelDrawing,
                         ::testing::Values(LabelCase{"left, white", TextAlignment::Left, colors::White,
                                                     colors::White, colors::White},
                                           LabelCase{"right, green", TextAlignment::Right, colors::Green,
                                                     colors::White, colors::Green},
                                           LabelCase{"centre, white under a red tint", TextAlignment::Center,
                                                     colors::White, colors::Red, colors::Red},
                                           LabelCase{"left, yellow at half the tint's alpha",
                                                     TextAlignment::Left,
                                                     colors::Yellow,
                                                     {1, 1, 1, 0.5f},
                                                     {0.5f, 0.46f, 0.008f, 1}}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(GuiDrawing, LinesOfALabelStackDownwards) {
    GuiStyle style{"test", 20, colors::White, TextAlignment::Center};
    Image frame = Draw([&](Gui& gui) { gui.Label(LabelRect, "H\nH\nH", style); });
    // Three bands of ink, separated by empty rows.
    int bands = 0;
    bool inBand = false;
    for (int y = 0; y < Height; ++y) {
        bool anyInk = false;
        for (int x = 0; x < Width && !anyInk; ++x)
            anyInk = frame.GetPixel(x, y).r > 0;
        bands += anyInk && !inBand;
        inBand = anyInk;
    }
    EXPECT_EQ(bands, 3);
}

TEST_F(GuiDrawing, ButtonIsATranslucentBoxUnderItsText) {
    GuiStyle style{"test", 20, colors::White, TextAlignment::Center};
    Image frame = Draw([&](Gui& gui) { gui.Button({20, 20, 100, 40}, "OK", style); });
    Color box = frame.GetPixel(24, 24); // inside the box, clear of the text
    EXPECT_GT(box.r, 0.01f);
    EXPECT_LT(box.r, 0.3f);
    EXPECT_TRUE(PixelIs(frame, 10, 10, colors::Black));
    EXPECT_TRUE(PixelIs(frame, 200, 100, colors::Black));
    EXPECT_GT(FindInk(frame).brightest.r, 0.9f); // the text itself

    // A style whose buttons wear an image draws no box.
    style.buttonBox = false;
    Image bare = Draw([&](Gui& gui) { gui.Button({20, 20, 100, 40}, "OK", style); });
    EXPECT_TRUE(PixelIs(bare, 24, 24, colors::Black));
}

TEST_F(GuiDrawing, TextureIsStretchedToItsRectangleTimesTheTint) {
    Image quarters(2, 2);
    quarters.SetPixel(0, 0, colors::Red);
    quarters.SetPixel(1, 0, colors::Green);
    quarters.SetPixel(0, 1, colors::Blue);
    quarters.SetPixel(1, 1, colors::White);
    auto texture = std::make_shared<Texture>(quarters);
    Color tint = colors::White;
    Image frame = Draw([&](Gui& gui) {
        gui.SetColor(tint);
        gui.DrawTexture({100, 40, 120, 100}, texture);
    });
    // Row 0 of the image is the top of the rectangle; corners keep their texel's colour.
    EXPECT_TRUE(PixelIs(frame, 102, 42, colors::Red));
    EXPECT_TRUE(PixelIs(frame, 217, 42, colors::Green));
    EXPECT_TRUE(PixelIs(frame, 102, 137, colors::Blue));
    EXPECT_TRUE(PixelIs(frame, 217, 137, colors::White));
    EXPECT_TRUE(PixelIs(frame, 98, 42, colors::Black));

    tint = {0, 1, 1, 1};
    texture->SetPixels(Image(2, 2, colors::White)); // a new version is uploaded again
    EXPECT_TRUE(PixelIs(Frame(), 102, 42, colors::Cyan));
}

TEST_F(GuiDrawing, ATextureDrawnFromCodeIsDrawnOnceAndThenKeptOnlyOnTheGpu) {
    int draws = 0;
    auto texture = std::make_shared<Texture>(2, 2, [&] {
        ++draws;
        return Image(2, 2, colors::Green);
    });
    bool shown = true;
    Image frame = Draw([&](Gui& gui) {
        if (shown)
            gui.DrawTexture({100, 40, 120, 100}, texture);
    });
    EXPECT_TRUE(PixelIs(frame, 160, 90, colors::Green));
    // Hidden for longer than the copy of an unused texture is kept, then shown again.
    shown = false;
    for (int frames = 0; frames < 300; ++frames)
        world->Step();
    shown = true;
    EXPECT_TRUE(PixelIs(Frame(), 160, 90, colors::Green));
    EXPECT_EQ(draws, 1);
    // Its own pixels were let go: reading them draws it again.
    EXPECT_TRUE(Near(texture->Pixels().GetPixel(1, 1), colors::Green));
    EXPECT_EQ(draws, 2);
}

TEST_F(GuiDrawing, TextIsDrawnAsWideAsTheGuiMeasuresIt) {
    const std::string text = "WIREFRAME";
    constexpr int Size = 28;
    std::optional<float> measured = world->GetGui().TextWidth(text, Size);
    ASSERT_TRUE(measured);
    ASSERT_LT(*measured, Width - 20);
    // Left-aligned, the pen ends at the measured width; right-aligned, it starts that far from the
    // edge. Ink lies within, a few pixels of side bearing short of either end.
    GuiStyle left{"left", Size, colors::White, TextAlignment::Left};
    Ink fromLeft = FindInk(Draw([&](Gui& gui) { gui.Label({10, 50, Width - 20.0f, 80}, text, left); }));
    EXPECT_LE(fromLeft.maxX, 10 + *measured);
    EXPECT_GE(fromLeft.maxX, 10 + *measured - 5);
    world->Destroy(*world->Find("Gui"));
    GuiStyle right{"right", Size, colors::White, TextAlignment::Right};
    Ink fromRight = FindInk(Draw([&](Gui& gui) { gui.Label({10, 50, Width - 20.0f, 80}, text, right); }));
    EXPECT_GE(fromRight.minX, Width - 10 - *measured);
    EXPECT_LE(fromRight.minX, Width - 10 - *measured + 5);
}

// Every printable ASCII glyph, 24 a line: at 12 pixels, four shelves of the font atlas, which
// begins with room for one, so that placing them grows it in the middle of the text.
std::string EveryPrintableGlyph() {
    std::string text;
    for (char c = '!'; c <= '~'; ++c)
        text += std::string((c - '!') % 24 == 0 && c != '!' ? "\n" : "") + c;
    return text;
}

TEST_F(GuiDrawing, TextLooksTheSameBeforeAndAfterItsFontAtlasGrows) {
    GuiStyle style{"small", 12, colors::White, TextAlignment::Center};
    std::string shown = "HIH", text = EveryPrintableGlyph();
    Image first = Draw([&](Gui& gui) { gui.Label(LabelRect, shown, style); });
    ASSERT_TRUE(FindInk(first).Any());
    // The glyphs that made the atlas grow, drawn in that frame and then from the grown atlas.
    world->Find("Gui")->Get<GuiScript>()->draw = [&](Gui& gui) { gui.Label(LabelRect, text, style); };
    Image growing = Frame();
    EXPECT_TRUE(growing.Bytes() == Frame().Bytes());
    // The glyphs placed before it grew, drawn again into it.
    world->Find("Gui")->Get<GuiScript>()->draw = [&](Gui& gui) { gui.Label(LabelRect, shown, style); };
    EXPECT_TRUE(first.Bytes() == Frame().Bytes());
}
