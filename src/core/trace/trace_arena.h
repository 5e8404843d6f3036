#pragma once
// The oneTBB arena every parallel trace runs in, one for the whole process,
// so that worker threads start once however many traces and sweeps come and go.
#include <tbb/task_arena.h>

namespace lf {

tbb::task_arena& sharedTraceArena();

}  // namespace lf
