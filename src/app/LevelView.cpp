/*
 * Reads a running level by names: the constructor finds the objects, components and field
 * descriptions once, and the getters then fetch current values through them at each call. The
 * soldier, panels and enemies are held as Refs that are tested before use, so a getter called
 * after the scene has gone gives zero or false instead of reading a dead object. The finish
 * position and the stored win value are snapshots from construction, and won() compares against
 * the latter.
 */
#include "app/LevelView.hpp"

#include <cmath>
#include <utility>

#include "engine/ComponentRegistry.hpp"
#include "engine/World.hpp"
#include "game/LevelCatalogue.hpp"
#include "host/Body.hpp"
#include "host/Button.hpp"
#include "host/Object.hpp"
#include "host/Store.hpp"
#include "host/Transform.hpp"

namespace sidearm {

namespace {

// The component of that registered kind on o, or null.
Component* kindOn(World& world, Object& o, const char* kind) {
    // Matches by registered name, so no component header is needed; a component the registry
    // doesn't know is passed over.
    for (auto& c : o.components())
        if (const ComponentInfo* info = world.registry().of(*c); info && info->name == kind) return c.get();
    return nullptr;
}

// Null for an unknown kind or field, which number() then turns into 0.
const FieldInfo* fieldOf(World& world, const char* kind, const char* field) {
    const ComponentInfo* info = world.registry().find(kind);
    return info ? info->fields.find(field) : nullptr;
}

// A field's value as a number, whatever its plain type; 0 for none.
double number(Component* c, const FieldInfo* f) {
    if (!c || !f) return 0;
    // The address is untyped, so the tag must pick the cast; a field of another type, such as an
    // object reference, reads as 0.
    void* at = f->address(c);
    switch (f->type->tag) {
        case FieldType::Tag::Int: return *static_cast<const std::int32_t*>(at);
        case FieldType::Tag::Float: return *static_cast<const float*>(at);
        case FieldType::Tag::Bool: return *static_cast<const bool*>(at) ? 1 : 0;
        default: return 0;
    }
}

// The hazards by tag, as a failure line names them.
constexpr std::pair<const char*, const char*> kHazards[] = {
    {"lav", "lava"}, {"diken", "spikes"}, {"lazer", "a laser"}, {"ebullet", "enemy fire"}};

}  // namespace

// The early returns leave player_ and soldier_ empty, so playing() is false and the soldier's
// getters give zeros. Missing controls set notALevel_ too, but the rest of the view is still
// filled in.
LevelView::LevelView(World& world) : world_(world) {
    Object* player = world.findByTag("Player");
    // The tag alone is not enough, since the soldier's fields are read from its Player component.
    if (player && !kindOn(world, *player, "Player")) player = nullptr;
    if (!player) {
        notALevel_ = "no player (an object tagged \"Player\" with a Player component)";
        return;
    }
    const Object* finish = world.findByTag("Finish");
    if (!finish) {
        notALevel_ = "no finish (an object tagged \"Finish\")";
        return;
    }
    finish_ = finish->transform().position().xy();
    player_ = player;
    soldier_ = kindOn(world, *player, "Player");
    world.forEachObject([&](Object& o) {
        if (!stats_)
            if (Component* c = kindOn(world, o, "PlayerStats")) stats_ = c;
        // One pass collects both kinds, and the plane flag keeps them apart for killed() and
        // placed(). The list never shrinks afterwards, so a removed enemy still counts as placed.
        for (const char* kind : {"EnemySolider", "WarPlane"})
            if (Component* c = kindOn(world, o, kind))
                enemies_.push_back(
                    {Ref<Object>(&o), Ref<Component>(c), fieldOf(world, kind, "health"), std::string_view(kind) == "WarPlane"});
        if (auto* b = o.get<Button>())
            for (const Binding& bind : b->onPress) {
                // The press operation decides the slot, not the button's name, and one button
                // bound to several operations can fill several slots.
                std::string* slot = bind.op == "Bright"      ? &controls_.right
                                    : bind.op == "Bleft"     ? &controls_.left
                                    : bind.op == "Bjump"     ? &controls_.jump
                                    : bind.op == "Fire"      ? &controls_.fire
                                    : bind.op == "ReloadGun" ? &controls_.reload
                                    : bind.op == "MayinAt"   ? &controls_.mine
                                                             : nullptr;
                // The first button found for an operation keeps the slot; later ones are ignored.
                if (slot && slot->empty()) *slot = o.name();
            }
    });
    if (controls_.right.empty() || controls_.jump.empty())
        notALevel_ = "no on-screen controls to walk right and jump (Buttons bound to Player's Bright and Bjump)";
    health_ = fieldOf(world, "PlayerStats", "_curHealth");
    ammo_ = fieldOf(world, "Player", "ammo");
    reloading_ = fieldOf(world, "Player", "reloadpress");
    ground_ = fieldOf(world, "Player", "isGround");
    jumping_ = fieldOf(world, "Player", "jump");
    fall_ = fieldOf(world, "Player", "fallBoundary");
    winAtStart_ = world.store().read(kWinKey);
    auto panel = [&](const char* field) {
        const FieldInfo* f = fieldOf(world, "Player", field);
        // The tag is checked before the cast, because reading another type as a Ref would be
        // undefined; a missing or differently typed field gives an empty Ref, which won() skips.
        return f && f->type->tag == FieldType::Tag::ObjectRef ? *static_cast<Ref<Object>*>(f->address(soldier_.get()))
                                                              : Ref<Object>();
    };
    winPanel_ = panel("WinPanel");
    endPanel_ = panel("EndGame");
}

Vec2 LevelView::player() const {
    const Object* p = player_.get();
    return p ? p->transform().position().xy() : Vec2{};
}

Vec2 LevelView::velocity() const {
    Object* p = player_.get();
    const Body* body = p ? p->get<Body>() : nullptr;
    return body ? body->velocity() : Vec2{};
}

bool LevelView::facingRight() const {
    const Object* p = player_.get();
    // The soldier turns about the vertical axis, yaw 180 facing right: the rule its shots fly by.
    return p && p->transform().rotation().y != 0;
}

// The cast drops any fraction, so a float field holding 0.9 shows as 0 here, while fighting()
// compares the unrounded number.
int LevelView::health() const { return static_cast<int>(number(stats_.get(), health_)); }
int LevelView::ammo() const { return static_cast<int>(number(soldier_.get(), ammo_)); }
bool LevelView::reloading() const { return number(soldier_.get(), reloading_) != 0; }
bool LevelView::onGround() const { return number(soldier_.get(), ground_) != 0; }
bool LevelView::canJump() const { return number(soldier_.get(), ground_) != 0 && number(soldier_.get(), jumping_) == 0; }
float LevelView::fallBoundary() const { return static_cast<float>(number(soldier_.get(), fall_)); }

bool LevelView::fighting(const Enemy& e) const {
    Component* c = e.component.get();
    // The component is tested first, so the object is reached only while its component lives. An
    // object already marked for removal no longer counts, even with health left.
    return c && !e.object->removing() && number(c, e.health) > 0;
}

int LevelView::killed(bool planes) const {
    int n = 0;
    // Each true comparison adds 1: with three planes placed, one removed and one at 0 health,
    // killed(true) gives 2.
    for (const Enemy& e : enemies_) n += e.plane == planes && !fighting(e);
    return n;
}

int LevelView::placed(bool planes) const {
    int n = 0;
    for (const Enemy& e : enemies_) n += e.plane == planes;
    return n;
}

bool LevelView::won() const {
    // Any change from the value at construction counts. A win that leaves the stored value as it
    // was can still be seen by either panel below.
    if (world_.store().read(kWinKey) != winAtStart_) return true;
    const Object *win = winPanel_.get(), *end = endPanel_.get();
    return (win && win->shownSelf()) || (end && end->shownSelf());
}
int LevelView::coins() const { return world_.store().read(kCoinKey); }

std::string LevelView::hazardNear(Vec2 p) const {
    // Also the starting best distance, and the comparison is strict: a hazard exactly 3 units away
    // is not reported. Distances run to an object's position, not to its edge.
    constexpr float kNear = 3;
    std::string what;
    float best = kNear;
    auto consider = [&](const Object& o, const char* name) {
        const float d = (o.transform().position().xy() - p).length();
        // The nearest hazard wins: lava at 2.5 is replaced by spikes at 1.2, and a bomb at 1.2
        // after that changes nothing, as a tie keeps the earlier one.
        if (d < best) best = d, what = name;
    };
    for (const auto& [tag, name] : kHazards)
        for (Object* o : world_.findAllByTag(tag)) consider(*o, name);
    // Bombs are recognised by component instead of by tag, hence this second pass over all
    // objects.
    world_.forEachObject([&](Object& o) {
        if (kindOn(world_, o, "WarPlaneBomb")) consider(o, "a bomb");
    });
    return what;
}

}  // namespace sidearm
