#pragma once
// MprisService: the jukebox as a media player of the desktop, on the session
// bus under org.mpris.MediaPlayer2.quaverly at /org/mpris/MediaPlayer2. Two
// adaptors carry the two interfaces (the player as an application, and its
// transport); both only ask the jukebox core, never the window.
//
// Everything here runs on the user-interface thread: Qt delivers the bus's
// calls there, and the host calls the change listener there. After each
// change the service compares what it last announced with what the core
// says now and sends one PropertiesChanged per interface for what differs.

#include <QDBusAbstractAdaptor>
#include <QDBusContext>
#include <QDBusObjectPath>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include "core/Commands.h"

namespace desktop {

class MprisPlayerAdaptor;

// The service holds the bus call's context: Qt hands the call that reaches
// an adaptor to the adaptor's parent's context, never the adaptor's own.
class MprisService : public QObject, public QDBusContext {
    Q_OBJECT
public:
    static constexpr const char* kServiceName = "org.mpris.MediaPlayer2.quaverly";
    static constexpr const char* kObjectPath = "/org/mpris/MediaPlayer2";

    explicit MprisService(core::Commands& jukebox, QObject* parent = nullptr);
    ~MprisService() override;

    // Offers the service on the session bus and starts listening to the
    // core. Returns false, quietly, when there is no session bus; the
    // jukebox then simply has no desktop player. A second copy of the
    // program that finds the name taken uses the name with ".instance"
    // and its process id, as desktop players do.
    bool Start();
    bool Registered() const { return registered_; }
    const QString& ServiceName() const { return serviceName_; }

    core::Commands& Core() { return jukebox_; }
    // What OpenUri does with the host paths it is given; the host's
    // OpenPaths unless the program hands them to a queue of its own.
    using Opener = std::function<void(std::vector<std::string> hostPaths)>;
    void SetOpener(Opener opener) { opener_ = std::move(opener); }
    void Open(std::vector<std::string> hostPaths);
    // "Playing", "Paused" or "Stopped".
    QString PlaybackStatus() const;
    // The current song's metadata; empty while nothing is loaded.
    QVariantMap Metadata() const;
    // MIME types of every kind of file the jukebox plays or opens.
    static QStringList SupportedMimeTypes();

    // Runs fn on the user-interface thread once the current bus call has
    // been answered: actions that may open a window or end the program.
    void Later(std::function<void()> fn);
    // Tells the desktop the loop status as it stands, after a value the
    // jukebox does not take: a desktop that showed it at once learns better.
    void RestateLoopStatus();
    // The object path the current song's metadata names as mpris:trackid;
    // empty while nothing is loaded.
    QString TrackPath() const;

private:
    // A change of the core is looked at once the event that made it has
    // been handled: one announcement for what a command changed in all.
    void OnChanged();
    void Announce();
    void EmitChanged(const QString& interfaceName, const QVariantMap& changed);

    core::Commands& jukebox_;
    Opener opener_;
    bool registered_ = false;
    QString serviceName_;
    // What PropertiesChanged last announced.
    QString status_;
    core::NowPlaying current_;
    bool announcing_ = false;
    double volume_ = -1.0;
    MprisPlayerAdaptor* player_ = nullptr;  // a child of the service
};

// org.mpris.MediaPlayer2
class MprisRootAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ CanQuit)
    Q_PROPERTY(bool CanRaise READ CanRaise)
    Q_PROPERTY(bool CanSetFullscreen READ CanSetFullscreen)
    Q_PROPERTY(bool Fullscreen READ Fullscreen)
    Q_PROPERTY(bool HasTrackList READ HasTrackList)
    Q_PROPERTY(QString Identity READ Identity)
    Q_PROPERTY(QString DesktopEntry READ DesktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ SupportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ SupportedMimeTypes)
public:
    explicit MprisRootAdaptor(MprisService* service);

    bool CanQuit() const { return true; }
    bool CanRaise() const { return true; }
    bool CanSetFullscreen() const { return false; }
    bool Fullscreen() const { return false; }
    bool HasTrackList() const { return false; }
    QString Identity() const { return QStringLiteral("Quaverly!"); }
    QString DesktopEntry() const { return QStringLiteral("quaverly"); }
    QStringList SupportedUriSchemes() const { return {QStringLiteral("file")}; }
    QStringList SupportedMimeTypes() const { return MprisService::SupportedMimeTypes(); }

public slots:
    void Raise();
    void Quit();

private:
    MprisService* service_;
};

// org.mpris.MediaPlayer2.Player
class MprisPlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
    Q_PROPERTY(double Rate READ Rate WRITE SetRate)
    Q_PROPERTY(double MinimumRate READ Rate)
    Q_PROPERTY(double MaximumRate READ Rate)
    Q_PROPERTY(QVariantMap Metadata READ Metadata)
    Q_PROPERTY(double Volume READ Volume WRITE SetVolume)
    Q_PROPERTY(qlonglong Position READ Position)
    Q_PROPERTY(bool CanGoNext READ CanControl)
    Q_PROPERTY(bool CanGoPrevious READ CanControl)
    Q_PROPERTY(bool CanPlay READ CanControl)
    Q_PROPERTY(bool CanPause READ CanControl)
    Q_PROPERTY(bool CanSeek READ CanSeek)
    Q_PROPERTY(bool CanControl READ CanControl)
    Q_PROPERTY(QString LoopStatus READ LoopStatus WRITE SetLoopStatus)
    Q_PROPERTY(bool Shuffle READ Shuffle WRITE SetShuffle)
public:
    explicit MprisPlayerAdaptor(MprisService* service);

    QString PlaybackStatus() const { return service_->PlaybackStatus(); }
    double Rate() const { return 1.0; }
    void SetRate(double) {}  // the jukebox plays at one speed only
    QVariantMap Metadata() const { return service_->Metadata(); }
    double Volume() const { return service_->Core().Now().volumeShare; }
    void SetVolume(double volume);
    qlonglong Position() const { return service_->Core().PositionUs(); }
    bool CanSeek() const { return service_->Core().Now().canSeek; }
    bool CanControl() const { return true; }
    // "Playlist" with repeat play on, else "None". "Track", the song again
    // and again, is no way of this jukebox's: it is refused, and so is any
    // other value. (Qt gives a property's setter no way to answer with an
    // error, so a refusal is a PropertiesChanged with the status as it is.)
    QString LoopStatus() const;
    void SetLoopStatus(const QString& status);
    bool Shuffle() const { return service_->Core().Now().shuffle; }
    void SetShuffle(bool on) { service_->Core().SetShuffle(on); }

public slots:
    void Next() { service_->Core().Next(); }
    void Previous() { service_->Core().Previous(); }
    void Pause();
    void PlayPause() { service_->Core().PlayPause(); }
    void Stop() { service_->Core().Stop(); }
    void Play() { service_->Core().Play(); }
    // As desktop media players take them over the bus: Seek by an offset (before the
    // start goes to it, past the end is Next), SetPosition to a place of
    // the song the track id names (a stale id, or a place before the start
    // or past the end, is ignored). Both do nothing while CanSeek is false.
    void Seek(qlonglong offset);
    void SetPosition(const QDBusObjectPath& trackId, qlonglong position);
    void OpenUri(const QString& uri);

signals:
    void Seeked(qlonglong position);

private:
    MprisService* service_;
};

}  // namespace desktop
