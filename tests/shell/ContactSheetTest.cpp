/*
 * Lays out contact sheets for several picture counts, screens and aspects, and checks the cells
 * that come back. For each case there is one cell per picture, the picture keeps its aspect with
 * the caption below it, and both stay on the screen. The two helpers turn these rules into
 * rectangle tests, one with a little slack and one strict.
 */
#include "shell/ContactSheet.h"

#include <gtest/gtest.h>

namespace {
// The slack of 0.01 absorbs float rounding, so a rectangle flush with the screen edge still counts
// as inside.
bool Inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x - 0.01f && inner.y >= outer.y - 0.01f &&
           inner.x + inner.width <= outer.x + outer.width + 0.01f &&
           inner.y + inner.height <= outer.y + outer.height + 0.01f;
}

// The comparisons are strict, so rectangles that only share an edge do not overlap: one ending at
// x = 100 and one starting there are apart.
bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}
} // namespace

TEST(ContactSheet, PicturesKeepTheirShapeOnScreenApartWithTheirCaptionsBelow) {
    struct Case {
        size_t count;
        ScreenSize screen;
        float aspect;
    };
    const Case cases[] = {{1, {1280, 720}, 16 / 9.0f}, {2, {1280, 720}, 16 / 9.0f},
                          {5, {1280, 720}, 16 / 9.0f}, {6, {1280, 720}, 16 / 9.0f},
                          {7, {720, 1280}, 9 / 16.0f}, {4, {800, 800}, 2.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.count << " pictures on " << c.screen.width << "x" << c.screen.height);
        auto cells = ContactSheet::Layout(c.count, c.screen, c.aspect);
        ASSERT_EQ(cells.size(), c.count);
        const Rect screen{0, 0, static_cast<float>(c.screen.width), static_cast<float>(c.screen.height)};
        for (size_t i = 0; i < cells.size(); ++i) {
            const auto& [picture, caption] = cells[i];
            EXPECT_TRUE(Inside(picture, screen) && Inside(caption, screen)) << i;
            EXPECT_NEAR(picture.width / picture.height, c.aspect, 1e-3f) << i;
            EXPECT_GE(caption.y, picture.y + picture.height) << i;
            EXPECT_GT(caption.height, 0) << i;
            // Looking only at earlier cells covers each pair once and never compares a cell with
            // itself.
            for (size_t j = 0; j < i; ++j)
                EXPECT_FALSE(Overlap(picture, cells[j].picture) || Overlap(caption, cells[j].caption))
                    << i << " and " << j;
        }
        // Pictures use the room they have: together at least a fifth of the screen.
        float area = 0;
        for (const auto& cell : cells)
            area += cell.picture.width * cell.picture.height;
        EXPECT_GT(area, 0.2f * screen.width * screen.height);
    }
    EXPECT_TRUE(ContactSheet::Layout(0, {1280, 720}, 16 / 9.0f).empty());
}
