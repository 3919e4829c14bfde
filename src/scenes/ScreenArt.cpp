/*
 * Paints the icons, pills and arrows of the screens in code and attaches them to the game display
 * and to the gates' arrow markers. A shape is a function giving a point's signed distance; Drawn
 * wraps a painter in a texture, and when that texture is first shown a Canvas samples the
 * distances and blends the coverage into pixels. The texture functions keep their results in
 * static locals, so repeated calls share one texture. Since painting happens later, a painter must
 * own or statically know whatever it uses.
 */
#include "scenes/ScreenArt.h"

#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Mesh.h"
#include "engine/Rendering.h"
#include "engine/World.h"
#include "screens/ArrowSpriteScript.h"
#include "screens/ArrowTriangleScript.h"
#include "screens/GUI_Game.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <numbers>
#include <span>
#include <utility>
#include <vector>

namespace {
constexpr float Pi = std::numbers::pi_v<float>;
// Transparent white, so that the edges of white shapes stay white when the image is filtered.
constexpr Color Blank{1, 1, 1, 0};
constexpr int IconSize = 256;

// Signed distances in pixels (negative inside); a shape's coverage of a pixel is 0.5 − distance.
float RoundedBox(Vec2 p, Vec2 centre, Vec2 half, float radius) {
    // Shrinks the box by the radius and measures from that core. For half 116 and radius 40, a
    // point 116 right of the centre gives q = (40, -76), so 40 + 0 - 40 = 0: exactly on the edge.
    // The radius mustn't exceed the smaller half side.
    Vec2 q = glm::abs(p - centre) - half + radius;
    return glm::length(glm::max(q, 0.0f)) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float Stroke(Vec2 p, Vec2 a, Vec2 b, float halfWidth) {
    Vec2 pa = p - a, ba = b - a;
    // The clamp keeps the nearest point between a and b, which is what rounds the ends. The points
    // a and b must differ, or this divides by zero.
    float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - halfWidth;
}

// Finds the nearest edge and, in the same pass, whether the point lies inside: the sign flips at
// each edge crossed to one side, so an odd number of crossings ends negative. Corners may run
// either way round. It needs at least one corner, and neighbouring corners must differ, since each
// edge's squared length is a divisor.
float Polygon(Vec2 p, std::span<const Vec2> v) {
    float nearest = glm::dot(p - v[0], p - v[0]);
    float sign = 1;
    // Starting j at the last corner includes the edge that closes the outline.
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        Vec2 e = v[j] - v[i], w = p - v[i];
        Vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        nearest = std::min(nearest, glm::dot(b, b));
        bool up = p.y >= v[i].y, down = p.y<v[j].y, left = e.x * w.y> e.y * w.x;
        if ((up && down && left) || (!up && !down && !left))
            sign = -sign;
    }
    // Squared distances are compared throughout, so a single square root is enough.
    return sign * std::sqrt(nearest);
}

float Polygon(Vec2 p, std::initializer_list<Vec2> corners) {
    return Polygon(p, std::span<const Vec2>(corners.begin(), corners.size()));
}

// A stroke along a circle from angle `from` through `sweep` radians, increasing angles running
// clockwise on the image (y down), with round ends.
float ArcStroke(Vec2 p, Vec2 centre, float radius, float from, float sweep, float halfWidth) {
    Vec2 d = p - centre;
    float angle = std::atan2(d.y, d.x) - from;
    // Brings the angle into 0 to one full turn, measured from the start of the arc. With a start
    // of 150 degrees and a sweep of 240, a point at 0 degrees becomes 210 and lies on the arc; one
    // at 90 becomes 300 and lies in the gap.
    angle -= 2 * Pi * std::floor(angle / (2 * Pi));
    if (angle <= sweep)
        return std::abs(glm::length(d) - radius) - halfWidth;
    // Past the sweep the nearest part of the stroke is one of its two ends, each a disc of the
    // stroke's half width.
    auto end = [&](float a) { return centre + radius * Vec2(std::cos(a), std::sin(a)); };
    return std::min(glm::length(p - end(from)), glm::length(p - end(from + sweep))) - halfWidth;
}

// The nearer shape decides, so a point inside either one is inside the union.
float Union(float a, float b) {
    return std::min(a, b);
}
// Negating the hole turns its inside out: a point 5 pixels deep in the hole gets at least +5 and
// so counts as outside.
float Subtract(float shape, float hole) {
    return std::max(shape, -hole);
}

// A straight arrow from tail to tip: a round-ended shaft under a triangular head.
float StraightArrow(Vec2 p, Vec2 tail, Vec2 tip, float shaftHalf, float headLength, float headHalf) {
    Vec2 along = glm::normalize(tip - tail), across{-along.y, along.x};
    Vec2 base = tip - along * headLength;
    // The shaft runs one pixel into the head, so no half-covered seam shows between them. For the
    // back arrow, with its tip at x 56 and a head of 54, the head's base is at 110 and the shaft
    // ends at 109. Tail and tip must differ for the direction to exist.
    return Union(Stroke(p, tail, base + along, shaftHalf),
                 Polygon(p, {tip, base + across * headHalf, base - across * headHalf}));
}

// Ten corners 36 degrees apart, outer and inner in turn. The first is at -90 degrees, which is
// straight up because y runs down the image.
std::vector<Vec2> FivePointStar(Vec2 centre, float outer, float inner) {
    std::vector<Vec2> corners;
    for (int i = 0; i < 10; ++i) {
        float a = -Pi / 2 + static_cast<float>(i) * Pi / 5;
        corners.push_back(centre + (i % 2 ? inner : outer) * Vec2(std::cos(a), std::sin(a)));
    }
    return corners;
}

// An image drawn with anti-aliased shapes given by their signed distances.
class Canvas {
  public:
    Canvas(int width, int height, Color background = Blank) : image(width, height, background) {}
    explicit Canvas(Image start) : image(std::move(start)) {}

    // Blends the colour over what is already there, so later fills cover earlier ones. The
    // distance function is called only during this call, which is why the painters' inner shapes
    // may capture by reference.
    template <class Shape> Canvas& Fill(Color color, Shape&& distance) {
        Paint(distance, [&](int x, int y, float coverage) { Over(x, y, color, coverage); });
        return *this;
    }
    // Cuts the shape out, down to the transparent background.
    template <class Shape> Canvas& Erase(Shape&& distance) {
        Paint(distance, [&](int x, int y, float coverage) {
            Color pixel = image.GetPixel(x, y);
            // Lowers only the alpha. The colour stays in the cleared pixels, so filtering along
            // the cut doesn't pull in a foreign tint.
            pixel.a *= 1 - coverage;
            image.SetPixel(x, y, pixel);
        });
        return *this;
    }
    Canvas& MirrorLeftRight() {
        // Writes to a second image, since mirroring in place would overwrite pixels still to be
        // read. At width 256, column 0 goes to column 255.
        Image mirrored(image.Width(), image.Height());
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x)
                mirrored.SetPixel(image.Width() - 1 - x, y, image.GetPixel(x, y));
        image = std::move(mirrored);
        return *this;
    }
    // Moves the pixels out, so it must be the last use of the canvas.
    Image TakeImage() { return std::move(image); }

  private:
    // A distance changes by at most the step taken, so a block whose centre lies farther from the
    // shape than its pixels do from that centre, plus the half pixel of anti-aliasing and a margin,
    // holds no coverage: it is passed over whole.
    template <class Shape, class Apply> void Paint(Shape& distance, Apply&& apply) {
        constexpr int Block = 8;
        // About 6.66 pixels. The farthest pixel centre in a block is 3.5 * sqrt(2), about 4.95,
        // from the block's centre, and half a pixel of softening makes 5.45. This holds only while
        // a distance function never overstates the distance; a stretched or scaled one would lose
        // whole blocks.
        const float clear = Block / 2 * std::numbers::sqrt2_v<float> + 1;
        for (int top = 0; top < image.Height(); top += Block)
            for (int left = 0; left < image.Width(); left += Block) {
                Vec2 centre(static_cast<float>(left + Block / 2), static_cast<float>(top + Block / 2));
                if (distance(centre) > clear)
                    continue;
                // The bounds cut off blocks that reach past the image when its sides aren't
                // multiples of 8.
                for (int y = top; y < std::min(top + Block, image.Height()); ++y)
                    for (int x = left; x < std::min(left + Block, image.Width()); ++x)
                        PaintPixel(distance, apply, x, y);
            }
    }
    template <class Shape, class Apply> void PaintPixel(Shape& distance, Apply& apply, int x, int y) {
        // Measured at the pixel's centre: an edge through the centre gives half coverage, half a
        // pixel inside gives full coverage and half a pixel outside gives none.
        float coverage = std::clamp(
            0.5f - distance(Vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f)), 0.0f, 1.0f);
        if (coverage > 0)
            apply(x, y, coverage);
    }
    // The usual "over" blend for colours not multiplied by their alpha. Half-covered white on the
    // blank background has a = 0.5 and out = 0.5, and the colour stays pure white because the
    // transparent layer below has no weight.
    void Over(int x, int y, Color color, float coverage) {
        Color below = image.GetPixel(x, y);
        float a = color.a * coverage;
        float out = a + below.a * (1 - a);
        // With both layers transparent there is no colour to work out, and mix would divide by
        // zero.
        if (out <= 0)
            return;
        auto mix = [&](float top, float under) { return (top * a + under * below.a * (1 - a)) / out; };
        image.SetPixel(x, y, {mix(color.r, below.r), mix(color.g, below.g), mix(color.b, below.b), out});
    }

    Image image;
};

// An image of that size, painted on a canvas the first time it is shown.
std::shared_ptr<Texture> Drawn(int width, int height, const char* name, std::function<void(Canvas&)> paint,
                               Color background = Blank) {
    // Takes the painter and the sizes by value, because the texture runs this long after the
    // caller's locals are gone.
    auto draw = [width, height, paint = std::move(paint), background] {
        Canvas canvas(width, height, background);
        paint(canvas);
        return canvas.TakeImage();
    };
    return std::make_shared<Texture>(width, height, std::move(draw), name);
}

const Vec2 IconCentre{IconSize / 2.0f, IconSize / 2.0f};

// The rounded square that frames every corner icon.
float IconFrame(Vec2 p) {
    // The outer box and the hole differ by 13 in half size and also in corner radius, 40 against
    // 27, so the line is 13 pixels thick around the corners too.
    return Subtract(RoundedBox(p, IconCentre, Vec2(116), 40), RoundedBox(p, IconCentre, Vec2(103), 27));
}

// A pill across the whole image, with a border of another colour.
std::shared_ptr<Texture> Pill(int width, int height, Color fill, Color border, float borderWidth,
                              const char* name) {
    Vec2 half{width / 2.0f, height / 2.0f};
    // Captures by value, since it is painted later; the shapes inside may use references because
    // Fill finishes with them at once.
    auto paint = [=](Canvas& canvas) {
        // The radius equals the half height, so the ends are half circles: at 448 by 64 the box
        // has half size (223, 31) and radius 31. The one-pixel margin leaves room for the soft
        // edge. The fill below lies on top, smaller by the border on every side.
        canvas.Fill(border, [&](Vec2 p) { return RoundedBox(p, half, half - 1.0f, half.y - 1); });
        canvas.Fill(fill, [&](Vec2 p) {
            return RoundedBox(p, half, half - 1.0f - borderWidth, half.y - 1 - borderWidth);
        });
    };
    return Drawn(width, height, name, paint, Color{fill.r, fill.g, fill.b, 0});
}

// The other one's image, mirrored left to right, when first shown.
std::shared_ptr<Texture> MirroredLeftRight(std::shared_ptr<const Texture> original, const char* name) {
    // Holds the original by shared pointer, so its pixels can still be asked for when the mirrored
    // one is first shown.
    auto draw = [original] { return Canvas(original->Pixels()).MirrorLeftRight().TakeImage(); };
    return std::make_shared<Texture>(original->Width(), original->Height(), std::move(draw), name);
}

std::shared_ptr<Texture> ClockwiseRollArrow(const char* name) {
    // From 150 degrees through 240 ends at 390, that is 30 degrees. With y down, the arc goes from
    // lower left over the top to lower right and leaves its gap at the bottom.
    constexpr float Radius = 80, Half = 15, From = 150 * Pi / 180, Sweep = 240 * Pi / 180;
    float end = From + Sweep;
    Vec2 tip = IconCentre + Radius * Vec2(std::cos(end), std::sin(end));
    // The arc's radius direction and its tangent at the end, in the direction of travel: the head
    // is laid out along these two, so changing the sweep turns it correctly.
    Vec2 outward{std::cos(end), std::sin(end)}, ahead{-std::sin(end), std::cos(end)};
    return Drawn(IconSize, IconSize, name, [=](Canvas& canvas) {
        canvas.Fill(colors::White, [&](Vec2 p) {
            return Union(ArcStroke(p, IconCentre, Radius, From, Sweep, Half),
                         Polygon(p, {tip + ahead * 52.0f, tip + outward * 40.0f, tip - outward * 40.0f}));
        });
    });
}
} // namespace

namespace screenart {
std::shared_ptr<GuiSkin> Skin(bool outlined) {
    // A new skin for each call, so an outlined one and a plain one can be in use side by side.
    auto skin = std::make_shared<GuiSkin>();
    // The screens' buttons wear their images: no box behind them.
    for (auto [name, alignment] :
         {std::pair{"MyStyleCenter", TextAlignment::Center}, std::pair{"MyStyleLeft", TextAlignment::Left},
          std::pair{"MyStyleRight", TextAlignment::Right}})
        skin->Add({.name = name,
                   .textColor = colors::White,
                   .alignment = alignment,
                   .buttonBox = false,
                   .outlined = outlined});
    return skin;
}

namespace {
// Scheme 1 carries white text on the red title screen; 2 and 3 carry black text on black.
std::shared_ptr<Texture> SchemePill(int scheme, const std::string& name) {
    constexpr std::pair<Color, Color> FillAndEdge[3] = {{Color{0.55f, 0, 0, 1}, colors::White},
                                                        {colors::Red, Color{0.45f, 0, 0, 1}},
                                                        {colors::Green, Color{0, 0.4f, 0, 1}}};
    // The scheme must be 1 to 3 here; the callers pass just these numbers, and outside requests
    // are clamped before they pick a texture.
    auto [fill, edge] = FillAndEdge[scheme - 1];
    return Pill(448, 64, fill, edge, 4, (name + " " + std::to_string(scheme)).c_str());
}
} // namespace

std::shared_ptr<Texture> ModeSelector(int scheme) {
    static const std::shared_ptr<Texture> selectors[3] = {
        SchemePill(1, "mode selector"), SchemePill(2, "mode selector"), SchemePill(3, "mode selector")};
    // Numbers out of range fall to the nearest scheme: 0 gives the first pill, 7 the third.
    return selectors[std::clamp(scheme, 1, 3) - 1];
}

std::shared_ptr<Texture> DailyCourseButton(int scheme) {
    static const std::shared_ptr<Texture> buttons[3] = {
        SchemePill(1, "daily course"), SchemePill(2, "daily course"), SchemePill(3, "daily course")};
    return buttons[std::clamp(scheme, 1, 3) - 1];
}

std::shared_ptr<Texture> ControlsToggle(bool inverted) {
    // Normal: each side turns its own way (a double arrow); inverted: the sides swap (⇄).
    static const std::shared_ptr<Texture> normal =
        Drawn(IconSize, IconSize, "controls normal", [](Canvas& canvas) {
            canvas.Fill(colors::White, [](Vec2 p) {
                // Both shafts start at the centre and their tips lie 76 pixels to either side, so
                // they join into one double arrow.
                return Union(IconFrame(p), Union(StraightArrow(p, IconCentre, {52, 128}, 11, 40, 34),
                                                 StraightArrow(p, IconCentre, {204, 128}, 11, 40, 34)));
            });
        });
    static const std::shared_ptr<Texture> swapped =
        Drawn(IconSize, IconSize, "controls inverted", [](Canvas& canvas) {
            canvas.Fill(colors::White, [](Vec2 p) {
                // The two arrows lie 30 pixels above and below the centre and point opposite ways.
                return Union(IconFrame(p), Union(StraightArrow(p, {56, 98}, {204, 98}, 10, 38, 30),
                                                 StraightArrow(p, {200, 158}, {52, 158}, 10, 38, 30)));
            });
        });
    return inverted ? swapped : normal;
}

std::shared_ptr<Texture> LeaderboardIcon() {
    static const std::shared_ptr<Texture> icon = Drawn(IconSize, IconSize, "leaderboard", [](Canvas& canvas) {
        // Worked out once per painting, outside the shape that runs for every sampled point.
        const std::vector<Vec2> star = FivePointStar({128, 68}, 24, 10);
        canvas.Fill(colors::White, [&](Vec2 p) {
            // The three steps differ in height but share a foot at y 200: 166 + 34, 149 + 51 and
            // 178 + 22. The middle one rises to y 98, just below the star.
            float podium =
                Union(RoundedBox(p, {82, 166}, {20, 34}, 5),
                      Union(RoundedBox(p, {128, 149}, {20, 51}, 5), RoundedBox(p, {174, 178}, {20, 22}, 5)));
            return Union(IconFrame(p), Union(podium, Polygon(p, star)));
        });
    });
    return icon;
}

std::shared_ptr<Texture> BackArrowIcon() {
    static const std::shared_ptr<Texture> icon = Drawn(IconSize, IconSize, "back", [](Canvas& canvas) {
        canvas.Fill(colors::White, [](Vec2 p) {
            return Union(IconFrame(p), StraightArrow(p, {192, 128}, {56, 128}, 12, 54, 44));
        });
    });
    return icon;
}

std::shared_ptr<Texture> GearIcon() {
    static const std::shared_ptr<Texture> icon = Drawn(IconSize, IconSize, "gear", [](Canvas& canvas) {
        canvas.Fill(colors::White, [](Vec2 p) {
            Vec2 d = p - Vec2{128, 128};
            float gear = glm::length(d) - 62;
            for (int k = 0; k < 8; ++k) {
                float a = static_cast<float>(k) * Pi / 4;
                Vec2 along{std::cos(a), std::sin(a)};
                // Turns the point into the tooth's own axes, so one box serves for all eight
                // directions. It spans 54 to 94 along the radius and so overlaps the disc of
                // radius 62, leaving no gap at the root.
                Vec2 q{glm::dot(d, along), glm::dot(d, Vec2{-along.y, along.x})};
                gear = Union(gear, RoundedBox(q, {74, 0}, {20, 15}, 4));
            }
            // Cuts the hub, a hole of radius 26, in the same way as Subtract does.
            return std::max(gear, 26 - glm::length(d));
        });
    });
    return icon;
}

std::shared_ptr<Texture> LifeIcon() {
    static const std::shared_ptr<Texture> icon = Drawn(IconSize, IconSize, "life", [](Canvas& canvas) {
        canvas.Fill(colors::White, [](Vec2 p) { return glm::length(p - Vec2{128, 128}) - 110; });
    });
    return icon;
}

std::shared_ptr<Texture> SteeringHint(bool inverted, bool leftSide) {
    // A touch on the left lowers the roll: the craft turns clockwise as seen from behind.
    static const std::shared_ptr<Texture> clockwise = ClockwiseRollArrow("roll clockwise");
    // Mirrors the texture above, so the clockwise one has to be initialised first.
    static const std::shared_ptr<Texture> anticlockwise = MirroredLeftRight(clockwise, "roll anticlockwise");
    // Inverting swaps the sides: the left side shows clockwise normally and anticlockwise when
    // inverted, the right side the reverse.
    return leftSide != inverted ? clockwise : anticlockwise;
}

std::shared_ptr<Texture> WatchAdPanel() {
    constexpr int Width = 704, Height = 64;
    static const std::shared_ptr<Texture> panel = Drawn(Width, Height, "watch ad", [](Canvas& canvas) {
        Vec2 half{Width / 2.0f, Height / 2.0f};
        canvas.Fill(colors::White, [&](Vec2 p) { return RoundedBox(p, half, half - 1.0f, half.y - 1); });
        // Play marks cut out at both ends, in the colour of what lies behind, like the text.
        canvas.Erase([](Vec2 p) {
            // Both marks point inward: the left one from x 30 to its tip at 56, the right one from
            // 674 to its tip at 648.
            return Union(Polygon(p, {{30, 16}, {30, 48}, {56, 32}}),
                         Polygon(p, {{Width - 30.0f, 16}, {Width - 30.0f, 48}, {Width - 56.0f, 32}}));
        });
    });
    return panel;
}

std::shared_ptr<Texture> ArrowSprite() {
    static const std::shared_ptr<Texture> sprite = Drawn(128, 128, "direction arrow", [](Canvas& canvas) {
        // Points along +x in the image, which is the direction that markers with a roll of 0 count
        // on.
        canvas.Fill(colors::White, [](Vec2 p) { return StraightArrow(p, {14, 64}, {116, 64}, 13, 46, 42); });
    });
    return sprite;
}

void DressGameDisplay(GUI_Game& display, Camera& camera) {
    // Over a moving scene of the set's colours, the display's texts carry their outline.
    display.MySkin = Skin(true);
    display.ArrowTexture = BackArrowIcon();
    display.LeaderboardTexture = LeaderboardIcon();
    // The arguments are the inverted flag, then the left side; the four fields end up sharing two
    // textures.
    display.RotationArrowNormalLeft = SteeringHint(false, true);
    display.RotationArrowNormalRight = SteeringHint(false, false);
    display.RotationArrowInvertedLeft = SteeringHint(true, true);
    display.RotationArrowInvertedRight = SteeringHint(true, false);
    display.WatchAdButtonTexture = WatchAdPanel();
    display.WatchAdTextInset = WatchAdPanelTextInset;
    display.Camera = &camera;
}

// Adds a sprite and two triangles as children of the part. Their renderers start switched off, so
// a fresh part shows no markers until something enables them.
void AddArrowMarkers(World& world, GameObject& part, const ArrowMarkerLook& look) {
    GameObject& arrow = world.Create("Arrow", &part);
    arrow.GetTransform().SetLocalPosition(look.spritePosition);
    arrow.GetTransform().SetLocalEulerAngles(look.spriteEuler);
    auto& sprite = arrow.Add<SpriteRenderer>();
    sprite.sprite = ArrowSprite();
    sprite.size = look.spriteSize;
    sprite.SetEnabled(false);
    arrow.Add<ArrowSpriteScript>();

    auto mesh = Mesh::Triangle(look.triangleSize);
    // Lifts the mesh itself rather than the object, so the offset runs along the triangle's own z
    // and turns with triangleEuler. It is done once, before both sides share the mesh; inside the
    // loop below it would be applied twice.
    for (Vec3& vertex : mesh->vertices)
        vertex.z += look.triangleLift;
    struct Side {
        const char* name;
        float x;
        float roll; // the mesh points along +x; the left one is turned to point along -x
    };
    for (Side side : {Side{"Triangle-L", -ArrowTriangleScript::SideOffset, 180},
                      Side{"Triangle-R", ArrowTriangleScript::SideOffset, 0}}) {
        GameObject& triangle = world.Create(side.name, &part);
        triangle.GetTransform().SetLocalPosition({side.x, 0, 1});
        // The side's half turn is added to the look's own angles, so both triangles keep the same
        // facing and point away from each other.
        triangle.GetTransform().SetLocalEulerAngles(look.triangleEuler + Vec3(0, 0, side.roll));
        auto& body = triangle.Add<MeshRenderer>();
        body.mesh = mesh;
        body.sharedMaterial = look.triangleMaterial;
        body.SetEnabled(false);
        triangle.Add<ArrowTriangleScript>();
    }
}
} // namespace screenart
