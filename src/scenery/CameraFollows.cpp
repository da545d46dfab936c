/*
 * Each frame the camera closes a share of its distance to the player on each axis whose margin is
 * exceeded, then is held inside the bounds. The player is looked up once at creation, and the
 * margin checks rely on TrackPlayer having found it set.
 */
#include "scenery/CameraFollows.hpp"

#include <algorithm>
#include <cmath>

#include "host/Host.hpp"

namespace sidearm {

void CameraFollows::fields(Fields<CameraFollows>& f) {
    f.setting("xMargin", &CameraFollows::xMargin)
        .setting("yMargin", &CameraFollows::yMargin)
        .setting("xSmooth", &CameraFollows::xSmooth)
        .setting("ySmooth", &CameraFollows::ySmooth)
        .setting("maxXAndY", &CameraFollows::maxXAndY)
        .setting("minXAndY", &CameraFollows::minXAndY)
        .runtime("player", &CameraFollows::player);
}

void CameraFollows::onCreate() { player = host().findByTag("Player"); }

void CameraFollows::onUpdate() { TrackPlayer(); }

bool CameraFollows::CheckXMargin() const {
    return std::abs(transform().position().x - player->transform().position().x) > xMargin;
}

bool CameraFollows::CheckYMargin() const {
    return std::abs(transform().position().y - player->transform().position().y) > yMargin;
}

void CameraFollows::TrackPlayer() {
    if (!player) return;  // nothing to follow: the camera stays where the scene put it
    const Vec3 cam = transform().position();
    const Vec3 pl = player->transform().position();
    const float dt = host().deltaTime();
    float targetX = cam.x;
    float targetY = cam.y;
    // The share applies to the whole distance, not just the part beyond the margin. With xSmooth
    // 8, a 0.025 s frame and a distance of 4, the camera moves 0.8; the clamp at 1 stops long
    // frames overshooting.
    if (CheckXMargin()) targetX = cam.x + (pl.x - cam.x) * std::clamp(xSmooth * dt, 0.f, 1.f);
    if (CheckYMargin()) targetY = cam.y + (pl.y - cam.y) * std::clamp(ySmooth * dt, 0.f, 1.f);
    // Minimum first, so a minimum above its maximum still holds low targets at the minimum.
    if (targetX < minXAndY.x)
        targetX = minXAndY.x;
    else if (targetX > maxXAndY.x)
        targetX = maxXAndY.x;
    if (targetY < minXAndY.y)
        targetY = minXAndY.y;
    else if (targetY > maxXAndY.y)
        targetY = maxXAndY.y;
    // Bounds apply even within the margins; z keeps its value.
    transform().setPosition({targetX, targetY, cam.z});
}

}  // namespace sidearm
