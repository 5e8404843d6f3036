#pragma once
// The grid of a sweep: which element fields vary and over which values, and
// how the grid is cut into shards that run on different machines.
#include <cstdint>
#include <string>
#include <vector>

#include "core/model/archive.h"
#include "core/model/scene.h"

namespace lf {

// One varied field and its values.
struct SweepAxis {
    int elementId = 0;
    std::string field;
    ValueKind kind = ValueKind::Double;
    std::string column;  // "<element name>.<field>"
    std::vector<double> values;
};

// The full grid: every combination of the axes' values. Point p takes its
// values in nested-loop order, the first axis the slowest.
struct SweepGrid {
    std::vector<SweepAxis> axes;
    uint64_t points() const;
    double value(uint64_t point, size_t axis) const;
};

// The largest grid, and the most points one run (or shard) takes on.
constexpr uint64_t kMaxGridPoints = 1000000000000ull;
constexpr uint64_t kMaxRunPoints = 10000000;

// Values from "start:stop:step" (both ends included, the step's sign going
// from start to stop) or from a single number. Decimal steps land on their
// decimal values, so 44:46:0.05 gives 41 values ending at exactly 46.
bool parseGridValues(const std::string& text, std::vector<double>& values, std::string* error = nullptr);

// "Name.field=start:stop:step": the element by name (or else by id), a
// numeric field, and its values.
bool parseSweepAxis(const Scene& scene, const std::string& text, SweepAxis& out, std::string* error = nullptr);

// Adds an axis, refusing a field varied twice or a grid past kMaxGridPoints.
bool addSweepAxis(SweepGrid& grid, SweepAxis axis, std::string* error = nullptr);

// Shard i of N runs points [i·P/N, (i+1)·P/N), so the shards in order are
// the whole grid. Written "i/N" with i from 0 to N - 1.
struct Shard {
    uint64_t index = 0;
    uint64_t count = 1;
};
bool parseShard(const std::string& text, Shard& out, std::string* error = nullptr);

struct PointRange {
    uint64_t first = 0, end = 0;
};
PointRange shardPoints(uint64_t points, const Shard& shard);

}  // namespace lf
