#include "core/report/check_report.h"

#include <nlohmann/json.hpp>

namespace lf {

std::string checkReportText(const std::vector<CheckItem>& items) {
    if (items.empty()) return "Bench check: nothing found\n";
    std::string out =
        "Bench check: " + std::to_string(items.size()) + (items.size() == 1 ? " finding\n" : " findings\n");
    for (const CheckItem& item : items) out += "  " + item.text + "\n";
    return out;
}

std::string checkReportJson(const Scene& scene, const std::vector<CheckItem>& items) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const CheckItem& item : items) {
        nlohmann::ordered_json j;
        j["kind"] = checkKindName(item.kind);
        const Element* e = scene.find(item.elementId);
        j["element"] = e ? nlohmann::ordered_json(e->name) : nlohmann::ordered_json(nullptr);
        j["elementId"] = item.elementId;
        if (const Element* other = scene.find(item.otherId)) j["other"] = other->name;
        j["text"] = item.text;
        j["at_mm"] = {item.at.x, item.at.y};
        j["lost_mW"] = item.lost_mW;
        list.push_back(std::move(j));
    }
    nlohmann::ordered_json j;
    j["findings"] = std::move(list);
    // Element names come from files; invalid UTF-8 is replaced, not thrown on.
    return j.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + '\n';
}

}  // namespace lf
