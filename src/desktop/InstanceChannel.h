#pragma once
// One running jukebox per user session. The first copy takes a lock file
// and listens on a local socket beside it; a later start finds the lock
// taken, hands its paths and working folder to the first copy over the
// socket and ends.
//
// Both live in the user's runtime folder ($XDG_RUNTIME_DIR, or a private
// folder of the user's own under /tmp when that is unset or unsafe), named
// after the display, so other users and other sessions never meet. The lock
// is an flock(2) lock: the kernel lets it go when its holder dies, however
// it dies, so the socket of a killed copy is known to be stale and is
// replaced by the next first copy.
//
// Threads: the user-interface thread only. The server reads each peer with
// a bound on size and time, checks every field, and drops a peer that sends
// too much, too little, too slowly or anything malformed. A peer's whole
// hand-over reaches onMessage once, however many parts it came in.

#include <QObject>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "desktop/HandOverMessage.h"

class QLocalServer;
class QLocalSocket;

namespace desktop {

// The user's runtime folder: $XDG_RUNTIME_DIR when it is an absolute folder
// owned by this user and closed to everyone else, else /tmp/quaverly-<uid>,
// created 0700 and checked the same way. Empty, with the reason in problem,
// when neither is safe.
std::string RuntimeFolder(std::string* problem = nullptr);

// The session's part of the names: the X or Wayland display, with every
// character outside [A-Za-z0-9._-] replaced, or "none".
std::string SessionKey();

class InstanceChannel : public QObject {
    Q_OBJECT
public:
    // Uses folder for the lock and the socket; an empty folder gives a
    // channel that is never available.
    explicit InstanceChannel(std::string folder = RuntimeFolder());
    ~InstanceChannel() override;

    const std::string& SocketPath() const { return socketPath_; }
    const std::string& LockPath() const { return lockPath_; }

    enum class Outcome {
        First,        // this process holds the lock: Listen() next
        HandedOver,   // the running copy took the message
        NoAnswer,     // a running copy holds the lock but took nothing in time
        Unavailable,  // no safe folder or no lock file: run on its own
    };
    // Tries to become the session's running copy; when another holds the
    // lock, hands it message instead, retrying until timeout (the running
    // copy may be starting or just ending). A list too long for one
    // hand-over (SplitHandOver) goes in several, in order; the running copy
    // then takes each as it would a start of its own, and NoAnswer can
    // come after the first of them were taken.
    Outcome BecomeFirstOrHandOver(const HandOverMessage& message,
                                  std::chrono::milliseconds timeout);

    // The first copy starts taking messages (requires a Qt application
    // object). Any socket left at the path is stale and is replaced.
    bool Listen(std::function<void(const HandOverMessage&)> onMessage);
    // Stops taking messages; the lock is kept until the process ends, so a
    // start during the shutdown waits for it and then becomes the first.
    void Close();

    // Sends message to the socket at path, in as many hand-overs as it
    // needs, and waits for each acknowledgement; false when nobody listens
    // there or an answer did not come.
    static bool Send(const std::string& socketPath, const HandOverMessage& message,
                     std::chrono::milliseconds timeout);

    // A peer is dropped when the next part of its hand-over (the first
    // from the connection on) has not come in this time, or when the whole
    // hand-over has not come in kHandOverTime.
    static constexpr std::chrono::milliseconds kPeerTimeout{3000};
    static constexpr std::chrono::milliseconds kHandOverTime{30000};
    // More peers than this at once are turned away.
    static constexpr int kMaxPeers = 16;

private:
    bool TryLock();
    void Accept();

    std::string socketPath_;
    std::string lockPath_;
    int lockFd_ = -1;
    QLocalServer* server_ = nullptr;
    std::function<void(const HandOverMessage&)> onMessage_;
    int peers_ = 0;
};

}  // namespace desktop
