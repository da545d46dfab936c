/*
 * Turns one JSON value into a ParsedValue by the field's type and reports the first fault as a
 * message; an empty string means success. read first swaps a parameter for its argument, then
 * sends the value to the handler for its type; arrays and records call read again for their parts,
 * so labels grow on the way down. Paths are resolved through the checker, templates and sheets
 * through the cache. Two flags outlive a single call: one is set while an argument is being read,
 * the other stays set once a template value has named an object of the surrounding scene.
 */
#include "engine/SettingReader.hpp"

#include <algorithm>
#include <cstdint>

#include "engine/ComponentRegistry.hpp"
#include "engine/SceneChecker.hpp"
#include "engine/SceneText.hpp"
#include "engine/SpriteSheetFile.hpp"
#include "host/Fields.hpp"

namespace sidearm {

using JNode = JsonDoc::Node;
using Tag = FieldType::Tag;
using scenetext::got;
using scenetext::inQuotes;

namespace {

// Takes either letter case; -1 marks a character that is not a hex digit.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Fills four channels, with alpha 1 unless the value gives one. On failure out may be partly
// written, so the caller must go by the result.
bool readColor(const JsonDoc& doc, const JNode& j, float* out) {
    out[3] = 1;
    if (j.isString()) {
        const auto& s = j.text;
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
        // Each step reads two digits after the '#': "#ff8000" gives 255/255 = 1, 128/255 = about
        // 0.502 and 0. Nine characters add a fourth pair, which lands in alpha.
        for (std::size_t k = 0; k + 1 < s.size(); k += 2) {
            int hi = hexDigit(s[k + 1]), lo = hexDigit(s[k + 2]);
            if (hi < 0 || lo < 0) return false;
            out[k / 2] = static_cast<float>(hi * 16 + lo) / 255.f;
        }
        return true;
    }
    // Channels outside 0..1 are refused rather than clamped, so [255, 0, 0] is a fault.
    if (!j.isArray() || (j.count != 3 && j.count != 4)) return false;
    auto items = doc.items(j);
    for (std::size_t i = 0; i < items.size(); ++i)
        if (!scenetext::readNumber(items[i], out[i]) || out[i] < 0 || out[i] > 1) return false;
    return true;
}

}  // namespace

// The object must have "$" as its sole key and a text as its value. Anything else, such as a
// second key beside "$", returns null and is read as an ordinary value.
const JNode* SettingReader::parameterOf(const JsonDoc& doc, const JNode& j) {
    if (!j.isObject() || j.count != 1) return nullptr;
    const JNode& only = doc.items(j)[0];
    return only.key == "$" && only.isString() ? &only : nullptr;
}

std::string SettingReader::read(const JsonDoc& doc, const JNode& j, const FieldType& t, const std::string& label,
                                ParsedValue& v) {
    if (const JNode* p = parameterOf(doc, j)) {
        // A parameter's value is taken as written: naming parameters in turn could lead round in a circle.
        if (inArgument_) return "setting " + label + ": a parameter's value names parameter " + inQuotes(p->text);
        // The argument is read with its own document, since its node belongs to that one and not
        // to doc. The label gains the parameter's name, so a fault in hp reads as hp (parameter
        // "n").
        auto it = arguments_.find(p->text);
        if (it == arguments_.end()) return "setting " + label + ": unknown parameter " + inQuotes(p->text);
        // Stays set through the nested reads, so a parameter deep inside an argument's array or
        // record is refused too.
        inArgument_ = true;
        std::string why = read(*it->second.doc, *it->second.node, t, label + " (parameter " + inQuotes(p->text) + ")", v);
        inArgument_ = false;
        return why;
    }
    switch (t.tag) {
        case Tag::ObjectRef:
        case Tag::ComponentRef:
        case Tag::Template:
        case Tag::Sheet: return reference(j, t, label, v);
        case Tag::Array: return array(doc, j, t, label, v);
        case Tag::Record: return record(doc, j, t, label, v);
        case Tag::Binding: return binding(doc, j, t, label, v);
        default: break;
    }
    // scalar returns just the phrase for what was expected and the message is put together here;
    // the other handlers return whole messages.
    std::string expected = scalar(doc, j, t, v);
    return expected.empty() ? expected : "setting " + label + ": expected " + expected + ", got " + got(j);
}

// Numbers, flags, texts, choices, vectors and colours; returns "" or what was expected.
std::string SettingReader::scalar(const JsonDoc& doc, const JNode& j, const FieldType& t, ParsedValue& v) {
    switch (t.tag) {
        case Tag::Int:
            if (!j.isInteger()) return t.name;
            // v.i holds 32 bits, so 2147483648 is refused instead of wrapping to a negative
            // number.
            if (j.kind == JsonDoc::Kind::Uint || j.integer < INT32_MIN || j.integer > INT32_MAX) return "32-bit integer";
            v.i = static_cast<std::int32_t>(j.integer);
            return {};
        case Tag::Float:
            // Two faults are told apart: a text is the wrong type, while 1e39 is a number too
            // large for a float.
            if (!scenetext::readNumber(j, v.f[0])) return j.isNumber() ? "number within float range" : t.name;
            return {};
        case Tag::Bool:
            if (!j.isBool()) return t.name;
            v.b = j.boolean;
            return {};
        case Tag::Text:
            if (!j.isString()) return t.name;
            v.text = j.text;
            return {};
        case Tag::Choice:
            // The match is exact, letter case included, and the index into choices is stored
            // instead of the text. An unknown text falls through to the same error as a value that
            // is not a text.
            if (j.isString())
                for (std::size_t i = 0; i < t.choices.size(); ++i)
                    if (t.choices[i] == j.text) {
                        v.i = static_cast<std::int32_t>(i);
                        return {};
                    }
            return t.name;
        case Tag::Vec2: return scenetext::readVec(doc, j, 2, v.f) ? "" : t.name;
        case Tag::Vec3: return scenetext::readVec(doc, j, 3, v.f) ? "" : t.name;
        case Tag::Color:
            return readColor(doc, j, v.f) ? "" : "colour [r, g, b] or [r, g, b, a] with channels 0..1, or \"#rrggbb\"";
        default: return t.name;
    }
}

// Paths to objects and components, and names of templates and sprite sheets.
std::string SettingReader::reference(const JNode& j, const FieldType& t, const std::string& label, ParsedValue& v) {
    auto expected = [&] { return "setting " + label + ": expected " + t.name + ", got " + got(j); };
    if (t.tag == Tag::ObjectRef || t.tag == Tag::ComponentRef) {
        // Null means no object and leaves v as it came. An empty text is not treated that way
        // here: it goes on to be resolved as a path.
        if (j.isNull()) return {};
        if (!j.isString()) return expected();
        return target(j.text, t.tag == Tag::ComponentRef ? std::string_view(t.componentKind) : std::string_view(), label, v);
    }
    // For templates and sheets both null and an empty text mean none.
    if (j.isNull() || (j.isString() && j.text.empty())) return {};
    if (!j.isString() || !scenetext::safeName(j.text)) return expected();
    std::string why;
    if (t.tag == Tag::Template) {
        // A template may name itself (a bomb that drops bombs): it is being checked, so let it pass.
        if (!cache_.beingChecked(j.text) && !cache_.templateNamed(j.text, why)) return "setting " + label + ": " + why;
    } else {
        // A sheet is kept in v along with its name, whereas a template leaves only its name.
        v.sheet = cache_.sheet(std::string(j.text), why);
        if (!v.sheet) return "setting " + label + ": sprite sheet " + inQuotes(j.text) + ": " + why;
    }
    v.text = j.text;
    return {};
}

// Reads elements in order and stops at the first fault. Labels carry the index, so a record inside
// an array is reported as waves[1].count. An empty array is valid and gives no items.
std::string SettingReader::array(const JsonDoc& doc, const JNode& j, const FieldType& t, const std::string& label,
                                 ParsedValue& v) {
    if (!j.isArray()) return "setting " + label + ": expected " + t.name + ", got " + got(j);
    auto items = doc.items(j);
    v.items.resize(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        std::string why = read(doc, items[i], *t.element, label + "[" + std::to_string(i) + "]", v.items[i]);
        if (!why.empty()) return why;
    }
    return {};
}

std::string SettingReader::record(const JsonDoc& doc, const JNode& j, const FieldType& t, const std::string& label,
                                  ParsedValue& v) {
    if (!j.isObject()) return "setting " + label + ": expected " + t.name + ", got " + got(j);
    if (auto* k = doc.repeatedKey(j)) return "setting " + label + ": key " + inQuotes(*k) + " given twice";
    const FieldList* fields = t.record();
    // Members are added in file order, and a field the file leaves out gets no entry in v.members.
    for (const JNode& m : doc.items(j)) {
        const FieldInfo* f = fields->find(m.key);
        if (!f) return "setting " + label + ": unknown setting " + inQuotes(m.key);
        ParsedValue member;
        std::string why = read(doc, m, *f->type, label + "." + std::string(m.key), member);
        if (!why.empty()) return why;
        v.members.push_back({f, std::move(member)});
    }
    return {};
}

// Needs exactly the three texts object, component and op. Unknown keys are looked for first, so a
// misspelt key is named instead of being reported as a missing one.
std::string SettingReader::binding(const JsonDoc& doc, const JNode& j, const FieldType& t, const std::string& label,
                                   ParsedValue& v) {
    auto expected = [&](const std::string& what) { return "setting " + label + ": expected " + what + ", got " + got(j); };
    if (!j.isObject()) return expected(t.name);
    if (auto* k = doc.repeatedKey(j)) return "setting " + label + ": key " + inQuotes(*k) + " given twice";
    for (const JNode& m : doc.items(j))
        if (m.key != "object" && m.key != "component" && m.key != "op")
            return "setting " + label + ": unknown key " + inQuotes(m.key);
    const JNode* o = doc.find(j, "object");
    const JNode* c = doc.find(j, "component");
    const JNode* op = doc.find(j, "op");
    if (!o || !o->isString() || !c || !c->isString() || !op || !op->isString()) return expected(t.name + " with three texts");
    const ComponentInfo* info = cache_.registry().find(std::string(c->text));
    if (!info) return "setting " + label + ": unknown component " + inQuotes(c->text);
    // The component doubles as the kind asked for, so an object that lacks it is a fault. A
    // template's path from the scene's top skips that test, but the operation is still checked
    // below against the component's type.
    if (std::string why = target(o->text, c->text, label, v); !why.empty()) return why;
    if (!info->fields.findOperation(op->text))
        return "setting " + label + ": " + std::string(c->text) + " has no operation " + inQuotes(op->text);
    v.text = std::string(c->text);
    v.op = op->text;
    return {};
}

// The object a path names, carrying kind when one is asked for. A path from the scene's top ("/_GM") in
// a template is kept for where an instance is placed; in a scene it is the same as one without the "/".
std::string SettingReader::target(std::string_view path, std::string_view kind, const std::string& label, ParsedValue& v) {
    const bool fromTop = path.starts_with('/');
    if (fromTop && checker_.isTemplate()) {
        // Nothing is looked up here: neither the object nor its component is checked, and v.ref is
        // left alone. "/A/B" is kept as "A/B".
        v.scenePath = std::string(path.substr(1));
        reachedScene_ = true;
        return {};
    }
    v.ref = checker_.resolve(fromTop ? path.substr(1) : path);
    if (v.ref < 0) return "setting " + label + ": no object at path " + inQuotes(path);
    // An empty kind, as plain object references pass, accepts whatever object was found.
    if (!kind.empty() && !checker_.carries(v.ref, kind))
        return "setting " + label + ": object " + inQuotes(path) + " has no " + std::string(kind);
    return {};
}

}  // namespace sidearm
