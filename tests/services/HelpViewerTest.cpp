// The help pages and their viewer.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QTextBrowser>

#include "ServicesTestSupport.h"
#include "platform/Program.h"
#include "services/HelpViewer.h"

using servicestest::ScopedEnv;
using testsupport::WaitFor;

namespace {

// Asks for the program folder on each call, so the result follows whatever SetProgramFolder or
// QV_PROGRAM_DIR has put in force at that moment.
std::string HelpFolder() {
    return platform::program::ProgramFolder() + "/help";
}

// The viewer outlives the test that opened it, so tests close it to leave a fresh start for the
// next. Does nothing when no viewer is open.
void CloseViewer() {
    if (auto* viewer = services::OpenHelpViewer()) {
        viewer->close();
        // The window deletes itself later; outside an event loop that is now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // By now the window is destroyed and the local pointer dangles, so the viewer is asked for
        // anew instead of being read through it.
        ASSERT_EQ(services::OpenHelpViewer(), nullptr);
    }
}

QString FileOf(const QUrl& url) {
    return QFileInfo(url.toLocalFile()).fileName();
}

TEST(HelpViewer, OpensTheContentsAndFollowsLinksBackAndForth) {
    services::ShowHelpTopic();
    auto* viewer = services::OpenHelpViewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(FileOf(viewer->CurrentPage()), "default.htm");
    EXPECT_EQ(viewer->Browser()->documentTitle(), "Contents");

    viewer->FollowLink(QUrl("minibar.htm"));
    EXPECT_EQ(FileOf(viewer->CurrentPage()), "minibar.htm");
    // The URL alone would match even if nothing had loaded; the text shows that the page was
    // really read.
    EXPECT_TRUE(viewer->Browser()->toPlainText().contains("MiniBar"));
    viewer->Browser()->backward();
    EXPECT_EQ(FileOf(viewer->CurrentPage()), "default.htm");
    viewer->Browser()->forward();
    EXPECT_EQ(FileOf(viewer->CurrentPage()), "minibar.htm");

    // Opening the help again brings the same window back on the contents.
    services::ShowHelpTopic();
    // The same pointer means that no second window was made. The viewer was last on minibar.htm,
    // so default.htm below shows that the call loads the contents again.
    EXPECT_EQ(services::OpenHelpViewer(), viewer);
    EXPECT_EQ(FileOf(viewer->CurrentPage()), "default.htm");
    CloseViewer();
}

TEST(HelpViewer, WebLinksGoToTheBrowserAndTheViewerStays) {
    testsupport::TempDir dir;
    servicestest::WriteScript(dir.File("opener"), "echo \"$1\" > '" + dir.File("opened") + "'\n");
    ScopedEnv opener("QUAVERLY_OPENER", dir.File("opener"));
    services::ShowHelpTopic();
    auto* viewer = services::OpenHelpViewer();
    ASSERT_NE(viewer, nullptr);
    viewer->FollowLink(QUrl("http://www.orvane.example/x"));
    EXPECT_EQ(servicestest::Lines(dir.File("opened")),
              std::vector<std::string>{"http://www.orvane.example/x"});
    EXPECT_EQ(FileOf(viewer->CurrentPage()), "default.htm");
    CloseViewer();
}

TEST(HelpPages, EveryLinkBetweenThePagesLeadsToAPage) {
    QDir folder(QString::fromStdString(HelpFolder()));
    const QStringList pages = folder.entryList({"*.htm"});
    // Without this floor an empty or wrong folder would let the loop below pass with nothing
    // checked.
    ASSERT_GE(pages.size(), 5);
    ASSERT_TRUE(pages.contains("default.htm"));
    QRegularExpression href("href=\"([^\"]+)\"");
    for (const QString& page : pages) {
        const QString text =
            QString::fromStdString(testsupport::ReadFile(folder.filePath(page).toStdString()));
        EXPECT_TRUE(text.contains("<title>")) << page.toStdString();
        for (auto m = href.globalMatch(text); m.hasNext();) {
            // Cuts the anchor off: "minibar.htm#top" becomes "minibar.htm", while "#top" becomes
            // empty and is skipped below as a link within its own page.
            const QString target = m.next().captured(1).section('#', 0, 0);
            if (target.startsWith("http") || target.isEmpty())
                continue;
            EXPECT_TRUE(folder.exists(target))
                << page.toStdString() << " -> " << target.toStdString();
        }
    }
}

TEST(HelpViewer, MissingPagesOpenNothing) {
    // A viewer left from an earlier test would make the null check below fail.
    CloseViewer();
    testsupport::TempDir empty;
    const std::string before = platform::program::ProgramFolder();
    {
        // The environment overrides the folder set by the program.
        ScopedEnv programDir("QV_PROGRAM_DIR", empty.Path());
        platform::program::SetProgramFolder(empty.Path());
        services::ShowHelpTopic();
        EXPECT_EQ(services::OpenHelpViewer(), nullptr);
    }
    // Puts the real folder back for later tests in this process. The check above is an EXPECT, so
    // a failure there still reaches this line.
    platform::program::SetProgramFolder(before);
}

}  // namespace
