/*
 * Closes one open panel per call, and shows the fallback only when none of the panels is shown.
 */
#include "flow/BackKey.hpp"

namespace sidearm {

void BackKey::fields(Fields<BackKey>& f) {
    f.setting("panels", &BackKey::panels).setting("fallback", &BackKey::fallback).op("Back", &BackKey::Back);
}

bool BackKey::anyOpen() const {
    for (const auto& p : panels)
        if (p && p->shownSelf()) return true;
    return false;
}

void BackKey::Back() {
    // Searched from the end because the topmost panel is last; empty references are skipped.
    for (auto it = panels.rbegin(); it != panels.rend(); ++it)
        if (Object* p = it->get(); p && p->shownSelf()) {
            p->setShown(false);
            return;
        }
    if (fallback) fallback->setShown(true);
}

}  // namespace sidearm
