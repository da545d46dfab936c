#pragma once
// Converts one setting's JSON value into its checked form, by the field's type: numbers into range,
// choices into their index, paths into object indices, template and sheet names into checked files.
#include <string>

#include "engine/ContentCache.hpp"
#include "engine/JsonDoc.hpp"
#include "engine/ParsedScene.hpp"

namespace sidearm {

struct FieldType;
class SceneChecker;

/// Reads setting values for one file's check.
class SettingReader {
public:
    /// A reader resolving paths through checker, files through cache, and `{"$": NAME}` through arguments.
    SettingReader(ContentCache& cache, const SceneChecker& checker, const TemplateArguments& arguments)
        : cache_(cache), checker_(checker), arguments_(arguments) {}

    /// Convert one value of doc; returns "" or "setting LABEL: what went wrong".
    std::string read(const JsonDoc& doc, const JsonDoc::Node& j, const FieldType& t, const std::string& label, ParsedValue& v);
    /// The parameter a value names when it is `{"$": NAME}`, or null.
    static const JsonDoc::Node* parameterOf(const JsonDoc& doc, const JsonDoc::Node& j);
    /// Whether a value read so far names an object of the scene an instance will be placed in ("/Path").
    bool reachedScene() const { return reachedScene_; }

private:
    std::string scalar(const JsonDoc& doc, const JsonDoc::Node& j, const FieldType& t, ParsedValue& v);
    std::string reference(const JsonDoc::Node& j, const FieldType& t, const std::string& label, ParsedValue& v);
    std::string array(const JsonDoc& doc, const JsonDoc::Node& j, const FieldType& t, const std::string& label, ParsedValue& v);
    std::string record(const JsonDoc& doc, const JsonDoc::Node& j, const FieldType& t, const std::string& label, ParsedValue& v);
    std::string binding(const JsonDoc& doc, const JsonDoc::Node& j, const FieldType& t, const std::string& label, ParsedValue& v);
    std::string target(std::string_view path, std::string_view kind, const std::string& label, ParsedValue& v);

    ContentCache& cache_;
    const SceneChecker& checker_;
    const TemplateArguments& arguments_;
    bool reachedScene_ = false;
    bool inArgument_ = false;  // reading a parameter's value
};

}  // namespace sidearm
