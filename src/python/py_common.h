#pragma once
// What every binding of the module shares: the bench's lock, errors as
// Python's exceptions, and elements found by name or id.
#include <pybind11/pybind11.h>

#include <mutex>
#include <string>

#include "core/model/scene.h"
#include "python/bench_object.h"

namespace py = pybind11;

// The bench's lock, taken without the interpreter lock so that a trace
// running in another thread can finish meanwhile.
class Hold {
public:
    explicit Hold(BenchObject& b) : lock_(b.busy, std::defer_lock) {
        py::gil_scoped_release released;
        lock_.lock();
    }

private:
    std::unique_lock<std::mutex> lock_;
};

[[noreturn]] void valueError(const std::string& why);
[[noreturn]] void keyError(const std::string& why);
std::string reprOf(const py::handle& v);

// The element by name, or by id (a number or its text); KeyError when none.
lf::Element& elementOf(lf::Scene& scene, const py::handle& ref);

// Writes a file safely; ValueError with the reason when it cannot.
void writeFile(const std::string& path, const std::string& data);
