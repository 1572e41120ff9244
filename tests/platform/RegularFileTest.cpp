// Files read by name that turn out to be FIFOs, devices, folders or far too
// large: the drive map and the settings database refuse them without
// blocking, say so in one line on standard error, and use their defaults.

#include "platform/RegularFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "platform/DriveMap.h"
#include "platform/RegistryHive.h"
#include "support/TestSupport.h"

namespace {

using testsupport::ScopedConfigHome;

// Runs body on a thread of its own and tells whether it ended within 10 s.
// A body stuck on the FIFO is freed by opening the FIFO's other end, so that
// the test can fail instead of hanging.
bool EndsWithoutBlocking(const std::string& fifo, const std::function<void()>& body) {
    std::atomic<bool> done{false};
    std::thread thread([&] {
        body();
        done = true;
    });
    const bool ended = testsupport::WaitFor([&] { return done.load(); });
    if (!ended) {
        const int fd = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
        if (fd >= 0) {
            std::ignore = ::write(fd, "x", 1);
            ::close(fd);
        }
    }
    thread.join();
    return ended;
}

int Lines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

TEST(RegularFile, OnlyRegularFilesAreReadAndTheRestIsRefusedOnce) {
    testsupport::TempDir dir;
    const std::string regular = dir.File("plain"), link = dir.File("link"), fifo = dir.File("fifo"),
                      folder = dir.File("folder"), device = dir.File("device");
    testsupport::WriteFile(regular, "bytes\n");
    ASSERT_EQ(::symlink(regular.c_str(), link.c_str()), 0);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    testsupport::MakeDirs(folder);
    ASSERT_EQ(::symlink("/dev/zero", device.c_str()), 0);

    EXPECT_EQ(platform::ReadRegularFile(regular, "x"), "bytes\n");
    EXPECT_EQ(platform::ReadRegularFile(link, "x"), "bytes\n");
    EXPECT_EQ(platform::ReadRegularFile(dir.File("missing"), "x"), std::nullopt);

    struct Case {
        std::string path;
        const char* kind;
    };
    for (const Case& c :
         {Case{fifo, "a FIFO"}, Case{folder, "a folder"}, Case{device, "a device"}}) {
        SCOPED_TRACE(c.kind);
        testing::internal::CaptureStderr();
        std::optional<std::string> read;
        EXPECT_TRUE(EndsWithoutBlocking(
            fifo, [&] { read = platform::ReadRegularFile(c.path, "x is used"); }));
        EXPECT_EQ(read, std::nullopt);
        // Asked again, it stays quiet.
        EXPECT_FALSE(platform::RegularOrRefused(c.path, "x is used"));
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(Lines(said), 1) << said;
        EXPECT_NE(said.find(c.path + " is " + c.kind), std::string::npos) << said;
        EXPECT_NE(said.find("x is used"), std::string::npos) << said;
    }
}

// A size past the bound is refused from what the file claims, before a
// byte is read: a sparse file claims 100 GB on an empty disk.
TEST(RegularFile, FilesPastTheBoundAreRefusedOnce) {
    testsupport::TempDir dir;
    const struct {
        const char* name;
        off_t size;
        size_t maxBytes;
        bool read;
    } cases[] = {
        {"at", 10, 10, true},
        {"past", 11, 10, false},
        {"sparse", off_t{100} << 30, size_t{64} << 20, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File(c.name);
        testsupport::WriteFile(path, "x");
        ASSERT_EQ(::truncate(path.c_str(), c.size), 0);
        testing::internal::CaptureStderr();
        const auto bytes = platform::ReadRegularFile(path, "y is used", c.maxBytes);
        EXPECT_EQ(platform::ReadRegularFile(path, "y is used", c.maxBytes).has_value(), c.read);
        const std::string said = testing::internal::GetCapturedStderr();
        ASSERT_EQ(bytes.has_value(), c.read);
        if (c.read) {
            EXPECT_EQ(bytes->size(), c.maxBytes);
            EXPECT_EQ(said, "");
        } else {
            EXPECT_EQ(said, "Quaverly!: " + path + " holds more than " +
                                std::to_string(c.maxBytes) + " bytes and is not read; y is used\n");
        }
    }
}

TEST(RegularFile, DriveMapFromAFifoAFolderOrAHugeFileIsRefusedForTheDefaultMap) {
    for (const char* kind : {"FIFO", "folder", "sparse 100 GB file"}) {
        SCOPED_TRACE(kind);
        ScopedConfigHome home;
        const std::string conf = home.ProgramConfigFolder() + "/drives.conf";
        if (kind[0] == 'f') {
            testsupport::MakeDirs(conf);
        } else if (kind[0] == 's') {
            testsupport::WriteFile(conf, "D: fixed 1a2b3c4d /tmp\n");
            ASSERT_EQ(::truncate(conf.c_str(), off_t{100} << 30), 0);
        } else {
            ASSERT_EQ(::mkfifo(conf.c_str(), 0600), 0);
        }
        testing::internal::CaptureStderr();
        uint32_t drives = 0;
        EXPECT_TRUE(EndsWithoutBlocking(conf, [&] {
            platform::drives::ReloadDriveMap();
            drives = platform::drives::GetLogicalDrives();
        }));
        const std::string said = testing::internal::GetCapturedStderr();
        // The default map: C: is the root folder.
        EXPECT_TRUE(drives & (1u << 2));
        EXPECT_EQ(platform::drives::ToHostPath("C:\\"), "/");
        EXPECT_EQ(Lines(said), 1) << said;
        EXPECT_NE(said.find("drives.conf"), std::string::npos) << said;
    }
    platform::drives::ReloadDriveMap();
}

TEST(RegularFile, SettingsDatabaseThatIsAFifoIsNeverOpened) {
    ScopedConfigHome home;
    home.ProgramConfigFolder();  // creates the folder the database lives in
    const std::string db = platform::registry::DatabasePath();
    ASSERT_EQ(::mkfifo(db.c_str(), 0600), 0);
    testing::internal::CaptureStderr();
    long created = -1, opened = -1;
    EXPECT_TRUE(EndsWithoutBlocking(db, [&] {
        platform::registry::HKEY key = nullptr;
        created = platform::registry::CreateKey(platform::registry::HKEY_CURRENT_USER,
                                                "SOFTWARE\\Orvane", &key);
        platform::registry::CloseKey(key);
        opened = platform::registry::OpenKey(platform::registry::HKEY_CURRENT_USER,
                                             "SOFTWARE\\Orvane", &key);
        platform::registry::CloseKey(key);
    }));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(created, platform::registry::ERROR_SUCCESS);
    EXPECT_NE(opened, platform::registry::ERROR_SUCCESS);
    EXPECT_EQ(Lines(said), 1) << said;
    EXPECT_NE(said.find("registry.db is a FIFO"), std::string::npos) << said;
    // The FIFO is left where it was.
    struct stat st {};
    ASSERT_EQ(::stat(db.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    platform::registry::CloseHive();
}

}  // namespace
