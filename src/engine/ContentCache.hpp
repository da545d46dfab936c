#pragma once
// The files of one content folder that scene checks lean on, each read and checked once: templates (in
// checked form), sprite sheets and the layers file. Scenes are checked through it, so a template met in
// twenty scenes is read once.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/CollisionMatrix.hpp"
#include "engine/JsonDoc.hpp"
#include "engine/ParsedScene.hpp"

namespace sidearm {

class ComponentRegistry;
struct SpriteSheet;

/// The value a template instance gives one of the template's parameters (or the template's default).
struct TemplateArgument {
    const JsonDoc* doc = nullptr;         ///< the document the value stands in
    const JsonDoc::Node* node = nullptr;  ///< the value
};
/// Parameter name to value.
using TemplateArguments = std::map<std::string, TemplateArgument, std::less<>>;

/// Templates, sheets and layers of one content folder, read and checked on first use.
class ContentCache {
public:
    /// A cache over contentDir, checking component settings against registry.
    ContentCache(const ComponentRegistry& registry, std::string contentDir);

    /// The kinds files may name.
    const ComponentRegistry& registry() const { return *registry_; }
    /// The content folder.
    const std::string& contentDir() const { return contentDir_; }
    /// The collision matrix of layers.json (read once); layersError() says whether it was sound.
    const CollisionMatrix& matrix();
    /// The fault of layers.json, or empty.
    const std::string& layersError() const { return layersError_; }

    /// Check scene text into its parsed form; null with error set to the one line of its first fault.
    std::shared_ptr<ParsedScene> checkScene(const std::string& text, const std::string& file, std::string& error);
    /// The checked template with its default parameters, or null with error set ("unknown template" or its fault).
    std::shared_ptr<const ParsedScene> templateNamed(std::string_view name, std::string& error);
    /// The template checked anew with some parameters given (the rest keep their defaults); not kept.
    std::shared_ptr<const ParsedScene> templateWith(std::string_view name, const TemplateArguments& given, std::string& error);
    /// Whether the template is being checked now (it may name itself in a setting, not contain itself).
    bool beingChecked(std::string_view name) const;
    /// The checked sheet of art/, or null with error set to the sheet's own fault.
    std::shared_ptr<const SpriteSheet> sheet(const std::string& name, std::string& error);

private:
    std::shared_ptr<ParsedScene> checkDocument(const std::string& text, const std::string& file, const std::string& templateName,
                                               const TemplateArguments* given, std::string& error);

    const ComponentRegistry* registry_;
    std::string contentDir_;
    std::map<std::string, std::shared_ptr<const ParsedScene>, std::less<>> templates_;
    std::map<std::string, std::string, std::less<>> templateTexts_;  // of the sound ones, for checks with parameters
    std::map<std::string, std::string, std::less<>> templateErrors_;
    std::vector<std::string> checking_;  // templates being checked now, to catch one that contains itself
    std::map<std::string, std::shared_ptr<const SpriteSheet>, std::less<>> sheets_;
    std::map<std::string, std::string, std::less<>> sheetErrors_;
    CollisionMatrix layers_;
    std::string layersError_;  // a faulty layers file fails every check
    bool layersRead_ = false;
    JsonDoc sceneDoc_;  // the buffers of the last scene parsed, for the next
    bool sceneDocBusy_ = false;
};

}  // namespace sidearm
