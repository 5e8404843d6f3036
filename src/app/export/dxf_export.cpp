/*
 * Turns a bench drawing into DXF bytes in memory and then hands them to the file writer. renderDxf
 * builds a dime model, declaring the layers first because lines, circles and texts all point at
 * them, and writes it to a memory stream. exportDxf touches the file only after that has
 * succeeded.
 */
#include "app/export/dxf_export.h"

#include <dime/Model.h>
#include <dime/Output.h>
#include <dime/entities/Circle.h>
#include <dime/entities/Line.h>
#include <dime/entities/Text.h>
#include <dime/sections/EntitiesSection.h>
#include <dime/sections/TablesSection.h>
#include <dime/tables/LayerTable.h>
#include <dime/tables/Table.h>

#include <cstdio>
#include <cstdlib>

#include "core/base/file_output.h"

namespace {

dimeVec3f point(lf::Vec2 p) { return dimeVec3f(p.x, p.y, 0); }

// Text past ASCII as the drawing's own \U+XXXX escapes: the format's text is
// in a single-byte code page.
std::string dxfText(const std::string& utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out += char(c);
            ++i;
            continue;
        }
        // The lead byte tells how many bytes follow. For C3 A9 extra is 1, the mask 0x3F >> 1
        // keeps 3 from C3, and the loop makes (3 << 6) | 0x29 = 0xE9, written as \U+00E9. A stray
        // byte from 80 to BF has extra 0 and becomes FFFD.
        const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        unsigned code = extra == 0 ? 0xFFFD : c & (0x3F >> extra);
        size_t k = 1;
        for (; k <= size_t(extra) && i + k < utf8.size(); ++k) {
            const unsigned char next = static_cast<unsigned char>(utf8[i + k]);
            // Stops on the offending byte without consuming it, so it is read again as the start
            // of a character. E2 82 followed by A gives one FFFD and then A.
            if ((next & 0xC0) != 0x80) break;
            code = (code << 6) | (next & 0x3F);
        }
        if (k != size_t(extra) + 1) code = 0xFFFD;  // a broken sequence
        char buf[16];
        std::snprintf(buf, sizeof buf, "\\U+%04X", code);
        out += buf;
        i += k;
    }
    return out;
}

}  // namespace

bool isDxfPath(const std::string& path) {
    // Also keeps size() - 4 below from wrapping round on a shorter name.
    if (path.size() < 4) return false;
    const std::string ext = path.substr(path.size() - 4);
    return ext == ".dxf" || ext == ".DXF" || ext == ".Dxf";
}

bool renderDxf(const lf::BenchDrawing& drawing, std::string& bytes, std::string* error) {
    dimeModel model;
    // The model owns the sections, and they own their tables and entities.
    auto* tables = new dimeTablesSection;
    model.insertSection(tables);
    model.insertSection(new dimeEntitiesSection);
    auto* layerTable = new dimeTable(nullptr);
    layerTable->setTableName("LAYER");
    const dimeLayer* layers[lf::kDrawingLayers];
    // Slot i belongs to the layer with enum value i, which is how the entities below look theirs
    // up.
    for (int i = 0; i < lf::kDrawingLayers; ++i) {
        const lf::DrawingLayerInfo& info = lf::layerInfo(lf::DrawingLayer(i));
        auto* entry = new dimeLayerTable;
        entry->setLayerName(info.name, nullptr);
        entry->setColorNumber(int16(info.colour));
        // Registered before the lookup by name below, so that getLayer finds the layer just
        // declared.
        entry->registerLayer(&model);
        layerTable->insertTableEntry(entry);
        layers[i] = model.getLayer(info.name);
    }
    tables->insertTable(layerTable);
    for (const lf::DrawingLine& l : drawing.lines) {
        auto* line = new dimeLine;
        line->setCoords(0, point(l.a));
        line->setCoords(1, point(l.b));
        line->setLayer(layers[int(l.layer)]);
        model.addEntity(line);
    }
    for (const lf::DrawingCircle& c : drawing.circles) {
        auto* circle = new dimeCircle;
        circle->setCenter(point(c.centre));
        circle->setRadius(c.radius);
        circle->setLayer(layers[int(c.layer)]);
        model.addEntity(circle);
    }
    for (const lf::DrawingText& t : drawing.texts) {
        auto* text = new dimeText;
        text->setOrigin(point(t.at));
        text->setHeight(t.height);
        text->setTextString(dxfText(t.text).c_str());
        text->setLayer(layers[int(t.layer)]);
        model.addEntity(text);
    }

    // The library writes to a stream: an in-memory one keeps the file write atomic.
    char* buffer = nullptr;
    size_t size = 0;
    std::FILE* stream = open_memstream(&buffer, &size);
    if (!stream) {
        if (error) *error = "could not make the drawing in memory";
        return false;
    }
    bool ok = false;
    {
        // The inner block ends the output object's life while the stream it was given is still
        // open.
        dimeOutput out;
        ok = out.setFileHandle(stream) && model.write(&out);
    }
    // A memory stream settles buffer and size when it is flushed or closed, so this comes before
    // they are read. The buffer outlives the stream and has to be freed here, whether or not
    // writing worked.
    std::fclose(stream);
    if (ok) bytes.assign(buffer, size);
    std::free(buffer);
    if (!ok && error) *error = "could not write the drawing";
    return ok;
}

bool exportDxf(const std::string& path, const lf::BenchDrawing& drawing, std::string* error) {
    std::string bytes;
    // The && stops at a failed render, so an existing file at the path is not touched and error
    // keeps the reason from renderDxf.
    return renderDxf(drawing, bytes, error) && lf::writeOutputFile(path, bytes, error);
}
