// Tooltips of the jukebox face, at the places the skin gives: a card tells
// its entry's whole name, ending included (captions leave the ending out and
// may be cut); the turntable and the two number boxes tell the name of the
// song that plays, and the time box also which time it shows.
#include <QHelpEvent>
#include <QToolTip>

#include "app/EventHook.h"
#include "app/JukeboxDlg.h"
#include "skin/TextBoxes.h"

namespace {

QString FromBytes(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

void CJukeboxDlg::InstallToolTips() {
    // Shown also while another program has the focus, as the face is
    // usually looked at rather than typed into.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    toolTips_ = new EventHook(this, [this](QObject*, QEvent* event) {
        if (event->type() != QEvent::ToolTip)
            return false;
        auto* help = static_cast<QHelpEvent*>(event);
        const QPoint p = help->pos();
        const skin::SkinLayout& l = *layout_;
        QString text;
        QRect area;
        const std::string playing = jukebox_.Now().fileName;
        const ui::Hit hit = ui::HitTest(l, p.x(), p.y());
        const QRect timeBox = skin::TimeBoxRect(l);
        const QRect trackBox = skin::TrackNumberBoxRect(l);
        const skin::RecordChangerParams& rc = l.recordChanger;
        if (hit.target == ui::HitTarget::Card) {
            std::lock_guard lock(browse_->lock);
            const int i = browse_->pageOffset + hit.card;
            if (i < browse_->entryCount) {
                text = FromBytes(browse_->browseList[i]);
                area = skin::CardRect(l, hit.card);
            }
        } else if (hit.target == ui::HitTarget::TimeBox) {
            const QString which = jukebox_.ShowElapsed() ? "Time played" : "Time left";
            text = playing.empty() ? which : FromBytes(playing) + "\n" + which;
            area = timeBox;
        } else if (hit.target == ui::HitTarget::Nothing && !playing.empty()) {
            if (ui::InsideElement(trackBox.x(), trackBox.y(), trackBox.width(), trackBox.height(),
                                  p.x(), p.y())) {
                area = trackBox;
            } else if (ui::InsideElement(rc.x, rc.y, rc.frameWidth, rc.frameHeight, p.x(), p.y())) {
                area = QRect(rc.x, rc.y, rc.frameWidth, rc.frameHeight);
            }
            if (!area.isNull())
                text = FromBytes(playing);
        }
        if (text.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), text, this, area);
        }
        return true;
    });
    installEventFilter(toolTips_);
}
