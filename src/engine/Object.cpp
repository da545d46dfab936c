// Object and Transform: the hierarchy, placement maths, and the notices the World needs.
#include <algorithm>
#include <cmath>

#include "engine/HandleTable.hpp"
#include "engine/PhysicsWorld.hpp"
#include "engine/World.hpp"
#include "host/Component.hpp"
#include "host/Expect.hpp"
#include "host/Log.hpp"
#include "host/Object.hpp"
#include "host/Transform.hpp"

namespace sidearm {

namespace {
World& worldOf(Host& h) { return static_cast<World&>(h); }

Quat normalized(Quat q) {
    float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (n == 0) return {};
    return {q.x / n, q.y / n, q.z / n, q.w / n};
}

float safeDiv(float a, float b) { return b == 0 ? 0 : a / b; }
}  // namespace

// ---- Object ----

// Three cache lines exactly: a field more would pad every object to four (see the layout in Object.hpp).
static_assert(sizeof(void*) != 8 || sizeof(Object) == 192, "an object no longer fills exactly three cache lines");

Object::Object(Host& host, std::string_view name)
    : transform_(*this), host_(&host), handle_(HandleTable::instance().acquire()), name_(name) {}

Object::~Object() {
    // Components go first, while the handle still reads as alive for anything they look at.
    components_.clear();
    HandleTable::instance().release(handle_);
}

void Object::setLayer(int l) {
    layer_ = static_cast<std::uint8_t>(std::clamp(l, 0, 31));
    if (physics_) worldOf(*host_).physicsWorld().objectMoved(physics_);  // its fixtures are refiltered
}

void Object::refreshActive() {
    bool a = shown_ && (!parent_ || parent_->active_);
    if (a == active_) return;  // the descendants follow from this one, so they are right already
    active_ = a;
    for (Object* c : children_) c->refreshActive();
}

void Object::setShown(bool s) {
    if (shown_ == s) return;
    shown_ = s;
    bool was = active_;
    refreshActive();
    if (!live_) return;
    if (s)
        worldOf(*host_).objectShown(*this);
    else if (was)
        worldOf(*host_).objectHidden(*this);
}

Object* Object::findChild(std::string_view name) const {
    for (Object* c : children_)
        if (c->name() == name) return c;
    return nullptr;
}

void Object::setParent(Object* parent, bool keepWorld) {
    if (parent == parent_) return;
    // A cycle would cut the object and its subtree off from the scene: an object cannot go under itself
    // or its own descendant. A game that asks for one has a fault; it is named, and the call does nothing.
    for (const Object* p = parent; p; p = p->parent_) {
        if (p != this) continue;
        worldOf(*host_).log().error("cannot put " + Log::printable(path()) + " under " + Log::printable(parent->path()) +
                                    (parent == this ? ", itself" : ", its own descendant") + "; it stays where it was");
        SIDEARM_EXPECT(false, "an object was put under itself or its own descendant");
        return;
    }
    Vec3 pos = transform_.position();
    Quat rot = transform_.rotation();
    Vec3 scale = transform_.lossyScale();
    World& w = worldOf(*host_);
    auto& from = parent_ ? parent_->children_ : w.roots_;
    std::erase(from, this);
    parent_ = parent;
    transform_.parent_ = parent ? &parent->transform_ : nullptr;
    (parent ? parent->children_ : w.roots_).push_back(this);
    bool was = active_;
    refreshActive();
    if (keepWorld) {
        Vec3 ps = parent ? parent->transform_.lossyScale() : Vec3{1, 1, 1};
        transform_.localScale_ = {safeDiv(scale.x, ps.x), safeDiv(scale.y, ps.y), safeDiv(scale.z, ps.z)};
        transform_.localRotation_ = normalized(parent ? parent->transform_.rotation().inverse() * rot : rot);
        transform_.localPosition_ = parent ? parent->transform_.toLocal(pos) : pos;
    }
    transform_.touched();
    if (live_) {
        if (was && !active_) w.objectHidden(*this);
        w.objectShown(*this);
    }
}

std::string Object::path() const {
    std::string p = name();
    for (const Object* o = parent_; o; o = o->parent_) p = o->name() + "/" + p;
    return p;
}

Component& Object::addComponent(std::unique_ptr<Component> c) {
    SIDEARM_EXPECT(!removing_, "a component was added to an object being removed");
    Component& ref = *c;
    ref.object_ = this;
    ref.host_ = host_;
    components_.push_back(std::move(c));
    worldOf(*host_).componentAdded(*this, ref);
    return ref;
}

// ---- Transform ----

void Transform::touched() {
    // A parent's move moves every child in the world, so their versions and positions change too.
    ++version_;
    placeInWorld();
    if (object_->physics_) worldOf(*object_->host_).physicsWorld().objectMoved(object_->physics_);
    for (Object* c : object_->children_) c->transform_.touched();
}

void Transform::placeInWorld() { position_ = parent_ ? parent_->toWorld(localPosition_) : localPosition_; }

void Transform::setLocalPosition(Vec3 p) {
    localPosition_ = p;
    touched();
}

void Transform::setLocalRotation(Quat q) {
    localRotation_ = normalized(q);
    touched();
}

void Transform::setLocalScale(Vec3 s) {
    localScale_ = s;
    touched();
}

void Transform::setPosition(Vec3 p) { setLocalPosition(parent_ ? parent_->toLocal(p) : p); }

void Transform::setRotation(Quat q) { setLocalRotation(parent_ ? parent_->rotation().inverse() * normalized(q) : q); }

Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (const Transform* p = parent_; p; p = p->parent_) s = s.scaled(p->localScale_);
    return s;
}

Vec3 Transform::toWorld(Vec3 local) const {
    Vec3 p = localPosition_ + localRotation_.rotate(local.scaled(localScale_));
    return parent_ ? parent_->toWorld(p) : p;
}

Vec3 Transform::toLocal(Vec3 world) const {
    Vec3 p = parent_ ? parent_->toLocal(world) : world;
    p = localRotation_.inverse().rotate(p - localPosition_);
    return {safeDiv(p.x, localScale_.x), safeDiv(p.y, localScale_.y), safeDiv(p.z, localScale_.z)};
}

}  // namespace sidearm
