// The jukebox as the program runs it: playing through GStreamer, with the
// player's news handed to the core as it arrives.
#include "core/Jukebox.h"
#include "player/GstPlayer.h"

namespace core {

std::unique_ptr<Jukebox> MakeJukebox(std::chrono::milliseconds teardownBound,
                                     std::function<void()> onTeardownHang) {
    auto owned = std::make_unique<player::GstPlayer>();
    player::GstPlayer* player = owned.get();
    player->SetTeardownBound(teardownBound, std::move(onTeardownHang));
    auto jukebox = std::make_unique<Jukebox>(std::move(owned), [player] { return player->Tags(); });
    Jukebox* core = jukebox.get();
    QObject::connect(player, &player::GstPlayer::EndOfStream, core,
                     [core](player::EndReason reason) { core->SongEnded(reason); });
    QObject::connect(player, &player::GstPlayer::DurationChanged, core,
                     [core] { core->DurationChanged(); });
    QObject::connect(player, &player::GstPlayer::NextSongStarted, core,
                     [core] { core->NextSongStarted(); });
    QObject::connect(player, &player::GstPlayer::TagsChanged, core,
                     [core] { core->TagsChanged(); });
    return jukebox;
}

}  // namespace core
