/*
 * Keeps the user's expected marks as space-separated keys in the `expected` string of the element
 * a finding names. Setting and testing a mark both build the key with findingKey, so the two
 * agree. markExpected copies the marks into the findings' own flags, and unexpectedCount reads
 * only those flags, so it counts correctly only after markExpected has run on the current marks.
 */
#include "core/check/expected_findings.h"

#include <algorithm>
#include <sstream>

namespace lf {

namespace {

std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

std::string joined(const std::vector<std::string>& list) {
    std::string out;
    for (const std::string& w : list) out += (out.empty() ? "" : " ") + w;
    return out;
}

}  // namespace

// Position and power stay out of the key, so a mark still matches when only those change.
std::string findingKey(const CheckItem& item) {
    std::string key = checkKindName(item.kind);
    if (item.otherId != 0) key += ":" + std::to_string(item.otherId);
    return key;
}

bool canExpect(const CheckItem& item) { return item.elementId != 0; }

bool isExpected(const Scene& scene, const CheckItem& item) {
    const Element* e = scene.find(item.elementId);
    if (!e || e->expected.empty()) return false;
    const std::vector<std::string> marks = words(e->expected);
    return std::find(marks.begin(), marks.end(), findingKey(item)) != marks.end();
}

bool setExpected(Scene& scene, const CheckItem& item, bool expected) {
    Element* e = scene.find(item.elementId);
    if (!e) return false;
    std::vector<std::string> marks = words(e->expected);
    const std::string key = findingKey(item);
    // Erasing first keeps a key from being stored twice when it is marked again.
    marks.erase(std::remove(marks.begin(), marks.end(), key), marks.end());
    if (expected) marks.push_back(key);
    e->expected = joined(marks);
    return true;
}

void markExpected(std::vector<CheckItem>& items, const Scene& scene) {
    for (CheckItem& item : items) item.expected = isExpected(scene, item);
}

size_t unexpectedCount(const std::vector<CheckItem>& items) {
    return size_t(std::count_if(items.begin(), items.end(), [](const CheckItem& i) { return !i.expected; }));
}

}  // namespace lf
