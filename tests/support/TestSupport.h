#pragma once
// Helpers shared by the test executables: temporary folders, a fresh
// configuration home (and so a fresh registry database), small files, and
// waiting for a condition with a timeout.

#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <string>

namespace testsupport {

// A temporary folder that is removed with the object.
class TempDir {
public:
    TempDir();
    std::string Path() const;                         // host path, no trailing slash
    std::string File(const std::string& name) const;  // Path() + "/" + name
private:
    QTemporaryDir dir_;
};

// Points XDG_CONFIG_HOME at a new empty folder for the life of the object, so
// that the registry database and drives.conf start empty; restores the old
// value afterwards.
class ScopedConfigHome {
public:
    ScopedConfigHome();
    ~ScopedConfigHome();
    std::string Path() const { return dir_.Path(); }
    // $XDG_CONFIG_HOME/Orvane/Quaverly!, created.
    std::string ProgramConfigFolder() const;
    // Writes drives.conf; call platform::drives::ReloadDriveMap() afterwards.
    void WriteDriveMap(const std::string& text) const;

private:
    TempDir dir_;
    std::string old_;
    bool hadOld_ = false;
};

// Sets (or, with nullptr, clears) one environment variable for the life of
// the object; restores what it was afterwards.
class ScopedEnvVar {
public:
    ScopedEnvVar(std::string name, const char* value);
    ~ScopedEnvVar();
    ScopedEnvVar(const ScopedEnvVar&) = delete;
    ScopedEnvVar& operator=(const ScopedEnvVar&) = delete;

private:
    std::string name_;
    std::string old_;
    bool hadOld_ = false;
};

void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
void MakeDirs(const std::string& path);

// Runs a shell command, returns its exit status.
int Run(const std::string& command);

// Polls cond (processing Qt events) until it holds or the timeout passes.
bool WaitFor(const std::function<bool()>& cond,
             std::chrono::milliseconds timeout = std::chrono::seconds(10));

}  // namespace testsupport
