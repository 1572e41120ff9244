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
    playback_.OpenEntry(entry, folder);
    Publish();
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
    playback_.OpenEntry(programPath, BrowseFolder());
    Publish();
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
        playback_.OpenEntry(*path, BrowseFolder());
        Publish();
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
    playback_.QueueSongs(std::move(songs));
    Publish();
}

}  // namespace core
