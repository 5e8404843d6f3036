/*
 * Reads and sets single element fields as text by driving the layout file's own ioElement, so
 * there is no second list of members to keep in step. Writing a default element yields the keys
 * and their kinds, to which infoOf adds range, unit and element kinds; writing a real one yields
 * the text in which readField finds its line. Changes go the other way: setField checks element,
 * key and text, then applyFields feeds the text to ioElement as if read from a file and repairs
 * the result. applyField and applyFields make no such checks themselves.
 */
#include "core/model/element_fields.h"

#include <cmath>

#include "core/model/layout_file.h"

namespace lf {

namespace {

// Returns false so that a caller can report and leave in one statement; a null error just drops
// the reason.
bool fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

bool allBlank(const char* p) {
    while (*p == ' ' || *p == '\t') ++p;
    return *p == '\0';
}

// The whole text is one number of the kind; the lenient file reader would
// quietly take a typing slip as 0.
bool isWholeNumber(const std::string& text) {
    // The scan moves p past the number, and only spaces and tabs may follow it: "12 " passes,
    // "12x" does not.
    const char* p = text.c_str();
    int32_t v = 0;
    return scanInt(p, v) && allBlank(p);
}

bool isNumber(const std::string& text) {
    const char* p = text.c_str();
    double v = 0;
    return scanDouble(p, v) && allBlank(p);
}

bool isNumberList(const std::string& text) {
    const char* p = text.c_str();
    double v = 0;
    // A blank text never enters the loop and passes as a list of no numbers.
    while (!allBlank(p))
        if (!scanDouble(p, v)) return false;
    return true;
}

// Only the form of the text is tested; a number outside the field's range passes here and is left
// to sanitize.
bool fitsKind(ValueKind kind, const std::string& text) {
    switch (kind) {
        case ValueKind::Int:
        case ValueKind::Bool: return isWholeNumber(text);
        case ValueKind::Double: return isNumber(text);
        case ValueKind::List: return isNumberList(text);
        // The layout text holds one key=value per line, so a line break inside a value would cut
        // it short.
        case ValueKind::Text: return text.find_first_of("\r\n") == std::string::npos;
    }
    return false;
}

const char* kindWords(ValueKind kind) {
    switch (kind) {
        case ValueKind::Int: return "a whole number";
        case ValueKind::Bool: return "0 or 1";
        case ValueKind::Double: return "a number";
        case ValueKind::List: return "numbers separated by spaces";
        case ValueKind::Text: return "one line of text";
    }
    return "a value";
}

const FieldRange* rangeOfKey(const std::string& key) {
    for (const FieldRange& r : kFieldRanges)
        if (key == r.key) return &r;
    return nullptr;
}

// What each field means to a script: the kinds that use it and the unit of
// its value. A ranged field is used by the kinds its range names.
struct FieldMeaning {
    const char* key;
    KindSet kinds;
    const char* unit;
    bool percent;
};
// An empty set means that the kinds come from the key's range. A row marked so needs an entry in
// kFieldRanges: without one its set stays empty and elementFields(type) leaves the field out for
// each kind.
constexpr KindSet kAsRanged = 0;
constexpr KindSet kSource = kindBit(ElemType::Source), kMirror = kindBit(ElemType::Mirror),
                  kLens = kindBit(ElemType::Lens), kGrating = kindBit(ElemType::Grating),
                  kSplitter = kindBit(ElemType::BeamSplitter), kDetector = kindBit(ElemType::Detector);
constexpr FieldMeaning kFieldMeanings[] = {
    {"id", kEveryKind, "", false},
    {"type", kEveryKind, "", false},
    {"name", kEveryKind, "", false},
    {"x", kEveryKind, "mm", false},
    {"y", kEveryKind, "mm", false},
    {"angle", kEveryKind, "deg", false},
    {"size", kAsRanged, "mm", false},
    {"locked", kEveryKind, "", false},
    {"piston_um", kAsRanged, "\u00b5m", false},
    {"srcKind", kSource, "", false},
    {"specKind", kSource, "", false},
    {"wavelength", kAsRanged, "nm", false},
    {"lines", kAsRanged, "nm", false},
    {"bbMin", kAsRanged, "nm", false},
    {"bbMax", kAsRanged, "nm", false},
    {"bbSamples", kAsRanged, "", false},
    {"colorTemp", kAsRanged, "K", false},
    {"power_mW", kAsRanged, "mW", false},
    {"rays", kAsRanged, "", false},
    {"spreadDeg", kAsRanged, "deg", false},
    {"divergence_mrad", kAsRanged, "mrad", false},
    {"mShape", kMirror, "", false},
    {"concave", kMirror, "", false},
    {"roc", kAsRanged, "mm", false},
    {"conic", kAsRanged, "", false},
    {"reflectivity", kAsRanged, "", true},
    {"lShape", kLens, "", false},
    {"r1", kAsRanged, "mm", false},
    {"r2", kAsRanged, "mm", false},
    {"thickness", kAsRanged, "mm", false},
    {"material", kLens, "", false},
    {"nd", kAsRanged, "", false},
    {"vd", kAsRanged, "", false},
    {"lModel", kLens, "", false},
    {"manualNodal", kLens, "", false},
    {"nodal1", kLens, "mm", false},
    {"nodal2", kLens, "mm", false},
    {"anchor", kLens, "", false},
    {"surfT", kAsRanged, "", true},
    {"linesPerMm", kAsRanged, "lines/mm", false},
    {"gratingReflective", kGrating, "", false},
    {"maxOrder", kAsRanged, "", false},
    {"eff", kAsRanged, "", true},
    {"splitR", kAsRanged, "", true},
    {"splitLoss", kAsRanged, "", true},
    {"cube", kSplitter, "", false},
    {"polarizing", kSplitter, "", false},
    {"bands", kAsRanged, "nm", false},
    {"bandR", kAsRanged, "", true},
    {"passT", kAsRanged, "", true},
    {"pixels", kAsRanged, "", false},
    {"showWindow", kDetector, "", false},
    {"responsivity", kAsRanged, "A/W", false},
    {"opening", kAsRanged, "mm", false},
    {"polKind", kSource, "", false},
    {"polAngle", kAsRanged, "deg", false},
    {"coherent", kSource, "", false},
    {"coherenceLen", kAsRanged, "mm", false},
    {"axisDeg", kAsRanged, "deg", false},
    {"polT", kAsRanged, "", true},
    {"extinction", kAsRanged, "", false},
    {"retardWaves", kAsRanged, "waves", false},
    {"designWl", kAsRanged, "nm", false},
    {"waistPos", kAsRanged, "mm", false},
    {"tailRays", kSource, "", false},
    {"apShape", kindBit(ElemType::Aperture), "", false},
    {"frontCoat", kLens, "", false},
    {"frontCoatR", kAsRanged, "", true},
    {"backCoat", kindBit(ElemType::Lens) | kindBit(ElemType::BeamSplitter), "", false},
    {"backCoatR", kAsRanged, "", true},
    {"mount", kEveryKind, "", false},
    {"mountWidth", kAsRanged, "mm", false},
    {"mountDepth", kAsRanged, "mm", false},
    {"mountOffset", kAsRanged, "mm", false},
};

FieldInfo infoOf(const KeyKind& k) {
    // These defaults stand for a key with no row in kFieldMeanings: used by every kind, without a
    // unit, not a percentage.
    FieldInfo info{k.key, k.kind, rangeOfKey(k.key), kEveryKind, "", false};
    for (const FieldMeaning& m : kFieldMeanings) {
        if (k.key != m.key) continue;
        info.kinds = m.kinds == kAsRanged && info.range ? info.range->kinds : m.kinds;
        info.unit = m.unit;
        info.percent = m.percent;
    }
    return info;
}

std::string unknownField(const std::string& key) { return "no element field is called \"" + key + "\""; }

}  // namespace

std::vector<FieldInfo> elementFields() {
    // The writer lists every key once, in order; its kinds are noted on the way.
    std::vector<KeyKind> kinds;
    // Only the list of kinds is wanted from this write; the text is thrown away. A key added to
    // ioElement turns up here by itself, but gets its unit and kinds from kFieldMeanings.
    Ar ar;
    ar.kinds = &kinds;
    ar.allKeys = true;
    Element e;
    ioElement(ar, e);
    std::vector<FieldInfo> out;
    out.reserve(kinds.size());
    for (const KeyKind& k : kinds) out.push_back(infoOf(k));
    return out;
}

std::vector<FieldInfo> elementFields(ElemType type) {
    std::vector<FieldInfo> out;
    // The list is a temporary, so its entries can be moved out. A field with several bits set
    // shows up for each of those kinds: backCoat for lenses and for beam splitters.
    for (FieldInfo& f : elementFields())
        if (f.kinds & kindBit(type)) out.push_back(std::move(f));
    return out;
}

std::string repairText(const std::string& what, const std::string& asked, const std::string& stored) {
    return what + ": " + asked + " brought into range: " + stored;
}

// Builds the whole field list on each call, so keep one from elementFields() when looking up many
// keys. An unknown key leaves out as it was.
bool findField(const std::string& key, FieldInfo& out) {
    for (FieldInfo& f : elementFields()) {
        if (f.key == key) {
            out = std::move(f);
            return true;
        }
    }
    return false;
}

Element* findElement(Scene& scene, const std::string& ref) {
    return const_cast<Element*>(findElement(static_cast<const Scene&>(scene), ref));
}

// Names go first: an element called "12" hides the one whose id is 12. Of several elements with
// the same name, the first in scene order is returned.
const Element* findElement(const Scene& scene, const std::string& ref) {
    for (const Element& e : scene.elements)
        if (e.name == ref) return &e;
    // Nine digits at most keep std::stoi from overflowing and throwing, as 999999999 still fits an
    // int; signs and blanks are refused as non-digits.
    if (ref.empty() || ref.find_first_not_of("0123456789") != std::string::npos || ref.size() > 9) return nullptr;
    return scene.find(std::stoi(ref));
}

bool readField(const Element& e, const std::string& key, std::string& text, std::string* error) {
    Ar ar;
    ar.exact = true;
    ar.allKeys = true;
    // ioElement serves reading as well as writing and so wants an element it may change; the copy
    // keeps e const.
    Element copy = e;
    ioElement(ar, copy);
    // Each line is key=value; the value runs to the line feed.
    const std::string head = key + "=";
    // The search steps from line start to line start, so "x=" inside a name is not mistaken for
    // the field x. For "size=20" at position 0, the line feed is at 7 and the head takes 5,
    // leaving 2 characters, "20".
    size_t at = 0;
    while (at < ar.out.size()) {
        const size_t end = ar.out.find('\n', at);
        if (ar.out.compare(at, head.size(), head) == 0) {
            text = ar.out.substr(at + head.size(), end - at - head.size());
            return true;
        }
        // Each line, the last included, must end in a line feed: without one, npos + 1 would wrap
        // to 0 and restart the search.
        at = end + 1;
    }
    return fail(error, unknownField(key));
}

// All checks come before applyField, which is what keeps the element untouched on failure.
bool setField(Scene& scene, int id, const std::string& key, const std::string& text, std::string* error) {
    Element* e = scene.find(id);
    if (!e) return fail(error, "no element has the id " + std::to_string(id));
    FieldInfo field;
    if (!findField(key, field)) return fail(error, unknownField(key));
    if (key == "id") return fail(error, "the id is given by the bench and cannot be set");
    if (!fitsKind(field.kind, text))
        return fail(error, key + " takes " + kindWords(field.kind) + ", not \"" + text + "\"");
    applyField(scene, *e, key, text);
    return true;
}

void applyField(Scene& scene, Element& e, const std::string& key, const std::string& text) {
    applyFields(scene, e, {{key, text}});
}

void applyFields(Scene& scene, Element& e, const std::vector<std::pair<std::string, std::string>>& keyTexts) {
    Ar ar;
    ar.writing = false;
    // When a key is given twice, the later text wins.
    for (const auto& [key, text] : keyTexts) ar.in[key] = text;
    ioElement(ar, e);
    // The kind has to be settled before the naming below, since the default name is made from
    // e.type.
    repairKind(e);
    if (e.name.empty()) {
        // Named among the others, as the reader names an unnamed element.
        std::vector<Element> others;
        // Elements are told apart by address, so e must be the scene's own element; a copy would
        // find its original among the others.
        for (const Element& o : scene.elements)
            if (&o != &e) others.push_back(o);
        e.name = SceneIndex(others).freeName(e.type);
    }
    // Runs once, after all the keys are in, so values that belong together, such as bbMin and
    // bbMax, are judged as a new pair.
    sanitize(e);
}

}  // namespace lf
