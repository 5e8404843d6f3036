/*
 * Lends each workspace its working memory from the process-wide pool and hands it back on
 * destruction. A moved-from workspace hands back null, which keepWorkspace ignores.
 */
#include "core/trace/trace_workspace.h"

#include "core/trace/trace_pool.h"

namespace lf {

TraceWorkspace::TraceWorkspace() : impl_(takeWorkspace()) {}
TraceWorkspace::~TraceWorkspace() { keepWorkspace(std::move(impl_)); }
TraceWorkspace::TraceWorkspace(TraceWorkspace&&) noexcept = default;
TraceWorkspace& TraceWorkspace::operator=(TraceWorkspace&&) noexcept = default;

const BenchSurfaces& TraceWorkspace::bench() const { return impl_->bench; }

void TraceWorkspace::buildBench(const Scene& scene, const TraceSettings& settings) {
    impl_->bench.build(scene, settings);
}

}  // namespace lf
