/*
 * Shows local HTML pages in one reusable window and sorts the links clicked in them. ShowHelpTopic
 * creates the viewer when there is none and keeps it in theViewer, a QPointer that turns null when
 * the window is destroyed, so the next call builds a new one. Clicks reach FollowLink through
 * anchorClicked: web and mail addresses go to OpenHyperlink, while pages and anchors stay in the
 * text browser.
 */
#include "services/HelpViewer.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPointer>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/Program.h"
#include "platform/RegularFile.h"
#include "services/Hyperlink.h"

namespace services {
namespace {

QPointer<CHelpViewer> theViewer;  // user-interface thread only

// A link without a scheme, such as "tips.htm", gives false and is then treated as relative to the
// current page.
bool IsWebLink(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "ftp";
}

}  // namespace

std::string HelpTopicPath() {
    return platform::program::ProgramFolder() + "/help" + "/default.htm";
}

CHelpViewer* OpenHelpViewer() {
    return theViewer.data();
}

void ShowHelpTopic() {
    const std::string topic = HelpTopicPath();
    // Checked before a viewer is created, so a missing page opens no empty window; a viewer
    // already open stays as it is.
    if (platform::KindOf(topic) != platform::FileKind::Regular)
        return;
    if (!theViewer) {
        // While the jukebox runs modally, a window of its own would get no
        // input; as a window belonging to the modal one it does, and it goes
        // away with it.
        theViewer = new CHelpViewer(QApplication::activeModalWidget());
        // Closing destroys the window instead of hiding it, which empties theViewer and drops the
        // page history.
        theViewer->setAttribute(Qt::WA_DeleteOnClose);
    }
    theViewer->ShowPage(topic);
    theViewer->show();
    theViewer->raise();
    theViewer->activateWindow();
}

CHelpViewer::CHelpViewer(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle("Quaverly! Help");
    resize(660, 560);

    back_ = new QToolButton(this);
    back_->setText("Back");
    back_->setEnabled(false);
    forward_ = new QToolButton(this);
    forward_->setText("Forward");
    forward_->setEnabled(false);
    home_ = new QToolButton(this);
    home_->setText("Contents");

    browser_ = new QTextBrowser(this);
    // Every link goes through FollowLink, so that web links never end up as
    // a page of this viewer.
    browser_->setOpenLinks(false);
    browser_->setOpenExternalLinks(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(back_);
    buttons->addWidget(forward_);
    buttons->addWidget(home_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(buttons);
    layout->addWidget(browser_);

    connect(back_, &QToolButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward_, &QToolButton::clicked, browser_, &QTextBrowser::forward);
    connect(home_, &QToolButton::clicked, this, [this] { ShowPage(HelpTopicPath()); });
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QToolButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QToolButton::setEnabled);
    connect(browser_, &QTextBrowser::anchorClicked, this, &CHelpViewer::FollowLink);
    connect(browser_, &QTextBrowser::sourceChanged, this, [this] {
        const QString title = browser_->documentTitle();
        setWindowTitle(title.isEmpty() ? QString("Quaverly! Help") : "Quaverly! Help - " + title);
    });
}

void CHelpViewer::ShowPage(const std::string& file) {
    browser_->setSource(QUrl::fromLocalFile(QString::fromStdString(file)));
}

QUrl CHelpViewer::CurrentPage() const {
    return browser_->source();
}

void CHelpViewer::FollowLink(const QUrl& link) {
    if (IsWebLink(link)) {
        int code = OpenHyperlink(link.toString().toStdString());
        if (code <= 32) {
            QApplication::beep();
            ReportHyperlinkError(code);
        }
        return;
    }
    // Resolves a relative link against the current page: "tips.htm#keys" seen on help/default.htm
    // becomes help/tips.htm#keys.
    const QUrl target = browser_->source().resolved(link);
    // Equal addresses apart from the fragment mean a jump inside the page shown, so the view only
    // scrolls and the page is not loaded again. A link to the same page without a fragment does
    // nothing.
    if (target.adjusted(QUrl::RemoveFragment) ==
        browser_->source().adjusted(QUrl::RemoveFragment)) {
        if (target.hasFragment())
            browser_->scrollToAnchor(target.fragment());
        return;
    }
    // A target that is not an existing local file is ignored, so a broken link leaves the current
    // page in place.
    if (target.isLocalFile() && QFileInfo(target.toLocalFile()).isFile())
        browser_->setSource(target);
}

}  // namespace services
