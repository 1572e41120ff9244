// Drive letters from drives.conf and from the mount table, and the
// conversion of paths between the program's form and the host's.

#include "platform/DriveMap.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <optional>

#include "support/TestSupport.h"

using namespace platform::drives;
using testsupport::ScopedConfigHome;
using testsupport::TempDir;

namespace {

class DriveMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::MakeDirs(music.Path() + "/Rock");
        testsupport::MakeDirs(music.Path() + "/Rock/Deep");
        conf =
            "# the test machine\n"
            "A: removable 0000abcd " +
            media.Path() +
            "\n"
            "c: fixed auto " +
            music.Path() +
            "   \n"
            "D: cdrom 1A2B3C4D\n"  // an empty CD drive
            "E: remote ffffffff " +
            music.Path() +
            "/Rock   # share\n"
            "F: unknown auto " +
            media.Path() +
            "/sub dir\n"                       // blanks in the folder
            "G: floppy 1 /x\n"                 // unknown type
            "H: fixed 123456789 /x\n"          // serial too long
            "I: fixed zz /x\n"                 // not hex
            "J: fixed auto relative/folder\n"  // not absolute
            "KK: fixed auto /x\n"              // not a letter
            "A: fixed auto /elsewhere\n"       // letter already given
            "\n";
        home.WriteDriveMap(conf);
        ReloadDriveMap();
    }
    void TearDown() override { ReloadDriveMap(); }

    ScopedConfigHome home;
    TempDir music, media;
    std::string conf;
};

TEST_F(DriveMapTest, ConfigFileGivesLettersTypesAndSerials) {
    EXPECT_EQ(GetLogicalDrives(), (1u << 0) | (1u << 2) | (1u << 3) | (1u << 4) | (1u << 5));

    EXPECT_EQ(GetDriveType("A:\\"), DriveType::Removable);
    EXPECT_EQ(GetDriveType("C:\\"), DriveType::Fixed);
    EXPECT_EQ(GetDriveType("d:"), DriveType::CdRom);
    EXPECT_EQ(GetDriveType("E:\\"), DriveType::Remote);
    EXPECT_EQ(GetDriveType("F:\\"), DriveType::Unknown);
    EXPECT_EQ(GetDriveType("G:\\"), DriveType::NoRootDir);
    EXPECT_EQ(GetDriveType(""), DriveType::NoRootDir);

    EXPECT_EQ(GetVolumeSerial("A:\\"), 0xabcdu);
    EXPECT_EQ(GetVolumeSerial("E:\\"), 0xffffffffu);
    // A CD drive without a disc has no serial, whatever the file says.
    EXPECT_EQ(GetVolumeSerial("D:\\"), std::nullopt);
    EXPECT_EQ(GetVolumeSerial("Z:\\"), std::nullopt);
    // "auto" asks what is mounted at the folder; nothing is mounted at a
    // plain temporary folder, so there is no medium to number.
    EXPECT_EQ(GetVolumeSerial("C:\\"), std::nullopt);
    EXPECT_EQ(GetVolumeSerial("F:\\"), std::nullopt);
}

// A CD drive of drives.conf whose folder the mount table shows or not, and
// whose folder shows one file system and then another: a disc taken out and
// another put in while the program runs. The serial is asked afresh each
// time, without the map being loaded again.
TEST(AutoSerialTest, FollowsWhatIsMountedAtTheFolderNow) {
    ScopedConfigHome home;
    TempDir dir;
    const std::string folder = dir.File("cd"), table = dir.File("mounts");
    testsupport::MakeDirs(dir.File("discA"));
    ASSERT_EQ(::symlink(dir.File("discA").c_str(), folder.c_str()), 0);
    home.WriteDriveMap("D: cdrom auto " + folder + "\n");
    setenv("QV_MOUNT_TABLE", table.c_str(), 1);
    testsupport::WriteFile(table, "/dev/vda / ext4 rw 0 0\n");
    ReloadDriveMap();

    EXPECT_EQ(GetVolumeSerial("D:\\"), std::nullopt) << "an empty drive has no serial";
    // The table names the mount point by its real path, as the kernel does.
    testsupport::WriteFile(table, "/dev/vda / ext4 rw 0 0\n/dev/sr0 " + dir.File("discA") +
                                      " iso9660 ro 0 0\n/proc /proc proc rw 0 0\n");
    const auto first = GetVolumeSerial("D:\\");
    ASSERT_TRUE(first.has_value());
    // /proc is always a file system of its own, never the temporary folder's.
    ASSERT_EQ(::unlink(folder.c_str()), 0);
    ASSERT_EQ(::symlink("/proc", folder.c_str()), 0);
    const auto second = GetVolumeSerial("D:\\");
    ASSERT_TRUE(second.has_value());
    EXPECT_NE(first, second) << "two discs, one after the other, get two serials";
    ASSERT_EQ(::unlink(folder.c_str()), 0);
    ASSERT_EQ(::symlink(dir.File("discA").c_str(), folder.c_str()), 0);
    EXPECT_EQ(GetVolumeSerial("D:\\"), first) << "the first disc again";
    testsupport::WriteFile(table, "/dev/vda / ext4 rw 0 0\n");
    EXPECT_EQ(GetVolumeSerial("D:\\"), std::nullopt) << "taken out again";

    unsetenv("QV_MOUNT_TABLE");
    ReloadDriveMap();
}

// The same with real mounts: two folders bound to the drive's folder one after
// the other, in a mount namespace of the test's own so that nothing outside
// sees them. The kernel's table says what is mounted where.
TEST(AutoSerialTest, FoldersBoundOneAfterTheOtherAreTwoMedia) {
    ScopedConfigHome home;
    TempDir dir;
    const std::string mountPoint = dir.File("cd");
    for (const char* d : {"cd", "discA", "discB"}) testsupport::MakeDirs(dir.File(d));
    home.WriteDriveMap("D: cdrom auto " + mountPoint + "\n");

    int results[2];
    ASSERT_EQ(::pipe(results), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(results[0]);
        // Five answers: empty, disc A, disc B, empty, disc A again; -1 for none.
        int64_t seen[6] = {};
        auto ask = [] {
            const auto s = GetVolumeSerial("D:\\");
            return s ? static_cast<int64_t>(*s) : int64_t{-1};
        };
        auto bind = [&](const char* from) {
            return ::mount(dir.File(from).c_str(), mountPoint.c_str(), nullptr, MS_BIND, nullptr) ==
                   0;
        };
        // A user allowed to mount gets a mount namespace at once; anyone
        // else asks for a user namespace of their own with it.
        const bool own =
            (::unshare(CLONE_NEWNS) == 0 || ::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0) &&
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        seen[0] = own ? 1 : 0;
        if (own) {
            ReloadDriveMap();
            seen[1] = ask();
            bool ok = bind("discA");
            seen[2] = ask();
            ok = ok && ::umount(mountPoint.c_str()) == 0 && bind("discB");
            seen[3] = ask();
            ok = ok && ::umount(mountPoint.c_str()) == 0;
            seen[4] = ask();
            ok = ok && bind("discA");
            seen[5] = ask();
            if (!ok)
                seen[0] = 2;
        }
        const ssize_t n = ::write(results[1], seen, sizeof seen);
        _exit(n == static_cast<ssize_t>(sizeof seen) ? 0 : 1);
    }
    ::close(results[1]);
    int64_t seen[6] = {};
    const ssize_t n = ::read(results[0], seen, sizeof seen);
    ::close(results[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_EQ(n, static_cast<ssize_t>(sizeof seen));
    if (seen[0] == 0)
        GTEST_SKIP() << "this system lets no test have a mount namespace of its own";
    ASSERT_EQ(seen[0], 1) << "binding a folder failed";
    EXPECT_EQ(seen[1], -1) << "nothing mounted: no serial";
    EXPECT_NE(seen[2], -1);
    EXPECT_NE(seen[3], -1);
    EXPECT_NE(seen[2], seen[3]) << "two folders bound one after the other";
    EXPECT_EQ(seen[4], -1) << "unmounted again";
    EXPECT_EQ(seen[5], seen[2]) << "the same folder bound again";
}

TEST_F(DriveMapTest, TheTextParserReadsWhatTheMapReadsFromTheFile) {
    const auto drives = ParseDriveConfig(conf);
    ASSERT_EQ(drives.size(), 5u);
    const struct {
        char letter;
        DriveType type;
        std::optional<uint32_t> serial;
        std::string folder;
    } expected[] = {
        {'A', DriveType::Removable, 0xabcdu, media.Path()},
        {'C', DriveType::Fixed, std::nullopt, music.Path()},
        {'D', DriveType::CdRom, 0x1a2b3c4du, ""},
        {'E', DriveType::Remote, 0xffffffffu, music.Path() + "/Rock"},
        {'F', DriveType::Unknown, std::nullopt, media.Path() + "/sub dir"},
    };
    for (size_t i = 0; i < drives.size(); ++i) {
        const std::string root = std::string(1, expected[i].letter) + ":\\";
        EXPECT_EQ(drives[i].letter, expected[i].letter);
        EXPECT_EQ(drives[i].type, expected[i].type) << root;
        EXPECT_EQ(drives[i].serial, expected[i].serial) << root;
        EXPECT_EQ(drives[i].folder, expected[i].folder) << root;
        EXPECT_EQ(GetDriveType(root), drives[i].type) << root;
        EXPECT_EQ(ToHostPath(root).value_or(""), drives[i].folder) << root;
    }
    // A last line without a line feed counts; CR LF ends are trimmed off
    // the folder.
    const auto tail = ParseDriveConfig("Q: fixed 10 /a/b/../c\r\nR: cdrom auto /r");
    ASSERT_EQ(tail.size(), 2u);
    EXPECT_EQ(tail[0].folder, "/a/c");
    EXPECT_EQ(tail[0].serial, 0x10u);
    EXPECT_EQ(tail[1].folder, "/r");
    EXPECT_TRUE(ParseDriveConfig("").empty());
}

TEST_F(DriveMapTest, ProgramPathsBecomeHostPaths) {
    const std::string m = music.Path();
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"C:\\Rock\\a.mp3", m + "/Rock/a.mp3"},
        {"c:/Rock/a.mp3", m + "/Rock/a.mp3"},
        {"C:\\Rock\\Deep\\", m + "/Rock/Deep"},
        {"C:\\", m},
        {"C:", m},
        {"C:\\.\\Rock\\\\x", m + "/Rock/x"},
        {"C:\\Rock\\..\\..\\..\\etc\\passwd", m + "/etc/passwd"},  // stays inside the drive
        {"E:\\Deep", m + "/Rock/Deep"},
        {"F:\\x", media.Path() + "/sub dir/x"},
        {"D:\\track.mp3", std::nullopt},  // no disc
        {"Q:\\a", std::nullopt},          // no such drive
        {"\\Rock\\a.mp3", std::nullopt},  // no drive letter
        {"", std::nullopt},
    };
    for (const auto& [program, host] : cases) EXPECT_EQ(ToHostPath(program), host) << program;
}

TEST_F(DriveMapTest, HostPathsBecomeProgramPathsThroughTheLongestFolder) {
    const std::string m = music.Path();
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {m + "/a.mp3", "C:\\a.mp3"},
        {m, "C:\\"},
        {m + "/", "C:\\"},
        {m + "/Rock/Deep/b.mp3", "E:\\Deep\\b.mp3"},  // E: sits deeper than C:
        {m + "/Rock", "E:\\"},
        {m + "/Rocky/c.mp3", "C:\\Rocky\\c.mp3"},  // a name that merely begins like E:'s
        {m + "/Rock/../x", "C:\\x"},
        {m + "//Rock/./Deep", "E:\\Deep"},
        {media.Path() + "/sub dir/s", "F:\\s"},
        {media.Path() + "/other", "A:\\other"},
        {"/nowhere/else", std::nullopt},  // no drive covers it
    };
    for (const auto& [host, program] : cases) EXPECT_EQ(ToProgramPath(host), program) << host;
}

TEST_F(DriveMapTest, MapFollowsTheConfigFileAndTheConfigHome) {
    ASSERT_EQ(GetDriveType("C:\\"), DriveType::Fixed);
    home.WriteDriveMap("M: fixed 1 " + music.Path() + "\n");
    // Cached until told otherwise.
    EXPECT_EQ(GetDriveType("C:\\"), DriveType::Fixed);
    EXPECT_EQ(GetDriveType("M:\\"), DriveType::NoRootDir);
    ReloadDriveMap();
    EXPECT_EQ(GetLogicalDrives(), 1u << 12);
    EXPECT_EQ(ToProgramPath(music.Path() + "/x"), "M:\\x");
    {
        // Another configuration home brings its own map, here the default one.
        ScopedConfigHome other;
        EXPECT_EQ(GetDriveType("M:\\"), DriveType::NoRootDir);
        EXPECT_EQ(GetDriveType("C:\\"), DriveType::Fixed);
    }
    EXPECT_EQ(GetDriveType("M:\\"), DriveType::Fixed);
}

// Reading a playlist looks at the drives once: a change of the
// configuration home while it reads is seen only after it, a reload at once.
TEST_F(DriveMapTest, OneLookKeepsTheMapFoundFirstUntilItEnds) {
    home.WriteDriveMap("M: fixed 1 " + music.Path() + "\n");
    ReloadDriveMap();
    {
        const OneLookAtTheDrives outer;
        EXPECT_EQ(GetDriveType("M:\\"), DriveType::Fixed);
        std::optional<ScopedConfigHome> other;
        other.emplace();  // the default map would come with it
        {
            const OneLookAtTheDrives inner;  // nested: the outer one decides
        }
        EXPECT_EQ(GetDriveType("M:\\"), DriveType::Fixed);
        EXPECT_EQ(ToProgramPath(music.Path() + "/x"), "M:\\x");
        ReloadDriveMap();
        EXPECT_EQ(GetDriveType("M:\\"), DriveType::NoRootDir) << "a reload is followed";
        other.reset();
        EXPECT_EQ(GetDriveType("M:\\"), DriveType::NoRootDir) << "still the map looked at";
    }
    EXPECT_EQ(GetDriveType("M:\\"), DriveType::Fixed) << "after it, the home is followed again";
}

TEST(DefaultDriveMapTest, RootIsTheFixedDriveC) {
    ScopedConfigHome home;
    ReloadDriveMap();
    EXPECT_TRUE(GetLogicalDrives() & (1u << 2));
    EXPECT_FALSE(GetLogicalDrives() & 0b11u);  // A: and B: are never made up
    EXPECT_EQ(GetDriveType("C:\\"), DriveType::Fixed);
    EXPECT_EQ(ToHostPath("C:\\"), "/");
    EXPECT_EQ(ToHostPath("C:\\usr\\bin"), "/usr/bin");
    EXPECT_EQ(ToProgramPath("/usr/bin"), "C:\\usr\\bin");
    EXPECT_TRUE(GetVolumeSerial("C:\\").has_value());
    // Every drive of the default map is one the program can reach or a CD
    // drive waiting for a disc.
    for (int i = 0; i < 26; ++i) {
        if (!(GetLogicalDrives() & (1u << i)))
            continue;
        std::string root = std::string(1, static_cast<char>('A' + i)) + ":\\";
        if (!ToHostPath(root)) {
            EXPECT_EQ(GetDriveType(root), DriveType::CdRom) << root;
        }
    }
}

}  // namespace

namespace {

// The default map over a mount table of media this machine may not have.
TEST(DefaultDriveMapTest, MediaMountsBecomeDrivesAndCdDrivesComeFirst) {
    ScopedConfigHome home;
    TempDir dir;
    testsupport::WriteFile(
        dir.File("mounts"),
        "/dev/vda / ext4 rw 0 0\n"
        "/dev/sdz1 /media/me/USB\\040STICK vfat rw 0 0\n"
        "server:/music /mnt/share nfs4 rw 0 0\n"
        "/dev/sr0 /run/media/me/DISC iso9660 ro 0 0\n"
        "/dev/loop7 /media/image udf ro 0 0\n"
        "tmpfs /mnt/deep/inside/here tmpfs rw 0 0\n"  // belongs to some other program
        "tmpfs /run/user/0 tmpfs rw 0 0\n"
        "/dev/sdz1 /media/me/USB\\040STICK vfat rw 0 0\n"  // the same mount again
        "broken line\n");
    setenv("QV_MOUNT_TABLE", dir.File("mounts").c_str(), 1);
    ReloadDriveMap();

    // Both optical mounts are CD drives, in device order, ahead of the rest,
    // which follow by mount point.
    const std::pair<const char*, std::pair<DriveType, const char*>> expected[] = {
        {"C:\\", {DriveType::Fixed, "/"}},
        {"D:\\", {DriveType::CdRom, "/media/image"}},
        {"E:\\", {DriveType::CdRom, "/run/media/me/DISC"}},
        {"F:\\", {DriveType::Fixed, "/media/me/USB STICK"}},  // no such disk here to ask
        {"G:\\", {DriveType::Remote, "/mnt/share"}},
    };
    uint32_t bits = 0;
    for (const auto& [root, drive] : expected) {
        bits |= 1u << (root[0] - 'A');
        EXPECT_EQ(GetDriveType(root), drive.first) << root;
        EXPECT_EQ(ToHostPath(root), drive.second) << root;
    }
    EXPECT_EQ(GetLogicalDrives(), bits);
    EXPECT_EQ(ToProgramPath("/media/me/USB STICK/a.mp3"), "F:\\a.mp3");
    EXPECT_EQ(ToProgramPath("/mnt/deep/inside/here/a"), "C:\\mnt\\deep\\inside\\here\\a");
    // The mount points do not exist on this machine, so no serial can be read.
    EXPECT_EQ(GetVolumeSerial("E:\\"), std::nullopt);

    unsetenv("QV_MOUNT_TABLE");
    ReloadDriveMap();
}

}  // namespace
