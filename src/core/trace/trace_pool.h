#pragma once
// Memory kept from finished traces for the next ones, so that a new workspace
// or result does not fault its buffers in anew: idle workspaces, and the lists
// of results that are gone. Any thread may take and give; what is kept is
// bounded in count and in bytes.
#include <cstddef>
#include <memory>
#include <vector>

#include "core/trace/trace.h"

namespace lf {

// An idle workspace's memory, or a new one.
std::unique_ptr<TraceWorkspace::Impl> takeWorkspace();
// Keeps a workspace's memory for the next one, unless enough are kept or it is huge.
void keepWorkspace(std::unique_ptr<TraceWorkspace::Impl> workspace);

// Room for `need` entries, keeping the entries there are: in a kept list's
// memory when one is large enough, else in new memory for `need` segments or,
// for hits, at least twice the list's capacity.
void reserveSegments(std::vector<Segment>& list, size_t need);
void reserveHitList(std::vector<DetHit>& list, size_t need);

// Keeps the memory of a result's lists for later traces.
void keepLists(TraceResult& result);
// The bytes of result lists kept.
size_t keptListBytes();

}  // namespace lf
