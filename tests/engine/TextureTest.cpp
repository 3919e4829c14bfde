/*
 * ReleasePixels must refuse, and the pixels stay readable, when a texture has no drawing function
 * or its pixels were replaced since.
 */
#include "engine/Image.h"

#include <gtest/gtest.h>

TEST(Texture, KeepsPixelsThatItCannotDrawAgain) {
    Texture made(Image(1, 1, colors::Red));
    EXPECT_FALSE(made.ReleasePixels());
    EXPECT_EQ(made.Pixels().GetPixel(0, 0).r, 1);

    Texture drawn(1, 1, [] { return Image(1, 1, colors::Red); });
    drawn.SetPixels(Image(1, 1, colors::Blue));
    EXPECT_FALSE(drawn.ReleasePixels());
    EXPECT_EQ(drawn.Pixels().GetPixel(0, 0).b, 1);
}
