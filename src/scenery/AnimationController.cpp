#include "scenery/AnimationController.hpp"

#include <algorithm>

#include "flow/LevelCatalogue.hpp"
#include "host/Animator.hpp"
#include "host/Host.hpp"
#include "host/SoundChannel.hpp"
#include "host/Store.hpp"

namespace sidearm {

namespace {
void setShown(const Ref<Object>& o, bool shown) {
    if (o) o->setShown(shown);
}
// Moves an object along x by dx in the world, keeping y and z.
void moveX(const Ref<Object>& o, float dx) {
    if (!o) return;
    Vec3 p = o->transform().position();
    p.x += dx;
    o->transform().setPosition(p);
}
}  // namespace

void AnimationController::fields(Fields<AnimationController>& f) {
    f.runtime("animint", &AnimationController::animint)
        .setting("anim", &AnimationController::anim)
        .setting("ui", &AnimationController::ui)
        .setting("ply", &AnimationController::ply)
        .setting("timer", &AnimationController::timer)
        .setting("planim", &AnimationController::planim)
        .setting("pldeath", &AnimationController::pldeath)
        .setting("blood", &AnimationController::blood)
        .setting("bomb", &AnimationController::bomb)
        .setting("enemy", &AnimationController::enemy)
        .setting("intikamPanel", &AnimationController::intikamPanel)
        .setting("animCam", &AnimationController::animCam)
        .setting("mainCam", &AnimationController::mainCam);
}

void AnimationController::showUi(bool shown) {
    // A shorter list than seven is taken as it is rather than read past its end.
    const std::size_t n = std::min(ui.size(), kHiddenUi);
    for (std::size_t i = 0; i < n; ++i) setShown(ui[i], shown);
}

void AnimationController::onStart() {
    animint = host().store().read(kAnimKey);
    if (anim) {
        showUi(false);
        setShown(animCam, true);
        setShown(mainCam, false);
        startSequence(BombSound());
    } else {
        setShown(ply, false);
        setShown(enemy, false);
    }
}

void AnimationController::onPhysicsStep() {
    const float dt = host().deltaTime();
    timer += dt;
    float figureSpeed = 3.6f;
    float enemySpeed = 3.f;
    if (timer > 3) {
        setShown(blood, false);
        setShown(bomb, true);
        if (pldeath.size() > 0) setShown(pldeath[0], false);
        if (pldeath.size() > 1) setShown(pldeath[1], true);
        if (planim) planim->setBool("death", true);
        figureSpeed = 0;
        enemySpeed = -6;  // the enemy turns and runs off to the right
    }
    if (timer > 5) {
        if (enemy && !enemy->removing()) host().remove(*enemy);
        showUi(true);
        setShown(animCam, false);
        setShown(mainCam, true);
    }
    moveX(ply, -figureSpeed * dt);
    if (enemy && !enemy->removing()) moveX(enemy, -enemySpeed * dt);
}

Sequence AnimationController::BombSound() {
    co_await seconds(3);
    if (bomb)
        if (auto* channel = bomb->get<SoundChannel>()) channel->play();
}

}  // namespace sidearm
