/*
 * Turns the bench check's findings into a short text for reading or a JSON document for other
 * programs. The text needs nothing but the items, while the JSON also looks element ids up in the
 * scene to give names. Both keep the items' order, except that the text moves the expected ones to
 * the end.
 */
#include "core/report/check_report.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "core/base/units.h"

namespace lf {

std::string checkReportText(const std::vector<CheckItem>& items) {
    size_t open = 0;
    for (const CheckItem& item : items) open += item.expected ? 0 : 1;
    const size_t expected = items.size() - open;
    std::string out = "Bench check: ";
    // With three items of which one is expected this gives "2 findings (and 1 expected)"; with
    // only that expected one it gives "nothing found (1 expected)".
    out += open == 0 ? std::string("nothing found") : std::to_string(open) + (open == 1 ? " finding" : " findings");
    if (expected > 0) out += (open == 0 ? " (" : " (and ") + std::to_string(expected) + " expected)";
    out += "\n";
    for (const CheckItem& item : items)
        if (!item.expected) out += "  " + item.text + "\n";
    for (const CheckItem& item : items)
        if (item.expected) out += "  " + item.text + " (expected)\n";
    return out;
}

std::string checkReportJson(const Scene& scene, const std::vector<CheckItem>& items) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const CheckItem& item : items) {
        nlohmann::ordered_json j;
        j["kind"] = checkKindName(item.kind);
        const Element* e = scene.find(item.elementId);
        // An id the scene doesn't hold gives a null name, and elementId below still tells which
        // one was meant. A missing second element leaves "other" out altogether.
        j["element"] = e ? nlohmann::ordered_json(e->name) : nlohmann::ordered_json(nullptr);
        j["elementId"] = item.elementId;
        if (const Element* other = scene.find(item.otherId)) j["other"] = other->name;
        j["text"] = item.text;
        j["at_mm"] = {item.at.x, item.at.y};
        j["lost_mW"] = item.lost_mW;
        // A beam leaving the board: which way, as the text says it.
        if (item.dir.x != 0 || item.dir.y != 0) j["heading_deg"] = degrees(std::atan2(item.dir.y, item.dir.x));
        j["expected"] = item.expected;
        list.push_back(std::move(j));
    }
    nlohmann::ordered_json j;
    j["findings"] = std::move(list);
    // Element names come from files; invalid UTF-8 is replaced, not thrown on.
    return j.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + '\n';
}

}  // namespace lf
