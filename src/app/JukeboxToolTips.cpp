// Tooltips of the jukebox face, at the places the skin gives: a card tells
// its entry's whole name, ending included (captions leave the ending out and
// may be cut); the turntable and the two number boxes tell the name of the
// song that plays, and the time box also which time it shows.
#include "app/JukeboxToolTips.h"

#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>
#include <mutex>
#include <string>

#include "app/EventHook.h"
#include "core/Commands.h"
#include "library/BrowseState.h"
#include "skin/SkinLayout.h"
#include "skin/TextBoxes.h"
#include "ui/JukeboxInput.h"

namespace app {
namespace {

QString FromBytes(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

void InstallToolTips(QWidget& window, const skin::SkinLayout& layout, library::BrowseState& browse,
                     const core::Commands& core) {
    // Shown also while another program has the focus, as the face is
    // usually looked at rather than typed into.
    window.setAttribute(Qt::WA_AlwaysShowToolTips);
    auto* hook = new EventHook(&window, [&window, &layout, &browse, &core](QObject*,
                                                                           QEvent* event) {
        if (event->type() != QEvent::ToolTip)
            return false;
        auto* help = static_cast<QHelpEvent*>(event);
        const QPoint p = help->pos();
        const skin::SkinLayout& l = layout;
        QString text;
        QRect area;
        const std::string playing = core.Now().fileName;
        const ui::Hit hit = ui::HitTest(l, p.x(), p.y());
        const QRect timeBox = skin::TimeBoxRect(l);
        const QRect trackBox = skin::TrackNumberBoxRect(l);
        const skin::RecordChangerParams& rc = l.recordChanger;
        if (hit.target == ui::HitTarget::Card) {
            std::lock_guard lock(browse.lock);
            const int i = browse.pageOffset + hit.card;
            if (i < browse.entryCount) {
                text = FromBytes(browse.browseList[i]);
                area = skin::CardRect(l, hit.card);
            }
        } else if (hit.target == ui::HitTarget::TimeBox) {
            const QString which = core.ShowElapsed() ? "Time played" : "Time left";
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
            QToolTip::showText(help->globalPos(), text, &window, area);
        }
        return true;
    });
    window.installEventFilter(hook);
}

}  // namespace app
