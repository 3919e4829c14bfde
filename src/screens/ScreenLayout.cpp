/*
 * Turns the sizes taken in the constructor into rectangles, and tells which touch or key starts a
 * game.
 */
#include "screens/ScreenLayout.h"

#include "engine/Input.h"

Rect ScreenLayout::Band(int k) const {
    // A height of 1000 gives bands of 142: band 7 starts at 852 and ends at 994, with 6 left over.
    return {0, static_cast<float>((k - 1) * BandHeight()), static_cast<float>(W),
            static_cast<float>(BandHeight())};
}

Rect ScreenLayout::BottomLeftSquare() const {
    auto side = static_cast<float>(CornerSide());
    return {safe.left, static_cast<float>(H - CornerSide()) - safe.bottom, side, side};
}

Rect ScreenLayout::BottomRightSquare() const {
    auto side = static_cast<float>(CornerSide());
    return {static_cast<float>(W - CornerSide()) - safe.right,
            static_cast<float>(H - CornerSide()) - safe.bottom, side, side};
}

bool ScreenLayout::TouchStartsGame(const Input& input) const {
    // The count is tested first, so touch 0 is read only when there is one.
    return input.TouchCount() == 1 && input.GetTouch(0).phase == TouchPhase::Began &&
           IsAboveBottomStrip(input.GetTouch(0).position);
}

bool ScreenLayout::KeyStartsGame(const Input& input) {
    // Space, Return and the pad's A; also a press that an overlay closed on and handed on.
    return input.ConfirmPressed();
}
