#pragma once
// The program's help: HTML pages in the "help" folder beside the executable,
// shown in a small viewer window of the program's own.

#include <QWidget>
#include <string>

class QTextBrowser;
class QToolButton;
class QUrl;

namespace services {

// ProgramFolder() + "/help" + "/default.htm".
std::string HelpTopicPath();

// Opens HelpTopicPath() in the help viewer, or brings the open viewer to the
// front on that page. Nothing is reported when the pages are missing.
void ShowHelpTopic();

// The open help viewer, if any (tests look at it).
class CHelpViewer* OpenHelpViewer();

// A window with one page at a time, back and forward buttons and links
// between the pages. Links to the web go to the user's browser.
class CHelpViewer : public QWidget {
    Q_OBJECT
public:
    explicit CHelpViewer(QWidget* parent = nullptr);

    // Shows a local page file (a host path).
    void ShowPage(const std::string& file);
    QUrl CurrentPage() const;
    QTextBrowser* Browser() const { return browser_; }

    // What a click on a link does: pages and anchors open here, web and mail
    // addresses in the browser (a failure is reported as for any web link).
    void FollowLink(const QUrl& link);

private:
    QTextBrowser* browser_;
    QToolButton* back_;
    QToolButton* forward_;
    QToolButton* home_;
};

}  // namespace services
