// The queue kept across a restart: saved with the rest of the state at
// shutdown, taken up again once the views of a new start listen.
#include <algorithm>
#include <cmath>

#include "core/Jukebox.h"
#include "core/QueueFile.h"
#include "platform/DriveMap.h"
#include "platform/RegularFile.h"
#include "settings/SettingsTable.h"

namespace core {

void Jukebox::SaveQueue() const {
    // Settings the user has locked (a database only read) keep their queue
    // as it is too, whatever it holds.
    if (!settings::SettingsWritable())
        return;
    if (!settings::ReadSwitch(settings::kResumeQueue)) {
        RemoveQueueFile();
        return;
    }
    SavedQueue queue;
    queue.songs.reserve(static_cast<size_t>(playList_.Count()));
    for (int i = 0; i < playList_.Count(); ++i) queue.songs.push_back(playList_.PathAt(i));
    queue.cursor = playList_.Cursor();
    queue.songsLeft = std::max(0, playback_.SongsLeft());
    if (playback_.SongActive()) {
        queue.current = playback_.CurrentPath();
        const double position = player_->CurrentPosition();
        queue.positionMs =
            std::isfinite(position) && position > 0 ? std::llround(position * 1000.0) : 0;
        queue.lengthSeconds = playback_.SongSeconds();
    }
    // A write that fails (a settings folder the user cannot write) is lost
    // silently, as a setting's is.
    WriteQueueFile(queue);
}

void Jukebox::ResumeQueue() {
    if (!settings::ReadSwitch(settings::kResumeQueue))
        return;
    const std::optional<SavedQueue> saved = ReadQueueFile();
    if (!saved || (saved->songs.empty() && saved->current.empty()))
        return;
    const ResumePlan plan = PlanResume(*saved, [](const std::string& programPath) {
        const std::optional<std::string> host = platform::drives::ToHostPath(programPath);
        return host && platform::KindOf(*host) == platform::FileKind::Regular;
    });
    const Batch batch(*this);
    playback_.ResumeQueue(plan.songs, plan.cursor, plan.songsLeft, plan.current,
                          plan.positionSeconds, plan.lengthSeconds);
    Publish();
}

}  // namespace core
