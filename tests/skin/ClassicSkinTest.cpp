#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <cstdlib>

#include "platform/Program.h"
#include "skin/SkinFile.h"
#include "skin/TextBoxes.h"
#include "skin/WindowShape.h"
#include "support/TestSupport.h"

namespace {

// The picture of a freshly started main window: face, controls, a page of
// cards of every kind, and the two number boxes.
QImage StartUpPicture(skin::SkinLayout& layout) {
    library::BrowseState state;
    state.browseFolder = "C:\\Music\\";
    state.browseList = {"Abbey_Road", "Song.mp3", "Party.m3u", "A much longer title that wraps.wav",
                        ".hidden",    "MIX.M3U"};
    state.entryCount = static_cast<int>(state.browseList.size());
    layout.volumeKnob.x = skin::KnobXForVolume(layout, -1250);
    Surface back(skin::kMainClientSize, layout.scale);
    std::lock_guard hold(state.lock);
    skin::ComposeBackBuffer(back, layout, state, true);
    skin::DrawTrackNumber(back, layout, 12);
    skin::DrawTimeText(back, layout, "03:07");
    return back.Snapshot();
}

TEST(ClassicSkin, ReproducesTheBuiltInFacePixelForPixel) {
    // The build writes Skins/ into its program folder, which is the parent
    // of the tests' folder unless QV_PROGRAM_DIR names it.
    const char* env = std::getenv("QV_PROGRAM_DIR");
    const std::string programDir =
        env && *env
            ? std::string(env)
            : QDir(QCoreApplication::applicationDirPath() + "/..").absolutePath().toStdString();
    platform::program::SetProgramFolder(programDir);
    testsupport::ScopedConfigHome config;

    // At scale 2 the skin's @2x twins stand in for its bitmaps; they are the
    // built-in pictures drawn at 2x, so the two faces agree there too.
    for (int scale : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        skin::SkinLayout builtIn;
        builtIn.scale = scale;
        skin::InitBuiltInSkin(builtIn);
        skin::FinishGeometry(builtIn);
        ASSERT_FALSE(builtIn.mainFace->IsEmpty());

        skin::SkinLayout classic;
        classic.scale = scale;
        skin::InitBuiltInSkin(classic);
        std::vector<std::string> messages;
        ASSERT_TRUE(skin::ApplySkinFile(classic, "Classic", [&](const std::string& m) {
            messages.push_back(m);
        })) << (messages.empty() ? std::string("no message") : messages.front());
        skin::FinishGeometry(classic);
        ASSERT_EQ(classic.mainFace, &classic.SkinSlot(skin::Bitmap::MainFace));

        const QImage a = StartUpPicture(builtIn);
        const QImage b = StartUpPicture(classic);
        ASSERT_EQ(a.size(), skin::kMainClientSize * scale);
        ASSERT_EQ(a.size(), b.size());
        int differing = 0;
        QPoint first(-1, -1);
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (a.pixel(x, y) != b.pixel(x, y) && differing++ == 0)
                    first = QPoint(x, y);
        EXPECT_EQ(differing, 0) << "first difference at " << first.x() << "," << first.y();
        EXPECT_EQ(skin::BuildWindowShape(builtIn), skin::BuildWindowShape(classic));
    }
}

}  // namespace
