// Component helpers that reach the World's scheduler.
#include "host/Component.hpp"
#include "engine/PhysicsWorld.hpp"
#include "engine/Scheduler.hpp"
#include "engine/SizeClassPool.hpp"
#include "engine/World.hpp"
#include "host/Body.hpp"
#include "host/Camera.hpp"
#include "host/Collider.hpp"

namespace sidearm {

namespace {
// The cast is unchecked: it relies on the component's host being a World.
World& worldOf(const Component& c) { return static_cast<World&>(c.host()); }
}  // namespace

void* Component::operator new(std::size_t n) { return SizeClassPool::components().allocate(n); }

// The pool gets the block's size back from the caller, so n has to equal the size given to
// allocate. Deleting through a base pointer keeps that true only with a virtual destructor.
void Component::operator delete(void* p, std::size_t n) noexcept { SizeClassPool::components().deallocate(p, n); }

std::uint8_t Component::findRoles() const {
    // A component made outside Object::add and the registry: its kind is not known at compile time.
    std::uint8_t r = 0;
    // The tests are independent, so a class that is more than one of these gets several bits, and
    // one that is none gets 0.
    if (dynamic_cast<const Body*>(this)) r |= detail::kRoleBody;
    if (dynamic_cast<const Collider*>(this)) r |= detail::kRoleCollider;
    if (dynamic_cast<const Camera*>(this)) r |= detail::kRoleCamera;
    return r;
}

void Component::switched() {
    // Without an object there is no world to tell yet.
    if (object_) worldOf(*this).physicsWorld().componentSwitched(*this);
}

void Component::startSequence(Sequence s) {
    World& w = worldOf(*this);
    w.scheduler().start(*this, std::move(s), w.gameTime(), w.frameCount());
}

void Component::invoke(std::string name, float delay, std::function<void()> fn) {
    World& w = worldOf(*this);
    // The scheduler takes a due time, not a delay: at game time 10 a delay of 0.5 is passed as
    // 10.5. The false and 0 mean no repeat.
    w.scheduler().invoke(*this, std::move(name), w.gameTime() + delay, false, 0, std::move(fn));
}

void Component::invokeRepeating(std::string name, float delay, float interval, std::function<void()> fn) {
    World& w = worldOf(*this);
    // delay sets only the first due time; interval is passed on as a length of time.
    w.scheduler().invoke(*this, std::move(name), w.gameTime() + delay, true, interval, std::move(fn));
}

void Component::cancelInvoke(std::string_view name) { worldOf(*this).scheduler().cancel(*this, name); }

bool Component::isInvoking(std::string_view name) const { return worldOf(*this).scheduler().isInvoking(*this, name); }

}  // namespace sidearm
