#pragma once
// Checks one scene or template file into its parsed form. Pass one reads the objects and their component
// kinds (and expands template instances), pass two converts every setting once every object a path may
// name is known; then the kinds' own checks and what the scene asks of the physics.
#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/ContentCache.hpp"
#include "engine/JsonDoc.hpp"
#include "engine/ParsedScene.hpp"

namespace sidearm {

struct FieldInfo;
struct FieldType;

/// One file's check; the first fault ends it with error() set to one line.
class SceneChecker {
public:
    /// Objects nested deeper than this are refused (the check recurses per level).
    static constexpr int kMaxDepth = 100;
    /// Templates copy their objects into every instance, so a small file can still ask for millions.
    static constexpr std::size_t kMaxObjects = 1'000'000;
    /// Each coordinate of a position, rotation (degrees) or scale read from a file lies within this.
    static constexpr float kMaxPlacement = 1e6f;

    /// A check of doc (read from file) into out; isTemplate: paths start at the root, not the scene's top.
    SceneChecker(ContentCache& cache, const JsonDoc& doc, const std::string& file, bool isTemplate, ParsedScene& out);

    /// Check doc as a scene.
    bool scene();
    /// Check doc as the template name, with given parameter values (null: every parameter at its default).
    bool templateRoot(const std::string& name, const TemplateArguments* given);
    /// The fault that ended the check.
    const std::string& error() const { return error_; }

    /// The object a path names: from the scene's top, or in a template from its root ("" or "." is the root); -1 none.
    int resolve(std::string_view path) const;
    /// Whether object n carries a component of that kind.
    bool carries(int n, std::string_view kind) const;
    /// Whether the file is a template (its paths start at its root).
    bool isTemplate() const { return isTemplate_; }

private:
    struct Pending {
        int node;
        std::size_t component;
        const FieldInfo* field;
        const JsonDoc::Node* value;
    };

    bool fail(std::string e);
    bool room(std::size_t more);
    ParsedNode& node(int i) { return out_.nodes[static_cast<std::size_t>(i)]; }
    std::string pathOf(int node) const;
    std::string at(const std::string& path) const { return file_ + ": object " + path + ": "; }
    void link(int self, int parent);
    bool parameters(const JsonDoc::Node& j, const TemplateArguments* given);
    bool object(const JsonDoc::Node& j, int parent, std::size_t index, const std::string& parentPath, int depth = 0);
    bool objectKeys(const JsonDoc::Node& j, int self, const std::string& path, const JsonDoc::Node*& children);
    bool placement(ParsedNode& n, const JsonDoc::Node& v, const std::string& path);
    bool queueSettings(int self, std::size_t ci, const std::string& path, const JsonDoc::Node& body);
    bool component(int self, const std::string& path, const JsonDoc::Node& body);
    bool instance(const JsonDoc::Node& j, int parent, const std::string& placeholder, const std::string& parentPath, int depth);
    bool instanceArguments(const JsonDoc::Node* j, const std::string& path, TemplateArguments& given);
    bool instanceKeys(const JsonDoc::Node& j, int base, const std::string& path, const std::string& templateName, int depth);
    bool overrides(const JsonDoc::Node& j, int base, const std::string& path, const std::string& templateName);
    bool addedComponents(const JsonDoc::Node& j, int base, const std::string& path, const std::string& templateName);
    bool sceneReferences();
    bool sceneReferences(int base, std::size_t count, const std::set<std::tuple<int, std::size_t, const FieldInfo*>>& given);
    std::string placeReference(ParsedValue& v, const FieldType& t);
    bool settings();
    bool kindChecks();
    bool physicsCaps();
    int firstNamed(const std::vector<int>& list, std::string_view name) const;

    ContentCache& cache_;
    const JsonDoc& doc_;
    const std::string& file_;
    bool isTemplate_;
    ParsedScene& out_;
    std::string defaultName_;
    std::string error_;
    std::vector<Pending> pending_;
    std::vector<std::pair<int, std::size_t>> placed_;  // template copies with scene paths: first object, count
    TemplateArguments arguments_;                      // what `{"$": NAME}` stands for in this file

    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    // Long sibling lists get a name index on first use, so a scene whose objects all refer to each other
    // checks in linear time; filled in pass two, when the lists no longer change.
    mutable std::unordered_map<const std::vector<int>*, std::unordered_map<std::string, int, NameHash, std::equal_to<>>> names_;
};

}  // namespace sidearm
