#pragma once
// The engine as components see it: time, scenes, objects, and every service.
#include <string>
#include <string_view>
#include <vector>

#include "host/Math.hpp"
#include "host/Template.hpp"

namespace sidearm {

class Object;
class Store;
class Log;
class Random;
class Input;
class Physics;
class Camera;
class Ads;

/// The engine's services; reached from any component through host().
class Host {
public:
    virtual ~Host() = default;

    // Time
    /// Seconds since the previous frame times the time scale; the physics step inside physics hooks.
    /// Read by nearly every update hook, so it is a plain field the engine keeps current, not a call.
    float deltaTime() const { return hookDelta_; }
    /// Game seconds since the run started.
    virtual double gameTime() const = 0;
    /// Game seconds since the active scene was loaded.
    virtual double levelTime() const = 0;
    /// The global game time scale (outlives scene loads).
    virtual float timeScale() const = 0;
    /// Set the game time scale; 0 stands everything still.
    virtual void setTimeScale(float s) = 0;
    /// Frames run so far.
    virtual long frameCount() const = 0;

    // Scenes
    /// Ask for a scene of the scene list by name, at the end of this frame; false (and logged) if unknown.
    virtual bool loadScene(std::string_view name) = 0;
    /// Ask for the scene at a position of the scene list; false (and logged) if out of range.
    virtual bool loadScene(int index) = 0;
    /// The active scene's name.
    virtual const std::string& activeSceneName() const = 0;
    /// The scene list, in order.
    virtual const std::vector<std::string>& sceneList() const = 0;

    // Objects
    /// The first live object with this tag, or null.
    virtual Object* findByTag(std::string_view tag) const = 0;
    /// Every live object with this tag.
    virtual std::vector<Object*> findAllByTag(std::string_view tag) const = 0;
    /// The first live object with this name, or null.
    virtual Object* findByName(std::string_view name) const = 0;
    /// A new empty object, optionally under a parent (keeps a zero local placement).
    virtual Object& createObject(std::string name, Object* parent = nullptr) = 0;
    /// A copy of a template at a world position and rotation; its creation hooks have run on return.
    /// Null (and an error line) when the template does not exist.
    virtual Object* spawn(const TemplateRef& t, Vec3 position, Quat rotation) = 0;
    /// Remove the object with its children at the end of this frame, or after delay seconds of game time.
    virtual void remove(Object& o, float delay = 0) = 0;

    // Services
    /// The progress store.
    virtual Store& store() = 0;
    /// The log.
    virtual Log& log() = 0;
    /// Random numbers.
    virtual Random& random() = 0;
    /// Input.
    virtual Input& input() = 0;
    /// 2D physics queries.
    virtual Physics& physics() = 0;
    /// The main camera, or null.
    virtual Camera* mainCamera() const = 0;
    /// The advertising service.
    virtual Ads& ads() = 0;
    /// Leave the game at the end of the frame.
    virtual void quit() = 0;

protected:
    float hookDelta_ = 0;
};

}  // namespace sidearm
