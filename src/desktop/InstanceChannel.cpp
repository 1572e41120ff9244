#include "desktop/InstanceChannel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace desktop {
namespace {

using Clock = std::chrono::steady_clock;

// A folder only this user can enter: owned by the user, no access for the
// group or others. followLinks is off for the folder under /tmp, where
// anyone could have put a link in its place.
bool PrivateFolder(const std::string& path, bool followLinks, std::string* problem) {
    struct stat st {};
    const int rc = followLinks ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st);
    if (rc != 0) {
        *problem = path + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        *problem = path + " is not a folder";
        return false;
    }
    if (st.st_uid != ::getuid()) {
        *problem = path + " belongs to another user";
        return false;
    }
    if ((st.st_mode & 077) != 0) {
        *problem = path + " is open to other users";
        return false;
    }
    return true;
}

int MillisecondsLeft(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

enum class SendResult { NotListening, Delivered, NoAnswer };

SendResult SendOnce(const std::string& socketPath, const std::string& bytes,
                    std::chrono::milliseconds timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socketPath.size() >= sizeof address.sun_path)
        return SendResult::NotListening;
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return SendResult::NotListening;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    // A local connect completes at once or fails at once (nobody there,
    // or a full backlog, which counts as not yet listening).
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return SendResult::NotListening;
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);

    // The running copy carries a message out only after it has answered
    // it, so a connection closed before the answer (a copy that stopped
    // listening to end) took nothing and may be tried again; silence past
    // the deadline may not, as the message might yet be carried out.
    size_t sent = 0;
    while (sent < bytes.size()) {
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, MillisecondsLeft(deadline)) <= 0)
            return SendResult::NoAnswer;
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return SendResult::NotListening;
        if (n > 0)
            sent += static_cast<size_t>(n);
    }
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, MillisecondsLeft(deadline)) <= 0)
            return SendResult::NoAnswer;
        char answer = 0;
        const ssize_t n = ::recv(fd, &answer, 1, 0);
        if (n == 1)
            return answer == kAcknowledge ? SendResult::Delivered : SendResult::NoAnswer;
        if (n == 0 || (errno != EAGAIN && errno != EINTR))
            return SendResult::NotListening;
    }
}

// The peer's user, from the kernel; -1 when it cannot be told.
long PeerUser(qintptr descriptor) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) !=
        0)
        return -1;
    return static_cast<long>(credentials.uid);
}

}  // namespace

std::string RuntimeFolder(std::string* problem) {
    std::string why;
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    if (xdg && xdg[0] == '/' && PrivateFolder(xdg, true, &why))
        return xdg;
    const std::string fallback = "/tmp/quaverly-" + std::to_string(::getuid());
    if (::mkdir(fallback.c_str(), 0700) != 0 && errno != EEXIST) {
        if (problem)
            *problem = fallback + ": " + std::strerror(errno);
        return {};
    }
    if (!PrivateFolder(fallback, false, &why)) {
        if (problem)
            *problem = why;
        return {};
    }
    return fallback;
}

std::string SessionKey() {
    std::string display;
    if (const char* x = std::getenv("DISPLAY"); x && *x) {
        display = x;
        // ":0" and ":0.0" are the same session: the screen does not count.
        const size_t colon = display.rfind(':');
        const size_t dot = display.find('.', colon == std::string::npos ? 0 : colon);
        if (colon != std::string::npos && dot != std::string::npos)
            display.erase(dot);
    } else if (const char* w = std::getenv("WAYLAND_DISPLAY"); w && *w) {
        display = std::string("wayland-") + w;
    } else {
        return "none";
    }
    for (char& c : display)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-')
            c = '_';
    return display;
}

InstanceChannel::InstanceChannel(std::string folder) {
    if (folder.empty())
        return;
    const std::string base = folder + "/quaverly-" + SessionKey();
    socketPath_ = base + ".socket";
    lockPath_ = base + ".lock";
}

InstanceChannel::~InstanceChannel() {
    Close();
    if (lockFd_ >= 0)
        ::close(lockFd_);
}

bool InstanceChannel::TryLock() {
    if (lockFd_ < 0)
        return false;
    return ::flock(lockFd_, LOCK_EX | LOCK_NB) == 0;
}

InstanceChannel::Outcome InstanceChannel::BecomeFirstOrHandOver(const HandOverMessage& message,
                                                                std::chrono::milliseconds timeout) {
    if (lockPath_.empty())
        return Outcome::Unavailable;
    if (lockFd_ < 0) {
        // Close-on-exec: a browser started for a web link must not inherit
        // the lock and keep the session taken after the jukebox has gone.
        lockFd_ = ::open(lockPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (lockFd_ < 0)
            return Outcome::Unavailable;
    }
    // Nearly always one hand-over; a list too long for one goes in several,
    // one after the other, each on a connection of its own.
    const std::vector<HandOverMessage> handOvers = SplitHandOver(message);
    size_t next = 0;
    std::string bytes = EncodeHandOver(handOvers[next]);
    const Clock::time_point deadline = Clock::now() + timeout;
    for (;;) {
        // Once the lock is ours the running copy has ended, taking with it
        // whatever it was handed: this start then queues all of its list.
        if (TryLock())
            return Outcome::First;
        const auto left = std::chrono::milliseconds(MillisecondsLeft(deadline));
        switch (SendOnce(socketPath_, bytes, left)) {
            case SendResult::Delivered:
                if (++next == handOvers.size())
                    return Outcome::HandedOver;
                bytes = EncodeHandOver(handOvers[next]);
                continue;
            case SendResult::NoAnswer:
                return Outcome::NoAnswer;
            case SendResult::NotListening:
                break;
        }
        // The running copy is starting and not listening yet, or ending and
        // listening no more: it will listen, or let the lock go, soon.
        if (Clock::now() >= deadline)
            return Outcome::NoAnswer;
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
}

bool InstanceChannel::Send(const std::string& socketPath, const HandOverMessage& message,
                           std::chrono::milliseconds timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    for (const HandOverMessage& handOver : SplitHandOver(message)) {
        const auto left = std::chrono::milliseconds(MillisecondsLeft(deadline));
        if (SendOnce(socketPath, EncodeHandOver(handOver), left) != SendResult::Delivered)
            return false;
    }
    return true;
}

bool InstanceChannel::Listen(std::function<void(const HandOverMessage&)> onMessage) {
    if (socketPath_.empty() || !TryLock())
        return false;
    onMessage_ = std::move(onMessage);
    // Holding the lock, any socket at the path was left by a copy that died.
    QLocalServer::removeServer(QString::fromStdString(socketPath_));
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &InstanceChannel::Accept);
    if (!server_->listen(QString::fromStdString(socketPath_))) {
        delete server_;
        server_ = nullptr;
        return false;
    }
    return true;
}

void InstanceChannel::Close() {
    if (!server_)
        return;
    server_->close();
    delete server_;
    server_ = nullptr;
}

void InstanceChannel::Accept() {
    while (server_ && server_->hasPendingConnections()) {
        QLocalSocket* peer = server_->nextPendingConnection();
        if (!peer)
            break;
        peer->setParent(this);
        // The folder is the user's own, so only the user can connect; the
        // kernel's word on the peer is checked all the same.
        if (peers_ >= kMaxPeers ||
            PeerUser(peer->socketDescriptor()) != static_cast<long>(::getuid())) {
            peer->abort();
            peer->deleteLater();
            continue;
        }
        ++peers_;
        auto reader = std::make_shared<HandOverReader>();
        auto done = std::make_shared<bool>(false);
        auto finish = [this, peer, done] {
            if (*done)
                return;
            *done = true;
            --peers_;
            peer->deleteLater();
        };
        auto drop = [peer, finish] {
            peer->abort();
            finish();
        };
        connect(peer, &QLocalSocket::disconnected, this, finish);
        // Each part must follow the one before within kPeerTimeout, and the
        // whole hand-over come within kHandOverTime.
        auto partTimer = new QTimer(peer);
        partTimer->setSingleShot(true);
        connect(partTimer, &QTimer::timeout, peer, drop);
        partTimer->start(kPeerTimeout);
        QTimer::singleShot(kHandOverTime, peer, drop);
        connect(peer, &QLocalSocket::readyRead, this,
                [this, peer, reader, done, finish, drop, partTimer] {
                    if (*done)
                        return;
                    // Read in pieces: the reader holds one unfinished part at most
                    // and turns a stranger away at its first wrong byte.
                    DecodeResult state = DecodeResult::Incomplete;
                    while (state == DecodeResult::Incomplete && peer->bytesAvailable() > 0) {
                        const size_t partsBefore = reader->Parts();
                        const QByteArray chunk = peer->read(64 * 1024);
                        state = reader->Add(std::string_view(chunk.constData(), chunk.size()));
                        if (reader->Parts() != partsBefore)
                            partTimer->start(kPeerTimeout);
                    }
                    if (state == DecodeResult::Incomplete)
                        return;
                    if (state == DecodeResult::Invalid || peer->bytesAvailable() > 0) {
                        drop();
                        return;
                    }
                    const HandOverMessage message = std::move(reader->Message());
                    peer->write(&kAcknowledge, 1);
                    peer->flush();
                    peer->disconnectFromServer();
                    finish();
                    if (onMessage_)
                        onMessage_(message);
                });
    }
}

}  // namespace desktop
