// The jukebox's commands over the cards and over what is opened: a card's
// click, going up, paging, the letter jump, songs and playlists opened, and
// a whole folder queued by one rule wherever it comes from (a middle click
// or Shift-click on its card, a drop, a second start, the desktop's media
// player service).
#include "core/Jukebox.h"
#include "library/Browse.h"
#include "library/EntryAction.h"
#include "library/Paging.h"
#include "platform/DriveMap.h"
#include "platform/RegularFile.h"

namespace core {
namespace {

// A file of the folder that its queue takes: a regular file of a song's
// ending. The folder's playlists stay on their cards: their songs are
// usually the folder's own and would be queued twice.
bool IsFolderSong(const std::string& programPath, const std::string& name) {
    if (!library::IsMediaName(name) || library::IsPlaylistName(name))
        return false;
    const std::optional<std::string> host = platform::drives::ToHostPath(programPath);
    return host && platform::KindOf(*host) == platform::FileKind::Regular;
}

}  // namespace

void Jukebox::ClickCard(int index) {
    const Batch batch(*this);
    std::string entry, folder;
    {
        std::lock_guard lock(browse_->lock);
        const int i = browse_->pageOffset + index;
        if (index < 0 || i >= browse_->entryCount)
            return;  // a blank card
        entry = browse_->browseList[static_cast<size_t>(i)];
        folder = browse_->browseFolder;
    }
    if (library::DecideEntry(folder, entry) == library::EntryAction::Enter) {
        {
            std::lock_guard lock(browse_->lock);
            library::EnterEntry(*browse_, entry);
        }
        AskForPageDraw();
        return;
    }
    Open(entry, folder);
}

void Jukebox::GoUp() {
    const Batch batch(*this);
    {
        std::lock_guard lock(browse_->lock);
        library::GoUp(*browse_);
    }
    AskForPageDraw();
}

void Jukebox::PageBy(bool forward, bool byOneCard) {
    const Batch batch(*this);
    {
        std::lock_guard lock(browse_->lock);
        browse_->pageOffset =
            forward ? library::PageForward(browse_->pageOffset, byOneCard, cardsPerPage_,
                                           browse_->entryCount)
                    : library::PageBack(browse_->pageOffset, byOneCard, cardsPerPage_);
    }
    AskForPageDraw();
}

void Jukebox::JumpToLetter(char c) {
    const Batch batch(*this);
    {
        std::lock_guard lock(browse_->lock);
        browse_->pageOffset =
            library::LetterJumpOffset(browse_->browseList, browse_->entryCount, c, cardsPerPage_);
    }
    AskForPageDraw();
}

void Jukebox::RedrawPage() {
    const Batch batch(*this);
    AskForPageDraw();
}

void Jukebox::OpenEntry(const std::string& programPath) {
    const Batch batch(*this);
    Open(programPath, BrowseFolder());
}

void Jukebox::Open(const std::string& path, const std::string& browseFolder) {
    playback_.NoteOpened(path);
    if (!player::CPlayback::NeedsReading(path, browseFolder)) {
        QueueInOrder(player::CPlayback::ReadEntry(path, browseFolder));
        return;
    }
    const std::uint64_t serial = ++openSerial_;
    pending_.push_back(PendingOpen{serial, false, {}});
    if (!reader_)
        reader_ = std::make_unique<player::PlayerWorker>();
    reader_->Post([this, serial, path, browseFolder, stop = stopReading_] {
        auto opened = player::CPlayback::ReadEntry(path, browseFolder, stop.get());
        if (stop->load())
            return;
        QMetaObject::invokeMethod(
            this,
            [this, serial, opened = std::move(opened)]() mutable {
                Read(serial, std::move(opened));
            },
            Qt::QueuedConnection);
    });
}

void Jukebox::QueueInOrder(player::CPlayback::OpenedEntry opened) {
    pending_.push_back(PendingOpen{++openSerial_, true, std::move(opened)});
    QueueWhatIsReady();
}

void Jukebox::Read(std::uint64_t serial, player::CPlayback::OpenedEntry opened) {
    const Batch batch(*this);
    for (PendingOpen& entry : pending_)
        if (entry.serial == serial) {
            entry.ready = true;
            entry.opened = std::move(opened);
        }
    QueueWhatIsReady();
}

void Jukebox::QueueWhatIsReady() {
    // A warning waits for the user in a loop of its own, where the next
    // result may arrive: the loop outside goes on with it afterwards.
    if (queuing_)
        return;
    queuing_ = true;
    while (!pending_.empty() && pending_.front().ready) {
        player::CPlayback::OpenedEntry opened = std::move(pending_.front().opened);
        pending_.pop_front();
        playback_.FinishOpen(std::move(opened));
        Publish();
    }
    queuing_ = false;
}

void Jukebox::OpenPaths(const std::vector<std::string>& hostPaths) {
    const Batch batch(*this);
    for (const std::string& host : hostPaths) {
        const std::optional<std::string> path = platform::drives::ToProgramPath(host);
        if (!path)
            continue;
        if (platform::KindOf(host) == platform::FileKind::Folder) {
            std::string folder = *path;
            if (folder.empty() || folder.back() != '\\')
                folder += '\\';
            QueueFolder(folder, true);
            continue;
        }
        Open(*path, BrowseFolder());
    }
}

void Jukebox::QueueFolder(const std::string& folder, bool showIt) {
    const Batch batch(*this);
    // The songs in the order the folder's cards list them: listed on the
    // cards when they go there, else apart, without holding the cards' lock.
    std::vector<std::string> songs;
    auto take = [&](const library::BrowseState& listed, int count) {
        for (int i = 0; i < count; ++i) {
            const std::string& name = listed.browseList[static_cast<size_t>(i)];
            if (IsFolderSong(folder + name, name))
                songs.push_back(folder + name);
        }
    };
    if (showIt) {
        std::lock_guard lock(browse_->lock);
        library::BrowseTo(*browse_, folder);
        take(*browse_, browse_->entryCount);
    } else {
        library::BrowseState listing;
        std::lock_guard lock(listing.lock);
        take(listing, library::ListFolder(listing, folder));
    }
    if (showIt)
        AskForPageDraw();
    // All at once, as a playlist's songs: with shuffle on, any of them may
    // be the one that starts.
    if (!songs.empty())
        playback_.NoteOpened(songs.back());
    QueueInOrder({std::move(songs), {}});
}

}  // namespace core
