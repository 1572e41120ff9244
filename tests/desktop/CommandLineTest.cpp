// The command line: options, and operands made into absolute paths against
// the caller's working folder, with one problem line for each one left out.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "desktop/CommandLine.h"
#include "support/TestSupport.h"

namespace {

using desktop::CommandLine;

// The table pairs an argument list with the result it must parse to. An unknown option does not
// end the parse: "--bogus --help" still gives Help, and "--version --bogus" gives Version, so
// Error is left for lists that ask for neither.
TEST(CommandLine, OptionsAndOperands) {
    struct Case {
        std::vector<std::string> args;
        CommandLine::Action action;
        bool newInstance;
        std::vector<std::string> operands;
    };
    const Case cases[] = {
        {{}, CommandLine::Action::Run, false, {}},
        {{"a.mp3", "b"}, CommandLine::Action::Run, false, {"a.mp3", "b"}},
        {{"--new-instance", "a.mp3"}, CommandLine::Action::Run, true, {"a.mp3"}},
        {{"--help"}, CommandLine::Action::Help, false, {}},
        {{"-h", "x"}, CommandLine::Action::Help, false, {}},
        {{"--version", "--bogus"}, CommandLine::Action::Version, false, {}},
        {{"--bogus", "--help"}, CommandLine::Action::Help, false, {}},
        {{"--bogus"}, CommandLine::Action::Error, false, {}},
        {{"-x", "a.mp3"}, CommandLine::Action::Error, false, {"a.mp3"}},
        // After "--" everything is a name, and a lone "-" always is.
        {{"--", "--help", "-"}, CommandLine::Action::Run, false, {"--help", "-"}},
        {{"-"}, CommandLine::Action::Run, false, {"-"}},
    };
    for (const Case& c : cases) {
        const CommandLine parsed = desktop::ParseCommandLine(c.args);
        // front() may not be called on an empty vector, so the row without arguments is traced as
        // "(none)".
        SCOPED_TRACE(c.args.empty() ? std::string("(none)") : c.args.front());
        EXPECT_EQ(parsed.action, c.action);
        // The flag and the operands are compared for Run only; in the Help, Version and Error rows
        // those two columns are not checked.
        if (c.action == CommandLine::Action::Run) {
            EXPECT_EQ(parsed.newInstance, c.newInstance);
            EXPECT_EQ(parsed.operands, c.operands);
        }
    }
    // With two unknown options the message names the first one, and it carries no line feed of its
    // own, unlike the texts tested below.
    EXPECT_EQ(desktop::ParseCommandLine({"-x", "--zap"}).error,
              "quaverly: unrecognized option '-x'");
}

TEST(CommandLine, TextsEndInALineFeed) {
    EXPECT_EQ(desktop::VersionText(), "Quaverly! V1.0\n");
    const std::string usage = desktop::UsageText();
    // rfind with position 0 can match nowhere but at the very start, so this checks a prefix, not
    // a mere occurrence.
    EXPECT_EQ(usage.rfind("Usage: quaverly [OPTION]... [FILE|FOLDER|URI]...\n", 0), 0u);
    for (const char* option : {"--help", "--version", "--new-instance"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    EXPECT_EQ(desktop::UsageHint(), "Try 'quaverly --help' for more information.\n");
}

// Fourteen operands go in; eight come back as paths and six as problem lines, so none is dropped
// silently and none is in both lists.
TEST(CommandLine, OperandsBecomeAbsolutePathsInOrder) {
    testsupport::TempDir dir;
    testsupport::MakeDirs(dir.File("Album"));
    testsupport::MakeDirs(dir.File("Album/Disc 2"));
    testsupport::WriteFile(dir.File("Album/b.mp3"), "x");
    // The capitals here and in radio.PLS need the ending to be compared without regard to case.
    testsupport::WriteFile(dir.File("a song.WAV"), "x");
    testsupport::WriteFile(dir.File("mix.m3u"), "x");
    testsupport::WriteFile(dir.File("other player.m3u8"), "x");
    testsupport::WriteFile(dir.File("radio.PLS"), "x");
    testsupport::WriteFile(dir.File("ä ö.mid"), "x");
    testsupport::WriteFile(dir.File("notes.txt"), "x");
    // The pipe has a song's ending, so only a look at the kind of file can refuse it. If it were
    // not made, its problem line would speak of a missing file instead.
    ASSERT_EQ(::mkfifo(dir.File("pipe.mp3").c_str(), 0600), 0);

    // The working folder is passed in as a value and the process stays where it is; "../" operands
    // climb from Album to the temporary folder.
    const std::string work = dir.File("Album");
    const desktop::ResolvedOperands r = desktop::ResolveOperands(
        {"b.mp3", "../a song.WAV", "missing.mp3", dir.File("mix.m3u"), "../notes.txt", ".",
         "Disc 2/", "file://" + dir.Path() + "/%C3%A4%20%C3%B6.mid", "http://example.com/x.mp3",
         "../pipe.mp3", "file:///nowhere/x.mp3", "file://otherhost" + dir.File("mix.m3u"),
         "../other player.m3u8", "../radio.PLS"},
        work);
    // Paths come out tidied: "../a song.WAV" loses its "Album/..", "." becomes the folder itself,
    // "Disc 2/" loses its slash, and "%C3%A4%20%C3%B6" becomes "ä ö". Refused operands leave no
    // gap in the order.
    const std::vector<std::string> expected = {work + "/b.mp3",
                                               dir.File("a song.WAV"),
                                               dir.File("mix.m3u"),
                                               work,
                                               work + "/Disc 2",
                                               dir.File("ä ö.mid"),
                                               dir.File("other player.m3u8"),
                                               dir.File("radio.PLS")};
    EXPECT_EQ(r.paths, expected);
    // The lines quote the operand as it was typed, not the path made from it. The URI with another
    // host is refused although its path names a file that exists here.
    const std::vector<std::string> problems = {
        "quaverly: cannot open 'missing.mp3': No such file or directory",
        "quaverly: '../notes.txt' is not a song, a playlist or a folder",
        "quaverly: 'http://example.com/x.mp3' is not a local file",
        "quaverly: '../pipe.mp3' is not a song, a playlist or a folder",
        "quaverly: cannot open 'file:///nowhere/x.mp3': No such file or directory",
        "quaverly: 'file://otherhost" + dir.File("mix.m3u") + "' is not a local file",
    };
    EXPECT_EQ(r.problems, problems);
}

// The forms of a file URI that file managers hand over, and names that are
// not UTF-8: the path is the bytes the URI spells, whatever the locale.
TEST(CommandLine, FileUrisGiveTheBytesTheySpell) {
    testsupport::TempDir dir;
    testsupport::WriteFile(dir.File("a.mp3"), "x");
    // The single byte E4 is not valid UTF-8, so a detour through decoded text could not give this
    // name back.
    testsupport::WriteFile(dir.File("\xE4.mp3"), "x");
    // In order: one slash after the scheme, scheme and host in mixed case, an escape for a lone
    // byte, and a query with a fragment, both of which are cut off.
    const desktop::ResolvedOperands r = desktop::ResolveOperands(
        {"file:" + dir.File("a.mp3"), "FILE://LocalHost" + dir.File("a.mp3"),
         "file://" + dir.Path() + "/%E4.mp3", "file://" + dir.Path() + "/a.mp3?x#y"},
        "/");
    // The same file named three times is listed three times; duplicates are kept.
    const std::vector<std::string> expected = {dir.File("a.mp3"), dir.File("a.mp3"),
                                               dir.File("\xE4.mp3"), dir.File("a.mp3")};
    EXPECT_EQ(r.paths, expected);
    // The streamed text is evaluated only when the check fails, which means the list has a front
    // element to show.
    EXPECT_TRUE(r.problems.empty()) << r.problems.front();
}

TEST(CommandLine, TodaysSongsAndPlaylistsAreTaken) {
    testsupport::TempDir dir;
    const std::vector<std::string> taken = {"a.flac", "b.OGG", "c.oga",  "d.opus", "e.m4a",
                                            "f.aac",  "g.wv",  "h.m3u8", "i.pls",  "j.XSPF"};
    for (const std::string& name : taken) testsupport::WriteFile(dir.File(name), "x");
    // Near misses: a song's ending followed by another one, and "wvx", which merely begins with
    // the accepted "wv". Only the last ending, taken whole, counts.
    for (const char* name : {"k.flac.txt", "l.wvx", "m.mp4"})
        testsupport::WriteFile(dir.File(name), "x");
    std::vector<std::string> operands = taken;
    operands.insert(operands.end(), {"k.flac.txt", "l.wvx", "m.mp4"});
    const desktop::ResolvedOperands r = desktop::ResolveOperands(operands, dir.Path());
    std::vector<std::string> expected;
    for (const std::string& name : taken) expected.push_back(dir.File(name));
    EXPECT_EQ(r.paths, expected);
    EXPECT_EQ(r.problems, (std::vector<std::string>{
                              "quaverly: 'k.flac.txt' is not a song, a playlist or a folder",
                              "quaverly: 'l.wvx' is not a song, a playlist or a folder",
                              "quaverly: 'm.mp4' is not a song, a playlist or a folder"}));
}

TEST(CommandLine, WorkingFolderIsTheProcesssOwn) {
    testsupport::TempDir dir;
    char before[4096];
    ASSERT_NE(::getcwd(before, sizeof before), nullptr);
    ASSERT_EQ(::chdir(dir.Path().c_str()), 0);
    const std::string seen = desktop::CurrentWorkingFolder();
    // The working folder belongs to the whole process, so it is put back before the result is
    // checked; a failure below then cannot leave later tests in the temporary folder.
    ASSERT_EQ(::chdir(before), 0);
    char real[4096];
    // getcwd reports a path with symbolic links resolved, so the temporary folder's name must be
    // resolved too before the two can be equal.
    ASSERT_NE(::realpath(dir.Path().c_str(), real), nullptr);
    EXPECT_EQ(seen, real);
}

}  // namespace
