/*
 * Reads templates, sheets and the layers file on demand and remembers faults as well as results,
 * so a broken file gives the same error again without another read. Scenes and templates both pass
 * through checkDocument, which parses the text and runs a SceneChecker that is handed this cache.
 * Checks can therefore nest: checking_ names the templates under way, and sceneDocBusy_ keeps a
 * nested check off the document the outer one is using.
 */
#include "engine/ContentCache.hpp"

#include <algorithm>
#include <filesystem>

#include "engine/SceneChecker.hpp"
#include "engine/SceneText.hpp"
#include "engine/SpriteSheetFile.hpp"

namespace sidearm {

using scenetext::inQuotes;
using scenetext::safeName;

ContentCache::ContentCache(const ComponentRegistry& registry, std::string contentDir)
    : registry_(&registry), contentDir_(std::move(contentDir)) {}

const CollisionMatrix& ContentCache::matrix() {
    if (!layersRead_) {
        // Set before the read, so a faulty file is not tried again; its message stays in
        // layersError_.
        layersRead_ = true;
        layers_.read(contentDir_ + "/layers.json", layersError_);
    }
    return layers_;
}

std::shared_ptr<const SpriteSheet> ContentCache::sheet(const std::string& name, std::string& error) {
    if (auto it = sheets_.find(name); it != sheets_.end()) return it->second;
    // The comma expression copies the remembered fault into error and then returns null.
    if (auto it = sheetErrors_.find(name); it != sheetErrors_.end()) return error = it->second, nullptr;
    auto sheet = SpriteSheetFile::load(contentDir_ + "/art/" + name + ".json", error, contentDir_);
    if (sheet)
        sheets_.emplace(name, sheet);
    else
        sheetErrors_.emplace(name, error);
    return sheet;
}

bool ContentCache::beingChecked(std::string_view name) const {
    return std::find(checking_.begin(), checking_.end(), name) != checking_.end();
}

std::shared_ptr<ParsedScene> ContentCache::checkScene(const std::string& text, const std::string& file, std::string& error) {
    return checkDocument(text, file, "", nullptr, error);
}

std::shared_ptr<ParsedScene> ContentCache::checkDocument(const std::string& text, const std::string& file,
                                                         const std::string& templateName, const TemplateArguments* given,
                                                         std::string& error) {
    // Called for its effect: layersError_ means nothing until the layers file has been read.
    matrix();
    if (!layersError_.empty()) {
        error = layersError_;
        return nullptr;
    }
    // A scene's document is parsed into buffers kept from the last scene, whose memory is already the
    // process's: a large scene loads again without faulting in fresh pages. Templates, checked while a
    // scene's document is in use, get their own.
    const bool isTemplate = !templateName.empty();
    JsonDoc local;
    const bool reuse = !isTemplate && !sceneDocBusy_;
    JsonDoc& doc = reuse ? sceneDoc_ : local;
    // Frees the shared document on every way out, early returns included. on is true only for the
    // call that took it, so a nested check cannot release it while the outer one still reads from
    // it.
    struct Busy {
        bool& flag;
        bool on;
        ~Busy() {
            if (on) flag = false;
        }
    } busy{sceneDocBusy_, reuse};
    if (reuse) sceneDocBusy_ = true;
    if (!scenetext::parseDoc(text, file, doc, error)) return nullptr;
    auto out = std::make_shared<ParsedScene>();
    out->file = file;
    SceneChecker checker(*this, doc, file, isTemplate, *out);
    bool ok = isTemplate ? checker.templateRoot(templateName, given) : checker.scene();
    if (!ok) {
        error = checker.error();
        return nullptr;
    }
    return out;
}

std::shared_ptr<const ParsedScene> ContentCache::templateNamed(std::string_view name, std::string& error) {
    if (auto it = templates_.find(name); it != templates_.end()) return it->second;
    if (auto it = templateErrors_.find(name); it != templateErrors_.end()) {
        error = it->second;
        return nullptr;
    }
    // If A holds B and B holds A, the inner request for A stops here instead of recursing without
    // end. This test comes after the two caches, which hold finished templates only.
    if (beingChecked(name)) {
        error = "template " + inQuotes(name) + " contains itself";
        return nullptr;  // not cached: the outer check records the failure of the template as a whole
    }
    std::string path = contentDir_ + "/templates/" + std::string(name) + ".json", text, why;
    // safeName comes first so that a refused name never reaches the disk; the test below repeats
    // it for the same reason.
    if (!safeName(name) || !JsonDoc::readFile(path, text, why, contentDir_)) {
        std::error_code ec;
        // Tells a file that exists but cannot be read, whose reason is worth reporting, from a
        // name with no file behind it.
        const bool there =
            safeName(name) && std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found && !ec;
        error = there ? "template " + inQuotes(name) + ": " + path + " " + why : "unknown template " + inQuotes(name);
        templateErrors_.emplace(std::string(name), error);
        return nullptr;
    }
    // The name must be listed for exactly as long as the check runs. Left behind, it would make a
    // later request for these parameters' template look like self-containment.
    checking_.emplace_back(name);
    auto parsed = checkDocument(text, path, std::string(name), nullptr, why);
    checking_.pop_back();
    if (!parsed) {
        error = "template " + inQuotes(name) + " is faulty: " + why;
        templateErrors_.emplace(std::string(name), error);
        return nullptr;
    }
    templates_.emplace(std::string(name), parsed);
    // Only templateWith needs the text again, and it turns down every argument for a template
    // without parameters.
    if (!parsed->parameters.empty()) templateTexts_.emplace(std::string(name), std::move(text));
    return parsed;
}

std::shared_ptr<const ParsedScene> ContentCache::templateWith(std::string_view name, const TemplateArguments& given,
                                                              std::string& error) {
    // Going through templateNamed first means the template is already known to be sound with its
    // defaults, and one still being checked is refused.
    auto plain = templateNamed(name, error);
    if (!plain || given.empty()) return plain;
    for (const auto& [parameter, value] : given)
        if (std::find(plain->parameters.begin(), plain->parameters.end(), parameter) == plain->parameters.end()) {
            error = "template " + inQuotes(name) + " has no parameter " + inQuotes(parameter);
            return nullptr;
        }
    // Checked anew for these values: each must suit every setting it is used in.
    std::string why;
    checking_.emplace_back(name);
    // The lookup cannot miss: given is not empty and all its names are known parameters, so the
    // template has parameters and its text was kept.
    auto parsed = checkDocument(templateTexts_.find(name)->second, plain->file, std::string(name), &given, why);
    checking_.pop_back();
    if (!parsed) error = "template " + inQuotes(name) + " with these parameters: " + why;
    return parsed;
}

}  // namespace sidearm
