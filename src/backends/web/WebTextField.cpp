/*
 * Drives one HTML input element from C++: Show places, fills and focuses it, Edited polls its
 * text, and Hide takes it off the screen but leaves it in the page for the next Show.
 */
#include "backends/web/WebTextField.h"

#include <cstdlib>
#include <emscripten.h>

namespace {
// clang-format off
EM_JS(void, ShowTextBox, (float left, float top, float width, float height, const char* text), {
    var box = document.getElementById('kelpira-text');
    if (!box) {
        box = document.createElement('input');
        box.id = 'kelpira-text';
        box.type = 'text';
        box.maxLength = 40;
        box.autocomplete = 'off';
        box.setAttribute('enterkeyhint', 'done');
        // Fixed positions count from the viewport, as getBoundingClientRect does, so the canvas's
        // corner can simply be added to the area's.
        box.style.position = 'fixed';
        box.style.zIndex = 10;
        box.style.textAlign = 'center';
        box.style.fontSize = '24px';
        document.body.appendChild(box);
    }
    var canvas = document.querySelector('canvas').getBoundingClientRect();
    box.style.left = (canvas.left + left) + 'px';
    box.style.top = (canvas.top + top) + 'px';
    box.style.width = width + 'px';
    box.style.height = height + 'px';
    box.value = UTF8ToString(text);
    box.style.display = 'block';
    box.focus();
});

EM_JS(void, HideTextBox, (), {
    var box = document.getElementById('kelpira-text');
    if (box) {
        box.blur();
        box.style.display = 'none';
    }
});

// The copy is allocated with malloc, one byte longer than the text for the terminating zero, and
// the caller must free it.
EM_JS(char*, TextBoxValue, (), {
    var box = document.getElementById('kelpira-text');
    var value = box ? box.value : '';
    var size = lengthBytesUTF8(value) + 1;
    var copy = _malloc(size);
    stringToUTF8(value, copy, size);
    return copy;
});
// clang-format on
} // namespace

void WebTextField::Show(Rect area, Vec2 pixelsPerCssPixel, const std::string& text) {
    // Screen pixels become CSS pixels: at 2 pixels per CSS pixel, a width of 300 is passed as 150.
    ShowTextBox(area.x / pixelsPerCssPixel.x, area.y / pixelsPerCssPixel.y, area.width / pixelsPerCssPixel.x,
                area.height / pixelsPerCssPixel.y, text.c_str());
    shown = true;
    // The text the game itself put in is not reported back by Edited as a change.
    last = text;
}

void WebTextField::Hide() {
    HideTextBox();
    shown = false;
}

std::optional<std::string> WebTextField::Edited() {
    if (!shown)
        return std::nullopt;
    char* value = TextBoxValue();
    std::string text(value);
    std::free(value);
    if (text == last)
        return std::nullopt;
    last = text;
    return text;
}
