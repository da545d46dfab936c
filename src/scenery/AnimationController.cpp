#include "scenery/AnimationController.hpp"

#include <algorithm>

#include "game/Keys.hpp"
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
        .setting("mainCam", &AnimationController::mainCam)
        .setting("skipButton", &AnimationController::skipButton)
        .op("Skip", &AnimationController::Skip);
}

void AnimationController::showUi(bool shown) {
    // A shorter list than seven is taken as it is rather than read past its end.
    const std::size_t n = std::min(ui.size(), kHiddenUi);
    for (std::size_t i = 0; i < n; ++i) setShown(ui[i], shown);
}

void AnimationController::onStart() {
    animint = host().store().read(kAnimKey);
    const bool seen = host().store().read(kOpeningSeenKey) > 0;
    setShown(skipButton, anim && !seen);
    if (anim && seen) {
        // Seen once already (to its end or skipped): a restart goes straight to the fight.
        timer = std::max(timer, kLength);
        afterBomb();
        atEnd();
    } else if (anim) {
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
        afterBomb();
        figureSpeed = 0;
        enemySpeed = -6;  // the enemy turns and runs off to the right
    }
    if (timer > kLength) atEnd();
    moveX(ply, -figureSpeed * dt);
    if (enemy && !enemy->removing()) moveX(enemy, -enemySpeed * dt);
}

void AnimationController::afterBomb() {
    setShown(blood, false);
    setShown(bomb, true);
    if (pldeath.size() > 0) setShown(pldeath[0], false);
    if (pldeath.size() > 1) setShown(pldeath[1], true);
    if (planim) planim->setBool("death", true);
}

void AnimationController::atEnd() {
    if (enemy && !enemy->removing()) host().remove(*enemy);
    showUi(true);
    setShown(animCam, false);
    setShown(mainCam, true);
    if (ended_) return;
    ended_ = true;
    setShown(skipButton, false);
    if (anim) host().store().write(kOpeningSeenKey, 1);  // the next start of the level skips it
}

void AnimationController::Skip() {
    if (!anim || ended_) return;
    if (timer <= 3) bombSkipped_ = true;
    timer = std::max(timer, kLength);
    afterBomb();
    atEnd();
}

Sequence AnimationController::BombSound() {
    co_await seconds(3);
    if (bombSkipped_) co_return;  // skipped before the bang: none comes late
    if (bomb)
        if (auto* channel = bomb->get<SoundChannel>()) channel->play();
}

}  // namespace sidearm
