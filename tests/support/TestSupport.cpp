/*
 * Scoped objects create a folder or change an environment variable in their constructors and undo
 * it in their destructors, so nested ones on the same variable must end in reverse order for the
 * oldest value to come back. The configuration home is a temporary folder, and the drive map is
 * written into the program's own folder below it. The free functions do the file, shell and
 * waiting work underneath.
 */
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testsupport {

TempDir::TempDir() : dir_(QDir::tempPath() + "/qv-test-XXXXXX") {
    if (!dir_.isValid())
        throw std::runtime_error("cannot create a temporary folder");
}
std::string TempDir::Path() const {
    return dir_.path().toStdString();
}
std::string TempDir::File(const std::string& name) const {
    return Path() + "/" + name;
}

ScopedConfigHome::ScopedConfigHome() {
    if (const char* v = std::getenv("XDG_CONFIG_HOME")) {
        // Kept apart from old_, since a variable set to an empty string must come back empty, not
        // unset.
        hadOld_ = true;
        old_ = v;
    }
    setenv("XDG_CONFIG_HOME", dir_.Path().c_str(), 1);
}
// Runs before dir_ is destroyed, so the variable has left the folder by the time it is removed.
ScopedConfigHome::~ScopedConfigHome() {
    if (hadOld_)
        setenv("XDG_CONFIG_HOME", old_.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}
std::string ScopedConfigHome::ProgramConfigFolder() const {
    std::string f = dir_.Path() + "/Orvane/Quaverly!";
    MakeDirs(f);
    return f;
}

void ScopedConfigHome::WriteDriveMap(const std::string& text) const {
    // ProgramConfigFolder creates the folder first, because opening a file for writing creates no
    // folders. A second call replaces the earlier map.
    WriteFile(ProgramConfigFolder() + "/drives.conf", text);
}

ScopedEnvVar::ScopedEnvVar(std::string name, const char* value) : name_(std::move(name)) {
    if (const char* old = std::getenv(name_.c_str())) {
        old_ = old;
        hadOld_ = true;
    }
    if (value)
        setenv(name_.c_str(), value, 1);
    else
        unsetenv(name_.c_str());
}

ScopedEnvVar::~ScopedEnvVar() {
    if (hadOld_)
        setenv(name_.c_str(), old_.c_str(), 1);
    else
        unsetenv(name_.c_str());
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        throw std::runtime_error("cannot write " + path);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
// A file that cannot be opened reads as an empty string, with no exception; FakePlayer::Playable
// relies on this for missing songs.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
void MakeDirs(const std::string& path) {
    QDir().mkpath(QString::fromStdString(path));
}

int Run(const std::string& command) {
    int rc = std::system(command.c_str());
    // system() returns a wait status, not the exit code: on Linux a command ending with 3 gives
    // 768, which is unpacked to 3 here. A shell killed by a signal gives -1.
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

bool WaitFor(const std::function<bool()>& cond, std::chrono::milliseconds timeout) {
    auto end = std::chrono::steady_clock::now() + timeout;
    while (!cond()) {
        // The clock is looked at only after the condition has failed, so even a zero timeout tests
        // it once, and one that comes true during the last sleep still counts.
        if (std::chrono::steady_clock::now() > end)
            return false;
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return true;
}

}  // namespace testsupport
