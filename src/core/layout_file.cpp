/*
 * Turns a scene into line-based text and back, and moves that text to and from disk. Saving runs
 * from saveScene through serialize to ioElement, which puts one key=value line per field between
 * [element] and [end]. Loading gathers the lines of a block into a map, and addElement hands that
 * map to the same ioElement, so a field is listed once for both directions. Elements build up in a
 * local scene together with an index of its ids, and the caller's scene is assigned only after the
 * text has been read to its end.
 */
#include "core/layout_file.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "core/archive.h"
#include "core/atomic_write.h"
#include "core/field_ranges.h"

namespace lf {

namespace {

// Written with " 1" after it, but reading compares just the word as a prefix, so whatever follows
// it on the first line is accepted. Files that begin with the second word load the same way.
constexpr const char* kMagic = "LUMENFOLD";
constexpr const char* kOldMagic = "RAYGARDEN";
constexpr const char* kNotALayout = "Not a Lumenfold layout file.";

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

// Writing emits the lines in call order, while reading looks each one up by key, so their order in
// a block does not matter. A key missing from the block leaves the field at the value the Element
// already had. The key strings are the file format: after renaming one, files already written lose
// that value on reading.
void ioElement(Ar& ar, Element& e) {
    ar.io("id", e.id);
    ar.io("type", e.type);
    // The format has one line per key and no escapes, so a line break inside a name would cut it
    // short and leave the rest as a stray line.
    if (ar.writing) {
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
        // Asking for the key tells a missing line from an empty one: without the line the element
        // keeps its bands, with an empty one it ends up with none. The values 400 500 600 give the
        // single band 400 to 500.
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
}

// The test relies on Source and WavePlate bounding the enumeration; a kind added beyond either
// needs the bound moved, or reading turns it into a beam block.
void repairKind(Element& e) {
    if (e.type < ElemType::Source || e.type > ElemType::WavePlate) e.type = ElemType::BeamBlock;
}

namespace {

// Builds the element of a finished block and adds it to the scene.
void addElement(Scene& scene, SceneIndex& index, std::map<std::string, std::string>&& keys) {
    Ar ar;
    ar.writing = false;
    ar.in = std::move(keys);
    Element e;
    ioElement(ar, e);
    repairKind(e);

    // An id of INT32_MAX is refused: the next id after it would not fit.
    const int32_t fileId = e.id;
    // The id from the file survives only if it is positive, not yet taken in this scene and comes
    // with a name. Otherwise the element stays with the id it has after scene.add, so the second
    // of two blocks with id 4 does not keep the 4.
    const bool keepId = fileId > 0 && fileId < std::numeric_limits<int32_t>::max() &&
                        !index.hasId(fileId) && !e.name.empty();
    const int32_t nextBefore = scene.nextId;
    Element* added = scene.add(std::move(e), index);
    if (keepId) {
        // The index has to follow the change of id, since hasId decides from it whether a later
        // block may keep its own.
        index.removeId(added->id);
        index.addId(fileId);
        added->id = fileId;
        // Starts from the counter as it was before the add, and stays above the ids kept so far:
        // with 5 before, file id 9 gives 10 and file id 3 leaves 5.
        scene.nextId = std::max(nextBefore, fileId + 1);
    }
}

}  // namespace

std::string serialize(const Scene& scene, bool exact) {
    // One archive writes the whole text, so the key lines land in place.
    Ar ar;
    ar.exact = exact;
    ar.out.reserve(256 + scene.elements.size() * 1536);
    ar.out += std::string(kMagic) + " 1\n";
    ar.out += "board " + std::to_string(scene.boardWidth) + " " + std::to_string(scene.boardDepth) + "\n";
    for (const Element& element : scene.elements) {
        Element e = element;  // ioElement takes a mutable element for reading
        ar.out += "[element]\n";
        ioElement(ar, e);
        ar.out += "[end]\n";
    }
    // A member of a local object is not moved implicitly on return, so without std::move the whole
    // text would be copied.
    return std::move(ar.out);
}

bool deserialize(const std::string& text, Scene& scene, std::string* error) {
    size_t pos = 0;
    auto nextLine = [&](std::string& line) {
        if (pos >= text.size()) return false;
        size_t end = text.find('\n', pos);
        // A last line without a line break still counts; pos then lands past the end and the next
        // call returns false.
        if (end == std::string::npos) end = text.size();
        line.assign(text, pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
    };

    std::string line;
    if (!nextLine(line) || !(startsWith(line, kMagic) || startsWith(line, kOldMagic))) {
        if (error) *error = kNotALayout;
        return false;
    }

    Scene loaded;
    loaded.boardWidth = 24;
    loaded.boardDepth = 18;
    SceneIndex index(loaded.elements);
    bool inBlock = false;
    std::map<std::string, std::string> keys;
    while (nextLine(line)) {
        if (startsWith(line, "board ")) {
            // Scanned like "board %d %d": a value that does not scan keeps the old one.
            const char* p = line.c_str() + 6;
            int32_t v = 0;
            // The numbers are read in turn, so "board 30" sets the width and keeps the depth, and
            // a width that does not scan leaves both.
            if (scanInt(p, v)) {
                loaded.boardWidth = v;
                if (scanInt(p, v)) loaded.boardDepth = v;
            }
            loaded.boardWidth = std::clamp(loaded.boardWidth, kBoardMinInches, kBoardMaxInches);
            loaded.boardDepth = std::clamp(loaded.boardDepth, kBoardMinInches, kBoardMaxInches);
        } else if (line == "[element]") {
            inBlock = true;
            keys.clear();
        } else if (line == "[end]") {
            // Elements are added here alone, so a block cut off before its [end] is dropped. The
            // clear below also brings the moved-from map back to a known state.
            if (inBlock) addElement(loaded, index, std::move(keys));
            inBlock = false;
            keys.clear();
        } else if (inBlock) {
            // Splits at the first '=', so a name may contain more of them. Of a repeated key the
            // last value wins, and a line without '=' is skipped.
            const size_t eq = line.find('=');
            if (eq != std::string::npos) keys[line.substr(0, eq)] = line.substr(eq + 1);
        }
    }

    scene.boardWidth = loaded.boardWidth;
    scene.boardDepth = loaded.boardDepth;
    scene.elements = std::move(loaded.elements);
    scene.nextId = loaded.nextId;
    return true;
}

bool saveScene(const Scene& scene, const std::string& path) {
    return writeFileAtomically(path, serialize(scene));
}

bool loadScene(Scene& scene, const std::string& path, std::string* error) {
    // A path that opens but cannot be read (a folder) counts as not opened.
    std::string contents;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    bool readOk = file != nullptr;
    if (file) {
        char buf[65536];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, file)) > 0) contents.append(buf, n);
        // The loop ends alike at the end of the file and on an error; ferror tells them apart and
        // must be asked before fclose. After an error the part already read is not parsed.
        readOk = !std::ferror(file);
        std::fclose(file);
    }
    if (!readOk) {
        if (error) *error = "Could not open " + path;
        return false;
    }
    return deserialize(contents, scene, error);
}

}  // namespace lf
