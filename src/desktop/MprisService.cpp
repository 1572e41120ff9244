/*
 * Translates between the jukebox core and the session bus in both directions. Bus calls reach the
 * two adaptors, which pass them to the core, at once or through Later when the answer should go
 * out first. In the other direction, the core's Changed signal leads through OnChanged to
 * Announce, which compares the core's state with the last announced snapshot and sends the
 * differences. Property reads bypass that snapshot and ask the core directly. Start must succeed
 * before changes are announced, since it connects the signal and fills the snapshot.
 */
#include "desktop/MprisService.h"

#include <unistd.h>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFile>
#include <QTimer>
#include <QUrl>

namespace desktop {
namespace {

// A D-Bus path element takes only ASCII letters, digits and underscores, so a trackId appended
// here must keep to those; nothing below escapes it.
constexpr const char* kTrackPathPrefix = "/org/mpris/MediaPlayer2/quaverly/track/";
constexpr const char* kRootInterface = "org.mpris.MediaPlayer2";
constexpr const char* kPlayerInterface = "org.mpris.MediaPlayer2.Player";

QString FromBytes(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Whether two snapshots would give the same Metadata.
bool SameSong(const core::NowPlaying& a, const core::NowPlaying& b) {
    // Two idle snapshots match whatever their other fields hold, because MetadataOf returns an
    // empty map for both.
    if (!a.active && !b.active)
        return true;
    return a.active == b.active && a.trackId == b.trackId && a.hostPath == b.hostPath &&
           a.displayName == b.displayName && a.title == b.title && a.artist == b.artist &&
           a.album == b.album && a.lengthUs == b.lengthUs;
}

QString LoopStatusOf(const core::NowPlaying& now) {
    return now.repeat ? QStringLiteral("Playlist") : QStringLiteral("None");
}

QString StatusOf(const core::NowPlaying& now) {
    // Tested before paused, so a paused flag has no effect while nothing is active.
    if (!now.active)
        return QStringLiteral("Stopped");
    return now.paused ? QStringLiteral("Paused") : QStringLiteral("Playing");
}

QVariantMap MetadataOf(const core::NowPlaying& now) {
    QVariantMap map;
    if (!now.active)
        return map;
    // The object path type makes this value travel as a D-Bus path instead of a plain string.
    map.insert("mpris:trackid",
               QVariant::fromValue(QDBusObjectPath(kTrackPathPrefix + FromBytes(now.trackId))));
    map.insert("xesam:url",
               QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(now.hostPath)))
                   .toString(QUrl::FullyEncoded));
    map.insert("xesam:title", FromBytes(now.title.empty() ? now.displayName : now.title));
    if (!now.artist.empty())
        map.insert("xesam:artist", QStringList{FromBytes(now.artist)});
    if (!now.album.empty())
        map.insert("xesam:album", FromBytes(now.album));
    // A negative length counts as unknown and is left out; zero is still sent. The cast gives
    // QtDBus an integer type it can marshal.
    if (now.lengthUs >= 0)
        map.insert("mpris:length", QVariant::fromValue(qlonglong(now.lengthUs)));
    return map;
}

}  // namespace

MprisService::MprisService(core::Commands& jukebox, QObject* parent)
    : QObject(parent), jukebox_(jukebox) {
    // Both adaptors must exist before Start exports the object, and as children they are deleted
    // with the service.
    new MprisRootAdaptor(this);
    player_ = new MprisPlayerAdaptor(this);
}

MprisService::~MprisService() {
    if (!registered_)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterService(serviceName_);
    bus.unregisterObject(kObjectPath);
}

bool MprisService::Start() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    // The object is registered ahead of the name, so a client that sees the name appear can
    // already call it.
    if (!bus.registerObject(kObjectPath, this, QDBusConnection::ExportAdaptors))
        return false;
    serviceName_ = kServiceName;
    if (!bus.registerService(serviceName_)) {
        // Process 4321 would ask for org.mpris.MediaPlayer2.quaverly.instance4321.
        serviceName_ = QString("%1.instance%2").arg(kServiceName).arg(::getpid());
        if (!bus.registerService(serviceName_)) {
            bus.unregisterObject(kObjectPath);
            return false;
        }
    }
    registered_ = true;
    // This is the baseline for the first Announce: without it, unchanged values would go out as
    // changes.
    current_ = jukebox_.Now();
    status_ = StatusOf(current_);
    volume_ = current_.volumeShare;
    connect(&jukebox_, &core::Commands::Changed, this, &MprisService::OnChanged);
    return true;
}

QString MprisService::PlaybackStatus() const {
    return StatusOf(jukebox_.Now());
}

QVariantMap MprisService::Metadata() const {
    return MetadataOf(jukebox_.Now());
}

QStringList MprisService::SupportedMimeTypes() {
    // wav, au and snd, aiff, MIDI and rmi, mp3, wma, FLAC, Ogg Vorbis and
    // Opus, AAC in MPEG-4 and raw, WavPack, m3u and m3u8 playlists, and the
    // pls and XSPF playlists of other players.
    return {"audio/wav",          "audio/x-wav",         "audio/vnd.wave",  "audio/basic",
            "audio/aiff",         "audio/x-aiff",        "audio/x-aifc",    "audio/midi",
            "audio/x-midi",       "audio/mid",           "audio/mpeg",      "audio/mp3",
            "audio/x-ms-wma",     "audio/flac",          "audio/x-flac",    "audio/ogg",
            "audio/x-vorbis+ogg", "audio/x-opus+ogg",    "audio/mp4",       "audio/x-m4a",
            "audio/aac",          "audio/x-wavpack",     "audio/x-mpegurl", "audio/mpegurl",
            "audio/x-scpls",      "application/xspf+xml"};
}

void MprisService::Open(std::vector<std::string> hostPaths) {
    if (opener_)
        opener_(std::move(hostPaths));
    else
        jukebox_.OpenPaths(hostPaths);
}

void MprisService::Later(std::function<void()> fn) {
    // The zero timer fires from the event loop, after the current handler returns. With the
    // service as its context, fn is dropped if the service is destroyed first.
    QTimer::singleShot(0, this, std::move(fn));
}

void MprisService::RestateLoopStatus() {
    Later([this] {
        EmitChanged(kPlayerInterface,
                    {{QStringLiteral("LoopStatus"), LoopStatusOf(jukebox_.Now())}});
    });
}

QString MprisService::TrackPath() const {
    const core::NowPlaying& now = jukebox_.Now();
    return now.active ? kTrackPathPrefix + FromBytes(now.trackId) : QString();
}

void MprisService::OnChanged() {
    // While an announcement is pending, further changes need no timer of their own, as Announce
    // reads the state afresh.
    if (announcing_)
        return;
    announcing_ = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before announcing, so a change signalled during Announce schedules another
        // round.
        announcing_ = false;
        Announce();
    });
}

void MprisService::Announce() {
    const core::NowPlaying& now = jukebox_.Now();
    QVariantMap changed;
    const QString status = StatusOf(now);
    if (status != status_) {
        status_ = status;
        changed.insert("PlaybackStatus", status);
    }
    if (!SameSong(now, current_))
        changed.insert("Metadata", MetadataOf(now));
    const double volume = now.volumeShare;
    if (volume != volume_) {
        volume_ = volume;
        changed.insert("Volume", volume);
    }
    if (now.canSeek != current_.canSeek)
        changed.insert("CanSeek", now.canSeek);
    if (now.repeat != current_.repeat)
        changed.insert("LoopStatus", LoopStatusOf(now));
    if (now.shuffle != current_.shuffle)
        changed.insert("Shuffle", now.shuffle);
    const bool sought = now.seeks != current_.seeks;
    // The old snapshot is replaced only after the comparisons above, which need it. Several seeks
    // between two announcements give one Seeked, with the latest position.
    current_ = now;
    if (!changed.isEmpty())
        EmitChanged(kPlayerInterface, changed);
    if (sought)
        emit player_->Seeked(now.seekedToUs);
}

void MprisService::EmitChanged(const QString& interfaceName, const QVariantMap& changed) {
    // QtDBus does not send PropertiesChanged for adaptor properties by itself, so the signal is
    // built by hand. The empty list at its end names properties invalidated without a new value.
    QDBusMessage signal = QDBusMessage::createSignal(kObjectPath, "org.freedesktop.DBus.Properties",
                                                     "PropertiesChanged");
    signal << interfaceName << changed << QStringList();
    QDBusConnection::sessionBus().send(signal);
}

MprisRootAdaptor::MprisRootAdaptor(MprisService* service)
    : QDBusAbstractAdaptor(service), service_(service) {}

void MprisRootAdaptor::Raise() {
    service_->Later([s = service_] { s->Core().Raise(); });
}

void MprisRootAdaptor::Quit() {
    // The answer goes out first: the program ends once the call is done.
    service_->Later([s = service_] { s->Core().Quit(); });
}

MprisPlayerAdaptor::MprisPlayerAdaptor(MprisService* service)
    : QDBusAbstractAdaptor(service), service_(service) {}

// Clamps to 0..1, so 1.7 becomes 1.0. The negated comparison also turns NaN into 0, which a plain
// test for below zero would let through.
void MprisPlayerAdaptor::SetVolume(double volume) {
    // Below 0 is silence and above 1 the knob's far end.
    if (!(volume >= 0.0))
        volume = 0.0;
    if (volume > 1.0)
        volume = 1.0;
    service_->Core().SetVolumeShare(volume);
}

QString MprisPlayerAdaptor::LoopStatus() const {
    return LoopStatusOf(service_->Core().Now());
}

void MprisPlayerAdaptor::SetLoopStatus(const QString& status) {
    if (status == QLatin1String("Playlist") || status == QLatin1String("None")) {
        service_->Core().SetRepeat(status == QLatin1String("Playlist"));
        return;
    }
    // A refused value changes nothing in the core, so Announce would find no difference to send;
    // the status has to be restated explicitly.
    service_->RestateLoopStatus();
}

void MprisPlayerAdaptor::Seek(qlonglong offset) {
    if (!service_->Core().Now().canSeek)
        return;
    service_->Core().SeekBy(offset);
}

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath& trackId, qlonglong position) {
    const core::NowPlaying& now = service_->Core().Now();
    // TrackPath builds the id just as MetadataOf does, so a request meant for a song that has
    // since changed fails to match.
    if (!now.canSeek || trackId.path() != service_->TrackPath())
        return;
    // With a length of 180000000, that exact position is accepted and 180000001 ignored. An
    // unknown length sets no upper bound.
    if (position < 0 || (now.lengthUs >= 0 && position > now.lengthUs))
        return;
    service_->Core().SeekTo(position);
}

void MprisPlayerAdaptor::Pause() {
    // The pause button resumes a paused song; a desktop's pause never does.
    if (service_->PlaybackStatus() == QLatin1String("Paused"))
        return;
    service_->Core().Pause();
}

void MprisPlayerAdaptor::OpenUri(const QString& uri) {
    const QUrl url(uri);
    if (!url.isLocalFile()) {
        // An error reply needs a bus call to answer, so a direct call from the program just
        // returns.
        if (service_->calledFromDBus())
            service_->sendErrorReply(QDBusError::InvalidArgs, "Only file: addresses can be opened");
        return;
    }
    // The path is held by value because the lambda runs after uri has gone out of scope.
    const std::string path = QFile::encodeName(url.toLocalFile()).toStdString();
    // Opening may show a message box (an m3u file that cannot be read); it
    // runs after the call has been answered.
    service_->Later([s = service_, path] { s->Open({path}); });
}

}  // namespace desktop
