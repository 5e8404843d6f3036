#pragma once
#include <functional>
#include <string>

// The recovery copy of an unsaved bench, written now and then while the bench
// holds edits, so that a crash or a killed process loses little. It lives in
// the per-user state folder, never beside the user's own file.
class RecoveryFile {
public:
    using Clock = std::function<double()>;  // seconds, any fixed origin

    static constexpr double kInterval = 30;

    // $XDG_STATE_HOME/lumenfold/recovery.lfl, else ~/.local/state/lumenfold/...;
    // empty when neither variable is set.
    static std::string defaultPath();

    RecoveryFile();

    // An empty path turns recovery off (the default, so tests and tools never
    // touch the user's copy).
    void setPath(const std::string& path) { path_ = path; }
    const std::string& path() const { return path_; }
    void setClock(Clock clock) { clock_ = std::move(clock); }

    // Once per frame. While modified, writes text() when the last write is at
    // least kInterval old and the text changed; when no longer modified,
    // removes the copy this run wrote. Returns a message for the status
    // bar the first time writing fails, else an empty string.
    std::string update(bool modified, const std::function<std::string()>& text);

    // Removes the copy (after a save or a deliberate "Don't save").
    void discard();

    // A copy left by an earlier run; its modification time as local text.
    bool exists() const;
    std::string timeText() const;

private:
    std::string path_;
    Clock clock_;
    bool written_ = false;
    bool failed_ = false;
    bool attempted_ = false;
    double lastWrite_ = 0;
    std::string lastText_;
};
