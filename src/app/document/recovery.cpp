/*
 * Keeps a copy of unsaved work on disk by being polled: update checks the state, the clock and the
 * text in turn, and writes only when all three call for it. The flags written_, attempted_ and
 * failed_ carry what happened between calls, and discard resets the first two. With an empty path,
 * update and discard do nothing and exists reports no copy.
 */
#include "app/document/recovery.h"

#include <sys/stat.h>

#include <chrono>
#include <ctime>
#include <filesystem>

#include "app/shell/startup_paths.h"
#include "core/base/atomic_write.h"

namespace fs = std::filesystem;

namespace {

double steadySeconds() {
    using namespace std::chrono;
    // A steady clock never jumps when the system time is changed, so the interval keeps its
    // length.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

std::string RecoveryFile::defaultPath() {
    const std::string dir = stateFolder();
    return dir.empty() ? "" : (fs::path(dir) / "recovery.lfl").string();
}

RecoveryFile::RecoveryFile() : clock_(steadySeconds) {}

std::string RecoveryFile::update(bool modified, const std::function<std::string()>& text) {
    if (path_.empty()) return "";
    if (!modified) {
        // Only a copy written by this object is removed here. One left by an earlier run has to
        // survive while the bench is unmodified, or there would be nothing to offer.
        if (written_) discard();
        return "";
    }
    const double now = clock_();
    // After an attempt at 100 seconds the next comes at 130 or later. The first is not held back,
    // as attempted_ is still false.
    if (attempted_ && now - lastWrite_ < kInterval) return "";
    // A failed attempt also waits its turn, so an unwritable folder is not retried every frame.
    lastWrite_ = now;
    attempted_ = true;
    std::string current = text();
    if (written_ && current == lastText_) return "";

    std::error_code ec;
    fs::create_directories(fs::path(path_).parent_path(), ec);
    if (!lf::writeFileAtomically(path_, current)) {
        if (failed_) return "";
        failed_ = true;
        return "Could not write the recovery copy " + path_;
    }
    written_ = true;
    lastText_ = std::move(current);
    return "";
}

void RecoveryFile::discard() {
    if (path_.empty()) return;
    std::error_code ec;
    fs::remove(path_, ec);
    written_ = false;
    // Lets the next unsaved edit be copied at once instead of waiting out the interval.
    attempted_ = false;
    lastText_.clear();
}

bool RecoveryFile::exists() const {
    std::error_code ec;
    return !path_.empty() && fs::is_regular_file(path_, ec);
}

std::string RecoveryFile::timeText() const {
    struct stat st {};
    if (stat(path_.c_str(), &st) != 0) return "an earlier run";
    std::tm when{}, today{};
    const std::time_t now = std::time(nullptr);
    localtime_r(&st.st_mtime, &when);
    localtime_r(&now, &today);
    // The year is compared too, because tm_yday repeats every year.
    const bool sameDay = when.tm_year == today.tm_year && when.tm_yday == today.tm_yday;
    char buf[64];
    std::strftime(buf, sizeof buf, sameDay ? "%H:%M" : "%Y-%m-%d %H:%M", &when);
    return buf;
}
