/*
 * Stops and restarts the game together with its panels. Open and Close do the work, while Back and
 * FocusLost pick one from whether the pause panel is shown, so no separate paused flag is kept.
 */
#include "flow/PauseControl.hpp"

#include "flow/GameMaster.hpp"
#include "host/Host.hpp"

namespace sidearm {

void PauseControl::fields(Fields<PauseControl>& f) {
    f.setting("pausePanel", &PauseControl::pausePanel)
        .setting("settingsPanel", &PauseControl::settingsPanel)
        .op("Open", &PauseControl::Open)
        .op("Close", &PauseControl::Close)
        .op("Back", &PauseControl::Back)
        .op("FocusLost", &PauseControl::FocusLost);
}

void PauseControl::Open() {
    // Through the game master where there is one, so a pause is the same from every control.
    if (auto* gm = object().get<GameMaster>())
        gm->Pause();
    else
        host().setTimeScale(0);
    if (pausePanel) pausePanel->setShown(true);
}

void PauseControl::Close() {
    // Left shown, the settings panel would make the next Back close it instead of opening the
    // pause panel.
    if (settingsPanel) settingsPanel->setShown(false);
    if (pausePanel) pausePanel->setShown(false);
    if (auto* gm = object().get<GameMaster>())
        gm->Continue();
    else
        host().setTimeScale(1);
}

void PauseControl::Back() {
    // One layer per press: the game stays paused here, and a second press reaches Close.
    if (settingsPanel && settingsPanel->shownSelf()) {
        settingsPanel->setShown(false);
        return;
    }
    if (pausePanel && pausePanel->shownSelf())
        Close();
    else
        Open();
}

void PauseControl::FocusLost() {
    if (!pausePanel || !pausePanel->shownSelf()) Open();
}

}  // namespace sidearm
