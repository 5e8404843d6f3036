/*
 * Converts scenes to and from a line-based text: a magic line, a board line, hardware lines and an
 * [element] ... [end] block per element. ioElement names the element keys for both directions, so
 * the writer, the reader, the repair report and the list of known keys stay in step. On reading,
 * deserialize gathers the lines of a block into a Block, and addElement turns that into an Element
 * and passes it to Scene::add, while one SceneIndex tracks the ids and names in use. Work goes on
 * in a separate scene until the text is used up, so a refused text leaves the caller's scene as it
 * was.
 */
#include "core/model/layout_file.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <set>

#include "core/base/atomic_write.h"
#include "core/model/archive.h"
#include "core/model/board_grid.h"
#include "core/model/field_ranges.h"
#include "core/model/hardware_file.h"

namespace lf {

namespace {

// Compared as a prefix, so the " 1" that serialize puts after it is not examined on reading.
constexpr const char* kMagic = "LUMENFOLD";
// Accepted when reading; serialize writes kMagic.
constexpr const char* kOldMagic = "RAYGARDEN";
constexpr const char* kNotALayout = "Not a Lumenfold layout file.";

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

// The order of the calls sets the order of the lines when writing. Reading looks keys up in a map,
// so a block may hold them in any order.
void ioElement(Ar& ar, Element& e) {
    ar.io("id", e.id);
    ar.io("type", e.type);
    if (ar.writing) {
        // A line break inside the name would end its key line early and leave the rest as a line
        // of its own. The copy keeps the element unchanged: "A\nB" is written as "A B".
        std::string name = e.name;
        std::replace(name.begin(), name.end(), '\n', ' ');
        std::replace(name.begin(), name.end(), '\r', ' ');
        ar.line("name", name);
    } else if (const std::string* name = ar.value("name")) {
        e.name = *name;
    }
    ar.io("x", e.x);
    ar.io("y", e.y);
    ar.io("angle", e.angle);
    ar.io("size", e.size);
    ar.io("locked", e.locked);
    ar.io("piston_um", e.piston_um);
    ar.io("srcKind", e.srcKind);
    ar.io("specKind", e.specKind);
    ar.io("wavelength", e.wavelength);
    ar.list("lines", e.lines);
    ar.io("bbMin", e.bbMin);
    ar.io("bbMax", e.bbMax);
    ar.io("bbSamples", e.bbSamples);
    ar.io("colorTemp", e.colorTemp);
    ar.io("power_mW", e.power_mW);
    ar.io("rays", e.rays);
    ar.io("spreadDeg", e.spreadDeg);
    ar.io("divergence_mrad", e.divergence_mrad);
    ar.io("mShape", e.mShape);
    ar.io("concave", e.concave);
    ar.io("roc", e.roc);
    ar.io("conic", e.conic);
    ar.io("reflectivity", e.reflectivity);
    ar.io("lShape", e.lShape);
    ar.io("r1", e.r1);
    ar.io("r2", e.r2);
    ar.io("thickness", e.thickness);
    ar.io("material", e.material);
    ar.io("nd", e.nd);
    ar.io("vd", e.vd);
    ar.io("lModel", e.lModel);
    ar.io("manualNodal", e.manualNodal);
    ar.io("nodal1", e.nodal1);
    ar.io("nodal2", e.nodal2);
    ar.io("anchor", e.anchor);
    ar.io("surfT", e.surfT);
    ar.io("linesPerMm", e.linesPerMm);
    ar.io("gratingReflective", e.gratingReflective);
    ar.io("maxOrder", e.maxOrder);
    {
        // A short list overwrites only the leading orders.
        std::vector<double> eff(e.eff.begin(), e.eff.end());
        ar.list("eff", eff);
        // The smaller size bounds the copy, so a list longer than the array loses its tail instead
        // of writing past the end.
        std::copy_n(eff.begin(), std::min(eff.size(), e.eff.size()), e.eff.begin());
    }
    ar.io("splitR", e.splitR);
    ar.io("splitLoss", e.splitLoss);
    ar.io("cube", e.cube);
    ar.io("polarizing", e.polarizing);
    {
        // Bands travel flattened as lo0 hi0 lo1 hi1 ...; an odd tail is dropped.
        std::vector<double> flat;
        for (const Band& b : e.bands) {
            flat.push_back(b.lo);
            flat.push_back(b.hi);
        }
        ar.list("bands", flat);
        // Without the key the element keeps the bands it has. With three numbers the loop runs for
        // i = 0 alone, since at i = 2 the partner index 3 is past the end.
        if (!ar.writing && ar.value("bands")) {
            e.bands.clear();
            for (size_t i = 0; i + 1 < flat.size(); i += 2) e.bands.push_back(Band{flat[i], flat[i + 1]});
        }
    }
    ar.io("bandR", e.bandR);
    ar.io("passT", e.passT);
    ar.io("pixels", e.pixels);
    ar.io("showWindow", e.showWindow);
    ar.io("responsivity", e.responsivity);
    ar.io("opening", e.opening);
    ar.io("polKind", e.polKind);
    ar.io("polAngle", e.polAngle);
    ar.io("coherent", e.coherent);
    ar.io("coherenceLen", e.coherenceLen);
    ar.io("axisDeg", e.axisDeg);
    ar.io("polT", e.polT);
    ar.io("extinction", e.extinction);
    ar.io("retardWaves", e.retardWaves);
    ar.io("designWl", e.designWl);
    // From here on a value equal to the given default may be left out of the text; textOf in
    // reportRepairs allows for such gaps.
    ar.ioUnlessDefault("waistPos", e.waistPos, 0.0);
    ar.ioUnlessDefault("tailRays", e.tailRays, false);
    ar.ioUnlessDefault("apShape", e.apShape, ApertureShape::Round);
    ar.ioUnlessDefault("frontCoat", e.frontCoat, Coating::IdealAR);
    ar.ioUnlessDefault("frontCoatR", e.frontCoatR, kCoatRDefault);
    ar.ioUnlessDefault("backCoat", e.backCoat, Coating::IdealAR);
    ar.ioUnlessDefault("backCoatR", e.backCoatR, kCoatRDefault);
    ioMount(ar, e);
    // An empty stock is left out of saved text but written under allKeys, so that the repair
    // report can see a stock that was dropped.
    if (!ar.writing) {
        if (const std::string* part = ar.value("stock")) e.stock = *part;
    } else if (!e.stock.empty() || ar.allKeys) {
        ar.line("stock", e.stock);
    }
    if (!ar.writing) {
        if (const std::string* marks = ar.value("expected")) e.expected = *marks;
    } else if (!e.expected.empty() || ar.allKeys) {
        std::string marks = e.expected;
        std::replace(marks.begin(), marks.end(), '\n', ' ');
        std::replace(marks.begin(), marks.end(), '\r', ' ');
        ar.line("expected", marks);
    }
}

// Relies on the kinds running without a gap from Source to WavePlate. A kind declared after
// WavePlate would become a beam block here, and addUnfinished tests the same bounds, so both must
// be extended together.
void repairKind(Element& e) {
    if (e.type < ElemType::Source || e.type > ElemType::WavePlate) e.type = ElemType::BeamBlock;
}

namespace {

// A last line without its line feed that begins an element block's first line.
bool lastLineCut(const std::string& line, bool fed) {
    const std::string opening = "[element]";
    // "[elem" without a line feed counts as cut. A whole "[element]" does not, because it opens a
    // block and deserialize then sees the cut from inBlock.
    return !fed && !line.empty() && line.size() < opening.size() && opening.compare(0, line.size(), line) == 0;
}

bool isBlankOrComment(const std::string& line) {
    const size_t first = line.find_first_not_of(" \t");
    return first == std::string::npos || line[first] == '#';
}

// The key lines of one element block as read, with the line each came from.
struct Block {
    int startLine = 0;
    std::map<std::string, std::string> keys;
    // Filled only when problems are reported; it then has the same keys as the map above, which
    // lineOf depends on.
    std::map<std::string, int> lines;
};

// The element's key lines as they would be written.
std::string keyLines(const Element& element) {
    Ar ar;
    // Makes ioElement write stock and expected even when empty, so a value lost in the repair
    // still shows as a difference.
    ar.allKeys = true;
    Element e = element;  // ioElement takes a mutable element for reading
    ioElement(ar, e);
    // A member is not moved on return by itself; without std::move the text would be copied.
    return std::move(ar.out);
}

// Each key's value text, from its key lines.
std::map<std::string, std::string> keyTexts(const std::string& lines) {
    std::map<std::string, std::string> texts;
    size_t pos = 0;
    while (pos < lines.size()) {
        // Each line needs an '=' and a closing line feed, as keyLines gives them. Without the line
        // feed eol would be npos, pos would wrap to 0 and the loop would start over.
        const size_t eol = lines.find('\n', pos);
        const size_t eq = lines.find('=', pos);
        texts[lines.substr(pos, eq - pos)] = lines.substr(eq + 1, eol - eq - 1);
        pos = eol + 1;
    }
    return texts;
}

// A value as quoted in a message: long ones are cut, on a character boundary.
std::string shown(const std::string& value) {
    constexpr size_t kLongest = 40;
    if (value.size() <= kLongest) return value;
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut steps back to the byte
    // that starts it. With a two-byte character at bytes 39 and 40, cut goes from 40 to 39 and the
    // whole character is dropped.
    size_t cut = kLongest;
    while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) --cut;
    return value.substr(0, cut) + "...";
}

std::string quotedKey(const std::string& key) {
    // Keys are not trimmed on reading, so "x " is a different key from "x"; the quotes make such
    // blanks visible. The empty test comes first because front() and back() need a character.
    const bool padded =
        key.empty() || key.front() == ' ' || key.back() == ' ' || key.front() == '\t' || key.back() == '\t';
    return padded ? "\"" + key + "\"" : key;
}

// What the reader repaired in one element: values that were not numbers,
// values brought into range, and a kind or an id that could not stay.
void reportRepairs(const Block& block, const Ar& ar, const Element& read, const Element& added,
                   ReadProblems& problems) {
    // at() throws for a key the block lacks, so both helpers must be given a key that the block
    // holds.
    const auto lineOf = [&](const std::string& key) { return block.lines.at(key); };
    const auto valueOf = [&](const std::string& key) { return shown(block.keys.at(key)); };
    // Most blocks need no repair: one comparison of the whole text settles that.
    const std::string linesBefore = keyLines(read), linesAfter = keyLines(added);
    // The texts include id and name, so a replaced id or a filled-in name gets past this test too.
    // A change too small to show in the written text is not reported.
    if (ar.unreadable.empty() && linesBefore == linesAfter) return;
    const auto before = keyTexts(linesBefore);
    const auto after = keyTexts(linesAfter);
    // Keys at their default may be left unwritten.
    const auto textOf = [](const std::map<std::string, std::string>& texts, const std::string& key) {
        const auto it = texts.find(key);
        return it == texts.end() ? std::string("the default") : it->second;
    };
    // Keys reported here are skipped in the next loop, which would otherwise report the same value
    // again as brought into range.
    std::set<std::string> unreadable;
    for (const Ar::Unread& u : ar.unreadable) {
        unreadable.insert(u.key);
        problems.push_back({lineOf(u.key), u.key + "=" + valueOf(u.key) + " is not a " +
                                               (u.list ? "list of numbers" : "number") + "; read as " +
                                               textOf(after, u.key)});
    }
    // Unknown keys are in this map as well. They appear in neither text, so both sides come out as
    // "the default" and nothing is reported for them.
    for (const auto& [key, line] : block.lines) {
        if (unreadable.count(key) || key == "id" || key == "name") continue;
        if (key == "type" && read.type != added.type) {
            problems.push_back(
                {line, "type=" + valueOf(key) + " is not a kind this version knows; read as " + typeName(added.type)});
        } else if (key == "stock" && added.stock.empty()) {
            problems.push_back({line, "stock=" + valueOf(key) + " is not this optic's stock part; read as custom"});
        } else if (textOf(before, key) != textOf(after, key)) {
            problems.push_back({line, key + "=" + valueOf(key) + " was brought into range: " + textOf(after, key)});
        }
    }
    if (block.keys.count("name") && block.keys.at("name").empty())
        problems.push_back({lineOf("name"), "the name is empty; named " + added.name});
    if (block.keys.count("id") && read.id != added.id) {
        const std::string given = "; the element gets id " + std::to_string(added.id);
        // These cases follow the conditions of keepId in addElement and must change with them. An
        // id of zero or below, or INT32_MAX on a named element, keeps this first wording.
        std::string why = "id=" + valueOf("id") + " is not a usable id";
        if (read.id > 0 && read.name.empty()) why = "id " + std::to_string(read.id) + " needs a name to stay";
        else if (read.id > 0 && read.id < std::numeric_limits<int32_t>::max())
            why = "id " + std::to_string(read.id) + " is taken by an earlier element";
        problems.push_back({lineOf("id"), why + given});
    }
}

// Builds the element of a finished block and adds it to the scene.
void addElement(Scene& scene, SceneIndex& index, Block&& block, ReadProblems* problems) {
    Ar ar;
    ar.writing = false;
    // The repair report needs the block after reading; plain reading can take it.
    if (problems) ar.in = block.keys;
    else ar.in = std::move(block.keys);
    Element e;
    ioElement(ar, e);
    // Taken before repairKind and Scene::add change the element, so that reportRepairs can compare
    // what was read with what was stored.
    const Element read = problems ? e : Element{};
    // Must come before Scene::add, which picks a missing name and the fields to clamp by kind; an
    // unknown kind would be named "Element 1" and miss the checks of its kind.
    repairKind(e);

    // An id of INT32_MAX is refused: the next id after it would not fit.
    const int32_t fileId = e.id;
    // Decided before Scene::add, which enters its own new id in the index. If that id happened to
    // equal fileId, a later test would take the file's id for a duplicate.
    const bool keepId =
        fileId > 0 && fileId < std::numeric_limits<int32_t>::max() && !index.hasId(fileId) && !e.name.empty();
    // Scene::add uses up an id even when the file's id then replaces it; this value lets nextId go
    // back.
    const int32_t nextBefore = scene.nextId;
    Element* added = scene.add(std::move(e), index);
    if (keepId) {
        // Remove first, then add: when both ids are equal, the other order would take the kept id
        // out of the index again.
        index.removeId(added->id);
        index.addId(fileId);
        added->id = fileId;
        // With nextId at 1 and id=5 in the file, add gives id 1, the element then gets 5, and
        // nextId becomes max(1, 6) = 6. A second block with id=5 finds it taken and gets 6. The
        // sum cannot overflow, as keepId rules out INT32_MAX.
        scene.nextId = std::max(nextBefore, fileId + 1);
    }
    if (problems) reportRepairs(block, ar, read, *added, *problems);
}

// A block cut short keeps its element when it names a kind and its position
// was read; one without a position would land at the origin, as if placed there.
void addUnfinished(Scene& scene, SceneIndex& index, Block&& block, ReadProblems* problems) {
    const auto type = block.keys.find("type");
    bool whole = false;
    // Without a type line parseInt is not called and whole stays false, so the block counts as
    // naming no kind.
    const int32_t kind = type == block.keys.end() ? -1 : parseInt(type->second.c_str(), &whole);
    // A kind out of bounds is refused here, before repairKind in addElement could turn it into a
    // beam block.
    const bool known = whole && kind >= int32_t(ElemType::Source) && kind <= int32_t(ElemType::WavePlate);
    // Messages about the whole block point to its [element] line, not to where the text broke off.
    const int line = block.startLine;
    const std::string head = "the element block has no [end]: ";
    if (!known) {
        if (problems) problems->push_back({line, head + "an incomplete element that names no kind; left out"});
        return;
    }
    if (!block.keys.count("x") || !block.keys.count("y")) {
        const auto name = block.keys.find("name");
        const std::string named =
            name == block.keys.end() || name->second.empty() ? "" : " \"" + shown(name->second) + "\"";
        if (problems)
            problems->push_back({line, head + typeName(ElemType(kind)) + named +
                                           " is incomplete and its position was not read; left out"});
        return;
    }
    addElement(scene, index, std::move(block), problems);
    if (problems) {
        // Scene::add appends, so the last element is the one just built. Its kind and name are
        // those after repair, so a block without a name line is reported under the name it was
        // given.
        const Element& kept = scene.elements.back();
        problems->push_back({line, head + typeName(kept.type) + " \"" + shown(kept.name) +
                                       "\" is incomplete; kept from the lines it has, where its position was read"});
    }
}

// Every key ioElement reads, so that others can be named as unknown.
std::set<std::string> knownKeys() {
    std::set<std::string> known;
    Ar ar;
    ar.writing = false;
    // A trial read of an empty archive collects the keys that ioElement asks for, so no second
    // list has to be maintained. A key looked up only under some condition could be missed here
    // and then reported as unknown.
    ar.asked = &known;
    Element e;
    ioElement(ar, e);
    return known;
}

}  // namespace

std::string serialize(const Scene& scene, bool exact) {
    // One archive writes the whole text, so the key lines land in place.
    Ar ar;
    ar.exact = exact;
    // An estimate to avoid regrowing the string; longer text still fits.
    ar.out.reserve(256 + scene.elements.size() * 1536);
    ar.out += std::string(kMagic) + " 1\n";
    ar.out += "board " + std::to_string(scene.boardWidth) + " " + std::to_string(scene.boardDepth) + "\n";
    // These lines must stay outside the blocks, since deserialize offers a line to
    // readHardwareLine only while no block is open.
    ar.out += hardwareLines(scene.hardware);
    for (const Element& element : scene.elements) {
        Element e = element;  // ioElement takes a mutable element for reading
        ar.out += "[element]\n";
        ioElement(ar, e);
        ar.out += "[end]\n";
    }
    return std::move(ar.out);
}

std::string describe(const ReadProblem& problem) {
    return "line " + std::to_string(problem.line) + ": " + problem.text;
}

// The result points into the given list and becomes invalid when that list changes or goes away.
const ReadProblem* cutOffProblem(const ReadProblems& problems) {
    for (const ReadProblem& p : problems)
        if (p.cutOff) return &p;
    return nullptr;
}

// Fails only on the first line; later trouble is repaired or skipped. On failure problems is left
// as it was, on success its old contents are replaced.
bool deserialize(const std::string& text, Scene& scene, std::string* error, ReadProblems* problems) {
    size_t pos = 0;
    int lineNo = 0;
    bool lineFed = true;  // false for a last line without its line feed
    auto nextLine = [&](std::string& line) {
        // At the end line and lineFed keep the state of the last line read, which lastLineCut
        // needs after the loop. Text ending in a line feed gives no extra empty line.
        if (pos >= text.size()) return false;
        size_t end = text.find('\n', pos);
        lineFed = end != std::string::npos;
        if (!lineFed) end = text.size();
        line.assign(text, pos, end - pos);
        pos = end + 1;
        ++lineNo;
        // Lets files with CR LF line ends read the same as those with LF.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
    };

    std::string line;
    if (!nextLine(line) || !(startsWith(line, kMagic) || startsWith(line, kOldMagic))) {
        if (error) *error = kNotALayout;
        return false;
    }

    ReadProblems found;
    // Null when no report is wanted, so it also serves as the switch for all the bookkeeping
    // below.
    ReadProblems* report = problems ? &found : nullptr;
    const std::set<std::string> known = problems ? knownKeys() : std::set<std::string>{};
    std::vector<std::string> unknownKeys;  // in the order first met
    int firstUnknownLine = 0;

    Scene loaded;
    // This size stays when the text has no board line.
    loaded.boardWidth = 24;
    loaded.boardDepth = 18;
    struct BoardNote {
        int line;
        std::string text;
        int32_t width, depth;  // as that line left them
    };
    std::vector<BoardNote> boardNotes;
    // One index serves the whole read, so checking an id or finding a free name does not rescan
    // the elements for each block.
    SceneIndex index(loaded.elements);
    bool inBlock = false;
    Block block;
    while (nextLine(line)) {
        // This test comes first so that a cut value is never stored. A complete "[end]" still
        // closes its block, as a file may lack the final line feed.
        if (inBlock && !lineFed && line != "[end]") {
            // A file cut inside a line: its value may be cut short too (x=12 of x=125.4).
            if (report) report->push_back({lineNo, "\"" + shown(line) + "\" is cut short; ignored"});
        } else if (startsWith(line, "board ")) {
            // Scanned like "board %d %d": a value that does not scan keeps the old one.
            const char* p = line.c_str() + 6;
            int32_t v = 0;
            bool both = false;
            if (scanInt(p, v)) {
                // "board 30 x" on a fresh scene sets the width to 30, leaves the depth at 18 and
                // leaves both false.
                loaded.boardWidth = v;
                if (scanInt(p, v)) {
                    loaded.boardDepth = v;
                    both = true;
                }
            }
            // Kept from before the clamp, to tell below whether it changed anything.
            const int32_t width = loaded.boardWidth, depth = loaded.boardDepth;
            loaded.boardWidth = std::clamp(loaded.boardWidth, kBoardMinInches, kBoardMaxInches);
            loaded.boardDepth = std::clamp(loaded.boardDepth, kBoardMinInches, kBoardMaxInches);
            if (!report) continue;
            // Said once the board's grid is known, as the grid's lines follow this one.
            if (!both)
                boardNotes.push_back({lineNo, shown(line) + " is not two whole numbers; the board is ",
                                      loaded.boardWidth, loaded.boardDepth});
            else if (width != loaded.boardWidth || depth != loaded.boardDepth)
                boardNotes.push_back(
                    {lineNo, shown(line) + " was brought into range: ", loaded.boardWidth, loaded.boardDepth});
        } else if (!inBlock && readHardwareLine(line, loaded.hardware)) {
            // read into the board's hardware
        } else if (line == "[element]") {
            // A new [element] before the [end] of the last one closes that block as unfinished
            // rather than mixing the keys of two elements.
            if (inBlock) addUnfinished(loaded, index, std::move(block), report);
            inBlock = true;
            block = Block{};
            block.startLine = lineNo;
        } else if (line == "[end]") {
            if (inBlock) addElement(loaded, index, std::move(block), report);
            else if (report) report->push_back({lineNo, "[end] without [element]; ignored"});
            inBlock = false;
            block = Block{};
        } else if (isBlankOrComment(line)) {
            // Nothing to lose.
        } else if (inBlock) {
            // The first '=' splits the line, so "name=a=b" gives the key name and the value a=b.
            const size_t eq = line.find('=');
            if (eq == std::string::npos) {
                if (report) report->push_back({lineNo, "\"" + shown(line) + "\" is not a key=value line; ignored"});
                continue;
            }
            std::string key = line.substr(0, eq);
            if (report) {
                if (!known.count(key)) {
                    // One message covers all unknown keys, placed at the first of them.
                    if (unknownKeys.empty()) firstUnknownLine = lineNo;
                    if (std::find(unknownKeys.begin(), unknownKeys.end(), key) == unknownKeys.end())
                        unknownKeys.push_back(key);
                } else if (block.lines.count(key)) {
                    report->push_back({lineNo, quotedKey(key) + " given again; the value on line " +
                                                   std::to_string(block.lines[key]) + " is replaced"});
                }
                block.lines[key] = lineNo;
            }
            // A repeated key replaces the earlier value. This comes last because it moves key
            // away.
            block.keys[std::move(key)] = line.substr(eq + 1);
        } else if (report) {
            report->push_back({lineNo, "\"" + shown(line) + "\" is outside any element block; ignored"});
        }
    }
    // Ending inside a block or in the line that opens one, the file looks cut
    // off: whatever followed is gone.
    const bool cut = inBlock || lastLineCut(line, lineFed);
    if (inBlock) addUnfinished(loaded, index, std::move(block), report);
    if (report && cut)
        report->push_back(
            {lineNo, "the file looks cut off at line " + std::to_string(lineNo) + ", so anything after it is missing",
             true});

    scene.boardWidth = loaded.boardWidth;
    scene.boardDepth = loaded.boardDepth;
    scene.elements = std::move(loaded.elements);
    // Goes along with the elements, so that new ids continue after those kept from the file.
    scene.nextId = loaded.nextId;
    if (problems) {
        // Holds just the hardware and a size, for boardSizeText to word each note. The hardware is
        // copied, as the caller's scene still takes it below.
        Scene board;
        board.hardware = loaded.hardware;
        for (const BoardNote& note : boardNotes) {
            board.boardWidth = note.width;
            board.boardDepth = note.depth;
            found.push_back({note.line, note.text + boardSizeText(board, " \u00d7 ")});
        }
        if (!unknownKeys.empty()) {
            // A damaged file can hold any number of them; the first few tell the story.
            constexpr size_t kListed = 12;
            std::string names;
            for (size_t i = 0; i < std::min(kListed, unknownKeys.size()); ++i)
                names += (i ? ", " : "") + shown(quotedKey(unknownKeys[i]));
            // With 15 unknown keys, 12 are listed and "and 3 more" follows.
            if (unknownKeys.size() > kListed) names += " and " + std::to_string(unknownKeys.size() - kListed) + " more";
            found.push_back({firstUnknownLine, "keys this version does not know were ignored: " + names});
        }
        // Repairs are added when a block ends, after problems from its later lines, and board and
        // key notes after the loop, so the list is out of order here. A stable sort keeps the
        // order of messages on the same line.
        std::stable_sort(found.begin(), found.end(),
                         [](const ReadProblem& a, const ReadProblem& b) { return a.line < b.line; });
        *problems = std::move(found);
    }
    scene.hardware = loaded.hardware;
    return true;
}

// Uses the default form of serialize, not the exact one, so doubles may come back rounded.
bool saveScene(const Scene& scene, const std::string& path) { return writeFileAtomically(path, serialize(scene)); }

bool loadScene(Scene& scene, const std::string& path, std::string* error, ReadProblems* problems) {
    // A path that opens but cannot be read (a folder) counts as not opened.
    std::string contents;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    bool readOk = file != nullptr;
    if (file) {
        char buf[65536];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, file)) > 0) contents.append(buf, n);
        // fread returns 0 both at the end and on an error; ferror tells them apart and must be
        // asked before the file is closed.
        readOk = !std::ferror(file);
        std::fclose(file);
    }
    if (!readOk) {
        if (error) *error = "Could not open " + path;
        return false;
    }
    // An empty file gets this far and is refused for its missing first line.
    return deserialize(contents, scene, error, problems);
}

}  // namespace lf
