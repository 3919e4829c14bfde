/*
 * The stored flag decides at the start whether the notice opens, and the first press or lifted
 * touch stores the flag and closes it. The GUI pass only draws, as there is no menu to choose
 * from.
 */
#include "screens/PhotosensitivityNotice.h"

#include "clients/Store.h"
#include "engine/Input.h"
#include "engine/World.h"
#include "screens/TouchTexts.h"
#include "vocabulary/StoredKeys.h"

void PhotosensitivityNotice::OnStart() {
    if (GetStore().GetInt(stored::NoticeShown) != 1)
        Open();
}

void PhotosensitivityNotice::OnFrame() {
    if (!IsOpen() || !(GetInput().AnyPressed() || GetInput().LiftedTouch()))
        return;
    // Stored when the notice is dismissed, not when it opens, so a run ended before that shows it
    // again.
    GetStore().SetInt(stored::NoticeShown, 1);
    Close();
}

void PhotosensitivityNotice::OnGui() {
    if (!IsOpen())
        return;
    float h = Height();
    Veil();
    Heading("PHOTOSENSITIVITY NOTICE", h * 0.1f);
    Line("THIS GAME HAS FLASHING LIGHTS AND FAST COLOUR CHANGES.", h * 0.32f, 26);
    Line("IF FLASHING AFFECTS YOU, TURN ON REDUCE FLASHING", h * 0.42f, 26);
    Line(GetWorld().GetBackend().TouchFirst() ? touchtext::NoticeSettings
                                              : "IN THE SETTINGS: THE GEAR ON THE TITLE SCREEN, OR S.",
         h * 0.5f, 26);
    Line("STOP PLAYING AT ONCE IF YOU FEEL DIZZY OR UNWELL.", h * 0.6f, 26);
    Line(GetWorld().GetBackend().TouchFirst() ? touchtext::NoticeGoOn : "PRESS ANY KEY OR CLICK TO GO ON",
         h * 0.8f);
}
