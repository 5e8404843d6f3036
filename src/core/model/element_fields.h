#pragma once
// Element fields by name, read and set the way the layout file does, so that
// scripts and sweeps see the same keys, values and repairs as a saved bench.
#include <string>
#include <utility>
#include <vector>

#include "core/model/archive.h"
#include "core/model/field_ranges.h"
#include "core/model/scene.h"

namespace lf {

struct FieldInfo {
    std::string key;
    ValueKind kind;
    const FieldRange* range;  // the legal range, or null for fields without one
    KindSet kinds;            // the element kinds that use it
    const char* unit;         // of the stored value; empty for a count, a ratio, a choice, a flag or text
    bool percent;             // a fraction from 0 to 1 that the panel shows in %
};

// Every field, in file order.
std::vector<FieldInfo> elementFields();
// The fields an element of this kind uses, in file order.
std::vector<FieldInfo> elementFields(ElemType type);
// The field with this key, or false.
bool findField(const std::string& key, FieldInfo& out);

// The element named `ref`, or else the one whose id `ref` spells; null when
// neither exists.
Element* findElement(Scene& scene, const std::string& ref);
const Element* findElement(const Scene& scene, const std::string& ref);

// A field's value as text: numbers in the shortest form that reads back
// exactly, lists separated by spaces. False for an unknown key.
bool readField(const Element& e, const std::string& key, std::string& text, std::string* error = nullptr);

// "Laser.wavelength: 100 brought into range: 200", as the layout reader says
// it: `what` names the element's field, the texts are the value asked for and
// the value stored.
std::string repairText(const std::string& what, const std::string& asked, const std::string& stored);

// Sets a field of the element with this id from text, then repairs the
// element as the file reader does (a kind it cannot name becomes a beam
// block, an empty name a free default one, every value clamped into range).
// False, with the element untouched and a reason, for an unknown element or
// key, the id, or text that is not a value of the field's kind.
bool setField(Scene& scene, int id, const std::string& key, const std::string& text, std::string* error = nullptr);
// The same for a key and text already checked, on an element of the scene.
void applyField(Scene& scene, Element& e, const std::string& key, const std::string& text);
// The same for several keys at once, with one repair after them all.
void applyFields(Scene& scene, Element& e, const std::vector<std::pair<std::string, std::string>>& keyTexts);

}  // namespace lf
