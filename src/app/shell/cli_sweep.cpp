/*
 * Parses the sweep command, builds a grid from its axis texts, traces the grid or one shard of it,
 * and writes the table as one document. The parser leaves each axis as text, because reading one
 * needs the loaded scene. Whatever is wrong with the grid or shard ends with 2 before tracing
 * starts; strict mode and a failed write end with 1 after it.
 */
#include "app/shell/cli_sweep.h"

#include <string>

#include "app/shell/cli_text.h"
#include "core/base/file_output.h"
#include "core/sweep/sweep.h"

CommandLine parseSweepCommand(int argc, const char* const* argv) {
    CommandLine cl;
    cl.action = CommandLine::Action::Sweep;
    int operands = 0;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        // Checked once for the three options with a value, so that each ++i below stays inside
        // argv.
        const bool valued = arg == "--vary" || arg == "--shard" || arg == "--out";
        if (valued && i + 1 >= argc) return usage(arg + " needs a value");
        if (arg == "--strict") cl.strict = true;
        else if (arg == "--vary") cl.vary.push_back(argv[++i]);
        else if (arg == "--shard") cl.shard = argv[++i];
        else if (arg == "--out") cl.outputPath = argv[++i];
        else if (arg.size() > 1 && arg[0] == '-') return usage("unknown option " + arg);
        else if (operands++ == 0) cl.layoutFile = arg;
        else return usage("sweep takes one layout file");
    }
    if (cl.layoutFile.empty()) return usage("sweep needs a layout file");
    if (cl.vary.empty()) return usage("sweep needs at least one --vary Name.field=start:stop:step");
    if (!cl.outputPath.empty() && !endsWith(cl.outputPath, ".csv") && !endsWith(cl.outputPath, ".json"))
        return usage("the sweep's output must end in .csv or .json");
    return cl;
}

int runSweepCommand(const CommandLine& cl, const lf::Scene& scene, std::FILE* out, std::FILE* err) {
    std::string error;
    // A grid that does not fit the bench is a malformed command.
    lf::SweepGrid grid;
    for (const std::string& text : cl.vary) {
        lf::SweepAxis axis;
        // The axis is moved into the grid only if it parsed, and axes join in the order of the
        // --vary options.
        if (!lf::parseSweepAxis(scene, text, axis, &error) || !lf::addSweepAxis(grid, std::move(axis), &error))
            return fail(err, error, 2);
    }
    lf::Shard shard;
    if (!cl.shard.empty() && !lf::parseShard(cl.shard, shard, &error)) return fail(err, error, 2);
    if (!lf::sweepFits(grid, shard, &error)) return fail(err, error, 2);

    // The window's defaults: interference on, the default trace settings.
    const lf::SweepTable table = lf::runSweep(scene, grid, shard, lf::SweepOptions{});
    // Rows hold the values stored; a value asked for that the bench could not take is said once.
    for (const lf::SweepRepair& r : table.repairs) std::fprintf(err, "%s\n", lf::sweepRepairText(table, r).c_str());
    // Strict mode stops after the repairs are listed but before any output, so a table with
    // repaired values reaches neither the file nor out.
    if (cl.strict && !table.repairs.empty()) {
        const size_t n = table.repairs.size();
        return fail(err,
                    std::to_string(n) + " grid value" + (n == 1 ? " was" : "s were") + " brought into range (--strict)",
                    1);
    }
    // An empty path does not end in .json, so standard output gets CSV.
    const std::string data = endsWith(cl.outputPath, ".json") ? lf::sweepJson(table) : lf::sweepCsv(table);
    if (cl.outputPath.empty()) {
        std::fputs(data.c_str(), out);
        return 0;
    }
    return lf::writeOutputFile(cl.outputPath, data, &error) ? 0 : fail(err, error, 1);
}
