#pragma once
#include "engine/Audio.h"

// A button's click: the authored source's own clip as a one-shot, so that quick presses overlap
// and a scene loaded by the press does not cut it short. Nothing where none was authored.
inline void PlayClick(AudioSource* click) {
    if (click && click->clip)
        click->PlayOneShot(*click->clip);
}
