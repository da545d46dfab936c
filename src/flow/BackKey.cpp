#include "flow/BackKey.hpp"

namespace sidearm {

void BackKey::fields(Fields<BackKey>& f) {
    f.setting("panels", &BackKey::panels).setting("fallback", &BackKey::fallback).op("Back", &BackKey::Back);
}

void BackKey::Back() {
    for (auto it = panels.rbegin(); it != panels.rend(); ++it)
        if (Object* p = it->get(); p && p->shownSelf()) {
            p->setShown(false);
            return;
        }
    if (fallback) fallback->setShown(true);
}

}  // namespace sidearm
