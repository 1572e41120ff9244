// The jukebox as the program runs it: playing through GStreamer, with the
// player's news handed to the core as it arrives.
#include "core/Jukebox.h"
#include "player/MediaPlayer2.h"

namespace core {

std::unique_ptr<Jukebox> MakeJukebox(std::chrono::milliseconds teardownBound,
                                     std::function<void()> onTeardownHang) {
    auto owned = std::make_unique<CMediaPlayer2>();
    CMediaPlayer2* player = owned.get();
    player->SetTeardownBound(teardownBound, std::move(onTeardownHang));
    auto jukebox = std::make_unique<Jukebox>(std::move(owned), [player] { return player->Tags(); });
    Jukebox* core = jukebox.get();
    QObject::connect(player, &CMediaPlayer2::EndOfStream, core,
                     [core](player::EndReason reason) { core->SongEnded(reason); });
    QObject::connect(player, &CMediaPlayer2::DurationChanged, core,
                     [core] { core->DurationChanged(); });
    QObject::connect(player, &CMediaPlayer2::NextSongStarted, core,
                     [core] { core->NextSongStarted(); });
    QObject::connect(player, &CMediaPlayer2::TagsChanged, core, [core] { core->TagsChanged(); });
    return jukebox;
}

}  // namespace core
