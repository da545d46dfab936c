#pragma once
// Scene and template files (JSON): checked whole before anything is built, then built into the World.
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/Math.hpp"
#include "host/Template.hpp"

namespace sidearm {

class World;
class Object;
class ComponentRegistry;
class CollisionMatrix;
struct ParsedScene;  // the checked form of a file (engine/ParsedScene.hpp)

/// Reads, checks and builds scenes and templates for one World.
class SceneLoader {
public:
    explicit SceneLoader(World& world);
    /// A loader that only checks files against a registry (tools and tests); build() and instantiate() need a World.
    SceneLoader(const ComponentRegistry& registry, std::string contentDir);
    ~SceneLoader();

    /// Read and check a scene file. On any fault returns null and sets error to one line naming the file,
    /// the object's path, the component, the setting and what was expected.
    std::shared_ptr<const ParsedScene> check(const std::string& path, std::string& error);
    /// Check scene text already in memory; file names it in errors.
    std::shared_ptr<const ParsedScene> checkText(const std::string& text, const std::string& file, std::string& error);
    /// Objects in a checked scene, children and template contents included.
    static std::size_t objectCount(const ParsedScene& scene);
    /// Build a checked scene into the (already emptied) world: every object, without running hooks.
    void build(const ParsedScene& scene);
    /// The gravity a checked scene asks for.
    static Vec2 gravityOf(const ParsedScene& scene);

    /// Build a copy of a template (checked and cached on first use) at a world placement, hooks not yet run.
    /// Null with error set when the template is missing or faulty.
    Object* instantiate(const TemplateRef& t, Vec3 position, Quat rotation, std::string& error);
    /// Whether a template of that name exists and is sound (used by checks of template settings).
    bool templateExists(const std::string& name);

    /// The scene list, in order (content/scenes/scenes.json).
    const std::vector<std::string>& sceneList();
    /// The collision matrix of the content (layers.json, read once); error is set when the file is faulty,
    /// and then every check fails with it.
    const CollisionMatrix& layers(std::string& error);
    /// The file of a listed scene; empty when the name is not in the list.
    std::string scenePath(const std::string& name);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace sidearm
