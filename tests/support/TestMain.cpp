// One QApplication for every test executable (offscreen unless a test
// starts the real program), then the GoogleTest run.
#include <gtest/gtest.h>
#include <QApplication>
#include <QTemporaryDir>

int main(int argc, char** argv) {
    // The environment every test expects, unless the caller chose otherwise.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("QUAVERLY_AUDIO_SINK"))
        qputenv("QUAVERLY_AUDIO_SINK", "fakesink sync=true");
    if (!qEnvironmentVariableIsSet("QV_PROGRAM_DIR"))
        qputenv("QV_PROGRAM_DIR", QV_TEST_PROGRAM_DIR);
    if (!qEnvironmentVariableIsSet("QV_SOURCE_DIR"))
        qputenv("QV_SOURCE_DIR", QV_TEST_SOURCE_DIR);
    // The user's own skins never reach a test: every run starts with an
    // empty data home of its own.
    QTemporaryDir dataHome;
    qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
