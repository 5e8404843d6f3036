/*
 * Parses the three alignment commands into a CommandLine and then answers them on a scene the
 * caller has loaded. parseAlignCommand checks which options go together but keeps numbers, names
 * and targets as text. runAlignCommand picks a runner by cl.command, and the runner turns that
 * text into values, computes, and prints to out. The runners index the mirror and target lists
 * without checking their lengths, so they rely on the parser having accepted the command. A
 * request that cannot be understood ends with 2, an aim that fails or a file that cannot be
 * written with 1.
 */
#include "app/shell/cli_align.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/shell/cli_text.h"
#include "core/align/aim.h"
#include "core/align/sensitivity.h"
#include "core/align/tolerance.h"
#include "core/align/tolerance_summary.h"
#include "core/base/file_output.h"
#include "core/model/archive.h"
#include "core/model/element_fields.h"
#include "core/model/layout_file.h"

namespace {

// Digits only, because strtoull alone would skip spaces and read "-1" as a huge value. At most 19
// digits keep the number below 10^19, under the 64-bit limit of about 1.8 x 10^19, so it cannot
// overflow. On failure v keeps its value.
bool wholeNumber(const std::string& text, uint64_t& v) {
    if (text.empty() || text.size() > 19 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    v = std::strtoull(text.c_str(), nullptr, 10);
    return true;
}

int runSensitivity(const CommandLine& cl, const lf::Scene& scene, std::FILE* out, std::FILE* err) {
    lf::SensitivityOptions options;
    if (!cl.by.empty()) {
        // After the scan p must stand on the terminator, so "0.1x" is refused for its tail.
        // Writing !(by > 0) makes NaN fail as well; infinity needs the separate test.
        const char* p = cl.by.c_str();
        if (!lf::scanDouble(p, options.by) || *p != '\0' || !(options.by > 0) || !std::isfinite(options.by))
            return fail(err, "--by takes a change greater than 0, not \"" + cl.by + "\"", 2);
    }
    lf::SensitivityTable table;
    std::string error;
    if (!lf::sensitivityTable(scene, cl.detector, cl.figure, options, table, &error)) return fail(err, error, 2);
    const std::string text = cl.json ? lf::sensitivityJson(table) : lf::sensitivityText(table);
    std::fputs(text.c_str(), out);
    return 0;
}

int runAim(const CommandLine& cl, const lf::Scene& scene, std::FILE* out, std::FILE* err) {
    lf::Vec2 targets[2];
    std::string error;
    // The array holds two targets, and the parser's limit of two is what keeps i inside it.
    for (size_t i = 0; i < cl.targets.size(); ++i)
        if (!lf::parseAimTarget(scene, cl.targets[i], targets[i], &error)) return fail(err, error, 2);
    // The scene is const, so the mirrors are turned in a copy, which is then both printed and
    // saved.
    lf::Scene aimed = scene;
    const bool ok =
        cl.mirrors.size() == 1
            ? lf::aimElement(aimed, cl.mirrors[0], targets[0], lf::TraceSettings{}, &error)
            : lf::walkBeam(aimed, cl.mirrors[0], cl.mirrors[1], targets[0], targets[1], lf::TraceSettings{}, &error);
    if (!ok) return fail(err, error, 1);
    for (const std::string& name : cl.mirrors) {
        const lf::Element& e = *lf::findElement(aimed, name);
        std::fprintf(out, "%s angle: %s deg\n", e.name.c_str(), lf::formatDoubleExact(e.angle).c_str());
    }
    // The angles are already printed here, so a failed write still leaves them on out and only
    // changes the exit code.
    if (cl.outputPath.empty()) return 0;
    return lf::writeOutputFile(cl.outputPath, lf::serialize(aimed), &error) ? 0 : fail(err, error, 1);
}

int runTolerance(const CommandLine& cl, const lf::Scene& scene, std::FILE* out, std::FILE* err) {
    std::string error;
    std::vector<lf::Tolerance> tolerances;
    for (const std::string& text : cl.tolerances) {
        lf::Tolerance tolerance;
        if (!lf::parseTolerance(text, tolerance, &error)) return fail(err, error, 2);
        tolerances.push_back(tolerance);
    }
    std::vector<lf::ToleranceField> fields;
    if (!lf::resolveTolerances(scene, tolerances, fields, &error)) return fail(err, error, 2);
    std::vector<lf::PassRule> rules;
    for (const std::string& text : cl.passes) {
        lf::PassRule rule;
        if (!lf::parsePassRule(text, rule, &error)) return fail(err, error, 2);
        rules.push_back(rule);
    }
    uint64_t runs = 1000, seed = 1;
    // The order of the tests matters: wholeNumber fills runs before the range tests read it.
    // Without the options the defaults stand, 1000 runs and seed 1.
    if (!cl.runs.empty() && (!wholeNumber(cl.runs, runs) || runs == 0 || runs > lf::kMaxToleranceRuns))
        return fail(err, "--runs takes a whole number from 1 to " + std::to_string(lf::kMaxToleranceRuns), 2);
    if (!cl.seed.empty() && !wholeNumber(cl.seed, seed)) return fail(err, "--seed takes a whole number", 2);
    lf::Shard shard;
    if (!cl.shard.empty() && !lf::parseShard(cl.shard, shard, &error)) return fail(err, error, 2);
    // The limit below counts this shard's own runs, not the total, so a request too large as a
    // whole can pass once it is split.
    const lf::PointRange range = lf::shardPoints(runs, shard);
    if (range.end - range.first > lf::kMaxRunPoints)
        return fail(err,
                    "this run would trace " + std::to_string(range.end - range.first) + " runs; more than " +
                        std::to_string(lf::kMaxRunPoints) + " need --shard",
                    2);

    const lf::SweepTable table = lf::runTolerance(scene, fields, runs, seed, shard, lf::SweepOptions{});
    lf::ToleranceSummary summary;
    // Summarized before the table is written, so a pass rule that fails here leaves no output file
    // behind.
    if (!lf::summarizeTolerance(table, rules, summary, &error)) return fail(err, error, 2);
    if (!cl.outputPath.empty()) {
        // The file's form follows its extension, while --json concerns only the summary printed to
        // out.
        const std::string data = endsWith(cl.outputPath, ".json") ? lf::sweepJson(table) : lf::sweepCsv(table);
        if (!lf::writeOutputFile(cl.outputPath, data, &error)) return fail(err, error, 1);
    }
    const std::string text = cl.json ? lf::toleranceSummaryJson(summary) : lf::toleranceSummaryText(summary);
    std::fputs(text.c_str(), out);
    return 0;
}

}  // namespace

bool isAlignCommand(const char* word) {
    return std::strcmp(word, "sensitivity") == 0 || std::strcmp(word, "aim") == 0 ||
           std::strcmp(word, "tolerance") == 0;
}

CommandLine parseAlignCommand(int argc, const char* const* argv) {
    CommandLine cl;
    cl.action = CommandLine::Action::Align;
    cl.command = argv[1];
    const std::string& command = cl.command;
    // The options each command takes: a flag, or one value kept or a value of many.
    struct Option {
        const char* name;
        const char* command;
        std::string* one;
        std::vector<std::string>* many;
        bool* flag;
    };
    // Each row points into the local cl and sets exactly one of its last three pointers, which
    // tells the loop how to store the option. An option shared by two commands has a row for each,
    // so --json after aim matches no row and is refused as unknown.
    const Option options[] = {
        {"--detector", "sensitivity", &cl.detector, nullptr, nullptr},
        {"--figure", "sensitivity", &cl.figure, nullptr, nullptr},
        {"--by", "sensitivity", &cl.by, nullptr, nullptr},
        {"--json", "sensitivity", nullptr, nullptr, &cl.json},
        {"--mirror", "aim", nullptr, &cl.mirrors, nullptr},
        {"--at", "aim", nullptr, &cl.targets, nullptr},
        {"--out", "aim", &cl.outputPath, nullptr, nullptr},
        {"--tol", "tolerance", nullptr, &cl.tolerances, nullptr},
        {"--pass", "tolerance", nullptr, &cl.passes, nullptr},
        {"--runs", "tolerance", &cl.runs, nullptr, nullptr},
        {"--seed", "tolerance", &cl.seed, nullptr, nullptr},
        {"--shard", "tolerance", &cl.shard, nullptr, nullptr},
        {"--out", "tolerance", &cl.outputPath, nullptr, nullptr},
        {"--json", "tolerance", nullptr, nullptr, &cl.json},
    };
    int operands = 0;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        const Option* found = nullptr;
        for (const Option& o : options)
            if (command == o.command && arg == o.name) found = &o;
        if (arg == "--strict") {
            cl.strict = true;
        } else if (found && found->flag) {
            *found->flag = true;
        } else if (found) {
            // The next argument is taken as the value whatever it looks like: "--seed --json"
            // stores "--json" as the seed, which wholeNumber refuses later. A repeated single
            // option keeps its last value, a list keeps them all in order.
            if (i + 1 >= argc) return usage(arg + " needs a value");
            if (found->one) *found->one = argv[++i];
            else found->many->push_back(argv[++i]);
        } else if (arg.size() > 1 && arg[0] == '-') {
            return usage("unknown option " + arg + " for " + command);
        } else if (operands++ == 0) {
            cl.layoutFile = arg;
        } else {
            return usage(command + " takes one layout file");
        }
    }
    if (cl.layoutFile.empty()) return usage(command + " needs a layout file");
    if (command == "sensitivity" && (cl.detector.empty() || cl.figure.empty()))
        return usage("sensitivity needs --detector NAME and --figure NAME");
    // Mirrors and targets pair up by position in their own lists, so "--mirror A --mirror B --at P
    // --at Q" means the same as "--mirror A --at P --mirror B --at Q". Equal lengths are what make
    // the pairing complete.
    if (command == "aim" && (cl.mirrors.empty() || cl.mirrors.size() > 2 || cl.mirrors.size() != cl.targets.size()))
        return usage("aim takes --mirror NAME --at TARGET, or two of each to walk the beam");
    if (command == "tolerance" && cl.tolerances.empty())
        return usage("tolerance needs at least one --tol Name.field=amount");
    if (command == "tolerance" && !cl.outputPath.empty() && !endsWith(cl.outputPath, ".csv") &&
        !endsWith(cl.outputPath, ".json"))
        return usage("the tolerance table's output must end in .csv or .json");
    return cl;
}

int runAlignCommand(const CommandLine& cl, const lf::Scene& scene, std::FILE* out, std::FILE* err) {
    if (cl.command == "sensitivity") return runSensitivity(cl, scene, out, err);
    if (cl.command == "aim") return runAim(cl, scene, out, err);
    // No test is needed for the last command as long as isAlignCommand admits just these three
    // words; a fourth would land here.
    return runTolerance(cl, scene, out, err);
}
