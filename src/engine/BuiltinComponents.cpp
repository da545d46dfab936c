// The engine side of the built-in components: their declared fields and the services behind them.
#include <algorithm>
#include <cmath>

#include "engine/AudioOut.hpp"
#include "engine/ComponentRegistry.hpp"
#include "engine/World.hpp"
#include "host/Animator.hpp"
#include "host/Button.hpp"
#include "host/Camera.hpp"
#include "host/Image.hpp"
#include "host/Input.hpp"
#include "host/Log.hpp"
#include "host/ParticleEffect.hpp"
#include "host/SceneEvents.hpp"
#include "host/SceneSwitch.hpp"
#include "host/SoundChannel.hpp"
#include "host/Sprite.hpp"
#include "host/Text.hpp"
#include "host/UIRect.hpp"

namespace sidearm {

namespace {
World& worldOf(const Component& c) { return static_cast<World&>(c.host()); }
}  // namespace

// ---- Camera ----

void Camera::fields(Fields<Camera>& f) {
    f.setting("orthographicSize", &Camera::orthographicSize).setting("background", &Camera::background);
}

Vec2 Camera::worldToScreen(Vec3 world) const {
    Vec3 eye = transform().position();
    float ppu = orthographicSize > 0 ? screen_.y / (2 * orthographicSize) : 0;
    return {(world.x - eye.x) * ppu + screen_.x / 2, (world.y - eye.y) * ppu + screen_.y / 2};
}

Vec3 Camera::screenToWorld(Vec2 screen) const {
    Vec3 eye = transform().position();
    float upp = screen_.y > 0 ? 2 * orthographicSize / screen_.y : 0;
    return {(screen.x - screen_.x / 2) * upp + eye.x, (screen.y - screen_.y / 2) * upp + eye.y, 0};
}

// ---- Drawing and animation ----

void Sprite::fields(Fields<Sprite>& f) {
    f.setting("shape", &Sprite::shape)
        .setting("size", &Sprite::size)
        .setting("offset", &Sprite::offset)
        .setting("color", &Sprite::color)
        .setting("order", &Sprite::order)
        .setting("textureOffset", &Sprite::textureOffset)
        .setting("sheet", &Sprite::sheet)
        .setting("tile", &Sprite::tile)
        .setting("flipX", &Sprite::flipX)
        .setting("bobWith", &Sprite::bobWith);
}

void Animator::fields(Fields<Animator>&) {}

void ParticleEffect::fields(Fields<ParticleEffect>& f) {
    f.setting("color", &ParticleEffect::color)
        .setting("count", &ParticleEffect::count)
        .setting("lifetime", &ParticleEffect::lifetime)
        .setting("speed", &ParticleEffect::speed)
        .setting("size", &ParticleEffect::size)
        .setting("loop", &ParticleEffect::loop)
        .setting("playOnStart", &ParticleEffect::playOnStart)
        .setting("sheet", &ParticleEffect::sheet)
        .setting("sheetSize", &ParticleEffect::sheetSize);
}

void ParticleEffect::play() {
    playing_ = true;
    ++plays_;
    startedAt_ = host().gameTime();
}

bool ParticleEffect::isPlaying() const {
    // A burst ends by itself after its lifetime; a looping one goes on until stopped.
    return playing_ && (loop || host().gameTime() - startedAt_ < lifetime);
}

// ---- Sound ----

void SoundChannel::fields(Fields<SoundChannel>& f) {
    f.setting("clip", &SoundChannel::clip)
        .setting("volume", &SoundChannel::volume)
        .setting("pitch", &SoundChannel::pitch)
        .setting("loop", &SoundChannel::loop);
}

void SoundChannel::play() {
    AudioOut& out = worldOf(*this).audio();
    if (voice_ >= 0) out.stop(voice_);
    voice_ = -1;
    if (clip == SoundClip::None) return;  // silence
    voice_ = out.play(choiceName(clip), std::clamp(volume, 0.f, 1.f), pitch, loop);
}

void SoundChannel::stop() {
    if (voice_ < 0) return;
    worldOf(*this).audio().stop(voice_);
    voice_ = -1;
}

void SoundChannel::setVolume(float v) {
    volume = v;
    if (voice_ >= 0) worldOf(*this).audio().setVolume(voice_, std::clamp(volume, 0.f, 1.f));
}

bool SoundChannel::isPlaying() const { return voice_ >= 0 && worldOf(*this).audio().playing(voice_); }

// ---- UI ----

void UIRect::fields(Fields<UIRect>& f) {
    f.setting("anchor", &UIRect::anchor)
        .setting("position", &UIRect::position)
        .setting("size", &UIRect::size)
        .setting("pivot", &UIRect::pivot)
        .setting("stretch", &UIRect::stretch)
        .setting("world", &UIRect::world);
}

bool UIRect::inWorld() const {
    for (const Object* o = &object(); o; o = o->parent()) {
        const auto* r = o->get<UIRect>();
        if (!r) return false;  // the chain ends on the canvas
        if (r->world) return true;
    }
    return false;
}

namespace {
Vec2 abs2(Vec2 v) { return {std::fabs(v.x), std::fabs(v.y)}; }
}  // namespace

UIRect::Box UIRect::box() const {
    // The frame: the nearest ancestor rectangle, or the canvas's safe area; and the scale the parents put on this one.
    Box parent = worldOf(*this).canvas().safe;
    const UIRect* parentRect = nullptr;
    Vec2 inherited{1, 1};
    for (const Object* p = object().parent(); p; p = p->parent()) {
        const Vec3 s = p->transform().localScale();
        inherited = {inherited.x * s.x, inherited.y * s.y};
        if (!parentRect && (parentRect = p->get<UIRect>())) parent = parentRect->box();
    }
    Vec2 own{transform().localScale().x, transform().localScale().y};
    if (world || (parentRect && parentRect->inWorld())) {
        // World units from here; a figure facing by a mirrored scale must not flip its bar's fill.
        inherited = abs2(inherited) * kWorldUnit;
        own = abs2(own);
    }
    Vec2 scaledSize{size.x * inherited.x * own.x, size.y * inherited.y * own.y};
    if (world) {
        // Hung on its object: the pivot goes where the object is, offset in UI units.
        const Vec3 at = transform().position();
        return {
            {at.x + position.x * inherited.x - pivot.x * scaledSize.x, at.y + position.y * inherited.y - pivot.y * scaledSize.y},
            scaledSize};
    }
    if (stretch) return parent;
    Vec2 at{parent.min.x + anchor.x * parent.size.x + position.x * inherited.x,
            parent.min.y + anchor.y * parent.size.y + position.y * inherited.y};
    Vec2 min{at.x - pivot.x * scaledSize.x, at.y - pivot.y * scaledSize.y};
    // A negative scale mirrors; the box still runs from its lower-left corner.
    if (scaledSize.x < 0) min.x += scaledSize.x, scaledSize.x = -scaledSize.x;
    if (scaledSize.y < 0) min.y += scaledSize.y, scaledSize.y = -scaledSize.y;
    return {min, scaledSize};
}

void Text::fields(Fields<Text>& f) {
    f.setting("text", &Text::text)
        .setting("fontSize", &Text::fontSize)
        .setting("color", &Text::color)
        .setting("align", &Text::align);
}

void Image::fields(Fields<Image>& f) {
    f.setting("color", &Image::color)
        .setting("fillAmount", &Image::fillAmount)
        .setting("fill", &Image::fill)
        .setting("shape", &Image::shape);
}

void Button::fields(Fields<Button>& f) {
    f.setting("interactable", &Button::interactable)
        .setting("keys", &Button::keys)
        .setting("onPress", &Button::onPress)
        .setting("onRelease", &Button::onRelease)
        .setting("onClick", &Button::onClick)
        .setting("onRefused", &Button::onRefused)
        .setting("quiet", &Button::quiet);
}

namespace {
// Calls each binding's operation; what and source name who asked, for the warning when one cannot be called.
void runBindings(const char* what, Component& source, const std::vector<Binding>& bindings) {
    World& w = worldOf(source);
    const ComponentRegistry& reg = w.registry();
    // Copy: an operation may change the button's own bindings.
    std::vector<Binding> list = bindings;
    for (const Binding& bind : list) {
        Object* target = bind.object.get();
        if (!target) continue;  // its object was removed; nothing to call
        const ComponentInfo* kind = reg.find(bind.component);
        Component* c = nullptr;
        if (kind)
            for (auto& owned : target->components())
                if (const Component& each = *owned; std::type_index(typeid(each)) == kind->type) {
                    c = owned.get();
                    break;
                }
        if (!c || !reg.call(*c, bind.op))
            w.log().warning(std::string(what) + " " + source.object().path() + ": cannot call " + bind.component + "." + bind.op +
                            " on " + target->path());
    }
}
}  // namespace

void Button::press() {
    if (!enabled() || !object().shown()) return;
    if (!interactable) {
        // Not held: a refused press has no release and no click.
        if (onRefused.empty()) return;
        host().input().setSelected(&object());
        runBindings("button", *this, onRefused);
        return;
    }
    held_ = true;
    host().input().setSelected(&object());
    runBindings("button", *this, onPress);
}

void Button::release(bool click) {
    if (!held_) return;  // a release without its press is no click
    held_ = false;
    runBindings("button", *this, onRelease);
    if (click) runBindings("button", *this, onClick);
}

void SceneEvents::fields(Fields<SceneEvents>& f) {
    f.setting("delay", &SceneEvents::delay).setting("calls", &SceneEvents::calls);
}

void SceneEvents::onStart() {
    if (delay > 0)
        invoke("calls", delay, [this] { runBindings("scene events", *this, calls); });
    else
        runBindings("scene events", *this, calls);
}

void SceneSwitch::fields(Fields<SceneSwitch>& f) { f.setting("scene", &SceneSwitch::scene).op("Load", &SceneSwitch::Load); }

void SceneSwitch::Load() { host().loadScene(scene); }  // the World checks the name against the list

}  // namespace sidearm
