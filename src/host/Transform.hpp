#pragma once
// An object's place in the world: local position, rotation and scale under its parent.
#include "host/Math.hpp"

namespace sidearm {

class Object;

/// Position, rotation and scale of one object, relative to its parent.
class Transform final {
public:
    /// Position relative to the parent.
    Vec3 localPosition() const { return localPosition_; }
    /// Set the position relative to the parent.
    void setLocalPosition(Vec3 p);
    /// Set the rotation relative to the parent.
    void setLocalRotation(Quat q);
    /// Local rotation as Euler degrees.
    Vec3 localEuler() const { return localRotation_.euler(); }
    /// Set the local rotation from Euler degrees.
    void setLocalEuler(Vec3 degrees) { setLocalRotation(Quat::fromEuler(degrees)); }
    /// Scale relative to the parent.
    Vec3 localScale() const { return localScale_; }
    /// Set the scale relative to the parent.
    void setLocalScale(Vec3 s);

    /// Position in the world.
    Vec3 position() const { return position_; }
    /// Move to a world position.
    void setPosition(Vec3 p);
    /// Rotation in the world.
    Quat rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }
    /// Set the world rotation.
    void setRotation(Quat q);
    /// World rotation as Euler degrees.
    Vec3 euler() const { return rotation().euler(); }
    /// Scale in the world (product of the chain of local scales).
    Vec3 lossyScale() const;
    /// Rotate a direction by this object's world rotation.
    Vec3 rotateDirection(Vec3 v) const { return rotation().rotate(v); }
    /// Map a local point to world space.
    Vec3 toWorld(Vec3 local) const;
    /// Map a world point to local space.
    Vec3 toLocal(Vec3 world) const;

    /// Bumped on every write, so the physics bridge can tell a moved object from a resting one.
    unsigned version() const { return version_; }

private:
    friend class Object;
    friend class World;
    explicit Transform(Object& o) : object_(&o) {}
    void touched();
    void placeInWorld();  // works out position_ from the local place and the ancestors'

    Object* object_;
    const Transform* parent_ = nullptr;  // the parent object's, kept by Object and the World with it
    // The world position, worked out at every write to this object or an ancestor (each reaches
    // touched()) with the formula a read would use: reads far outnumber writes.
    Vec3 position_{};
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
    unsigned version_ = 0;
};

}  // namespace sidearm
