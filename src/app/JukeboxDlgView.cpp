// The jukebox window as a view of the core: what changed of the counter,
// the time, the lamp and the title strip, the window title, the knob and the
// page is drawn; a title handed over, a run of the record changer and a page
// redraw asked for are passed to the drawing workers once each.
#include "app/JukeboxDlg.h"
#include "skin/Drawing.h"
#include "skin/TextBoxes.h"
#include "skin/workers/Workers.h"

namespace {

// The title strip shows the song's own title once its tags give one, and
// until then (or for a stream without one) the name the jukebox made of the
// file. The tags come from the stream a moment after the song has started,
// so the strip may change once for each song.
const std::string& StripTitle(const core::NowPlaying& now, const std::string& name) {
    return now.title.empty() ? name : now.title;
}

}  // namespace

void CJukeboxDlg::ShowChanges(const core::NowPlaying& now) {
    const core::NowPlaying before = seen_;
    seen_ = now;
    if (shutDown_ || !workers_)
        return;
    skin::SkinLayout& l = *layout_;
    const std::string& stillTitle = StripTitle(now, now.stillTitle);
    if (now.lampShows != before.lampShows) {
        skin::DrawElementFrame(*screen_, l.formatLamp, now.formatCode);
        skin::DrawElementFrame(*backBuffer_, l.formatLamp, now.formatCode);
    }
    if (now.lampShows != before.lampShows || stillTitle != StripTitle(before, before.stillTitle))
        skin::DrawStaticTitle(*backBuffer_, l, stillTitle);
    if (now.windowTitle != before.windowTitle)
        setWindowTitle(QString::fromUtf8(now.windowTitle.data(),
                                         static_cast<qsizetype>(now.windowTitle.size())));
    const std::string& scrollTitle = StripTitle(now, now.scrollTitle);
    if (now.titleHandOvers != before.titleHandOvers ||
        scrollTitle != StripTitle(before, before.scrollTitle)) {
        workers_->SetTitleText(scrollTitle);
        workers_->WakeTitleScroller();
    }
    if (now.counter != before.counter) {
        skin::DrawTrackNumber(*screen_, l, now.counter);
        skin::DrawTrackNumber(*backBuffer_, l, now.counter);
    }
    if (now.timeShows != before.timeShows)
        skin::DrawTimeText(*screen_, l, now.timeText);
    if (now.recordChangerRuns != before.recordChangerRuns)
        workers_->StartRecordChanger();
    if (now.volumeDial != before.volumeDial) {
        l.volumeKnob.x = now.volumeDial;
        skin::DrawVolumeSlider(*screen_, l);
        skin::DrawVolumeSlider(*backBuffer_, l);
    }
    if (now.pageDraws != before.pageDraws)
        workers_->RedrawPage();
    focus_.KeepOnPage();
    ui::NotifyFaceChanged(*this);
}
