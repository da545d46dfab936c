#pragma once
// The checked form of a scene or template file: every value converted, every path resolved to an index
// of the object list. The checker writes it, the builder reads it, nothing else sees it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/Math.hpp"

namespace sidearm {

struct ComponentInfo;
struct FieldInfo;
struct SpriteSheet;
struct ParsedMember;

/// A setting's value, converted from JSON and ready to store into the field.
struct ParsedValue {
    std::int32_t i = 0;
    bool b = false;
    float f[4] = {0, 0, 0, 0};
    std::string text;       ///< Text; Template name; Binding component
    std::string op;         ///< Binding operation
    int ref = -1;           ///< ObjectRef, ComponentRef, Binding: object index in the list it was checked in; -1 none
    bool absolute = false;  ///< ref counts in the final list already (a scene path, resolved where placed)
    std::string scenePath;  ///< in a template: a path from the top of the scene an instance is placed in
    std::shared_ptr<const SpriteSheet> sheet;  ///< Sheet
    std::vector<ParsedValue> items;            ///< Array
    std::vector<ParsedMember> members;         ///< Record
};

/// One field of a record value. A named struct rather than std::pair: a pair holding the still
/// incomplete ParsedValue is rejected by some standard libraries, a vector of a declared struct is not.
struct ParsedMember {
    const FieldInfo* field;  ///< the record's field
    ParsedValue value;       ///< its value
};

/// One setting of a component.
struct ParsedSetting {
    const FieldInfo* field;  ///< the component's field
    ParsedValue value;       ///< its value
    int base = 0;            ///< where the list the value was checked in starts in the final object list
};

/// One component of an object, with its settings in the order written.
struct ParsedComponent {
    const ComponentInfo* info;            ///< its kind
    std::vector<ParsedSetting> settings;  ///< its settings
};

/// One object: its place in the tree, its own keys and its components.
struct ParsedNode {
    int parent = -1;                           ///< index of the parent, -1 at the top
    std::vector<int> children;                 ///< indices of the children, in order
    std::string name, tag;                     ///< name and tag
    int layer = 0;                             ///< physics layer
    bool shown = true;                         ///< shown at the start
    Vec3 position{}, euler{}, scale{1, 1, 1};  ///< local placement
    std::vector<ParsedComponent> components;   ///< components, in the order written
};

/// A whole checked file.
struct ParsedScene {
    std::string file;                     ///< the file it was read from
    Vec2 gravity{0, -9.81f};              ///< the gravity the scene asks for
    std::vector<ParsedNode> nodes;        ///< parents before children, in file order
    std::vector<int> tops;                ///< the objects at the top, in order
    std::vector<std::string> parameters;  ///< a template's parameters, in the order declared
    bool reachesScene = false;            ///< a template with scene paths, resolved where an instance is placed
};

}  // namespace sidearm
