#include "core/FileSystem.h"
#include "core/PosixCalls.h"
#include "core/ProgramFile.h"
#include "core/SettingsFile.h"
#include "core/SettingsLocation.h"

#include "SettingsFolder.h"
#include "TestTables.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <future>
#include <iostream>
#include <mutex>
#include <pwd.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

// The file code where only POSIX calls can set the scene: permissions, links, FIFOs and device
// nodes, resource limits, other users, and the settings probe run as the program.
namespace segpick {
namespace {

namespace fs = std::filesystem;
using test::kDefaultFile;
using test::Names;
using test::ReadFile;
using test::SettingsFolder;
using test::WriteFile;

constexpr Masks kZero{};

// Runs `body` in a forked child and gives its exit code (-1 if it died).
int runInChild(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool underSanitizer() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

TEST_F(SettingsFolder, NewFileGetsTheUsualPermissions) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ASSERT_TRUE(WriteFileAtomically(m_path.string(), kDefaultFile));
    struct stat info {};
    ASSERT_EQ(::stat(m_path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
    EXPECT_EQ(ReadFile(m_path), kDefaultFile);
}

TEST_F(SettingsFolder, ReplacedFileKeepsItsPermissions) {
    WriteFile(m_path, "old text that is longer than the new one, much longer\r\n");
    ASSERT_EQ(::chmod(m_path.c_str(), 0640), 0);
    ASSERT_TRUE(WriteFileAtomically(m_path.string(), "new\r\n"));
    EXPECT_EQ(ReadFile(m_path), "new\r\n");
    struct stat info {};
    ASSERT_EQ(::stat(m_path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640U);
    EXPECT_EQ(Entries(), Names{"segpick.sav"});
}

TEST_F(SettingsFolder, SymlinkedFileIsReplacedBehindTheLink) {
    const fs::path real = m_folder / "real.sav";
    WriteFile(real, "old\r\n");
    fs::create_symlink(real, m_path);
    ASSERT_TRUE(WriteFileAtomically(m_path.string(), "new\r\n"));
    EXPECT_TRUE(fs::is_symlink(m_path));
    EXPECT_EQ(ReadFile(real), "new\r\n");
}

TEST_F(SettingsFolder, ReadOnlyFileIsNotReplaced) {
    WriteFile(m_path, kDefaultFile);
    ASSERT_EQ(::chmod(m_path.c_str(), 0444), 0);
    // The folder stays writable, so only the file's own permission can stop the save.
    ASSERT_EQ(::chmod(m_folder.c_str(), 0777), 0);
    const int rc = runInChild([&] {
        // root may write anything: check as an ordinary user.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            return 2;
        }
        return WriteFileAtomically(m_path.string(), "new\r\n") ? 1 : 0;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ReadFile(m_path), kDefaultFile);
    EXPECT_EQ(Entries(), Names{"segpick.sav"});
}

TEST_F(SettingsFolder, WriteFailingMidwayKeepsTheEarlierFile) {
    WriteFile(m_path, kDefaultFile);
    const int rc = runInChild([&] {
        // Files may grow to 10 bytes only; the write then fails with EFBIG.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{10, 10};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            return 2;
        }
        return SaveSettingsFile({m_path.string()}, {{1, 2, 4, 8, 16, 32, 64, 128}, true}) ? 1 : 0;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ReadFile(m_path), kDefaultFile);
    EXPECT_EQ(Entries(), Names{"segpick.sav"});
}

TEST_F(SettingsFolder, LargeFileIsReadOnlyUpToTheLimit) {
    {
        std::ofstream out(m_path, std::ios::binary);
        // A long line 1 that ends within the first MiB, then fifty MiB after line 2.
        out << "  16  64   1   8   2  32 128   4 " << std::string(900 << 10, '7') << "\r\nTRUE\r\n";
        const std::string digits(1 << 20, '7');
        for (int mib = 0; mib < 50; ++mib) {
            out << digits;
        }
    }
    EXPECT_EQ(LoadSettingsFile(m_path.string()), (Settings{kInitialMasks, true}));

    if (underSanitizer()) {
        GTEST_SKIP() << "the sanitizer's shadow memory does not fit a data limit";
    }
    // With the data segment capped well below the file's size, holding the
    // whole file in memory would fail.
    const int rc = runInChild([&] {
        const rlimit limit{32U << 20, 32U << 20};
        if (::setrlimit(RLIMIT_DATA, &limit) != 0) {
            return 2;
        }
        try {
            return LoadSettingsFile(m_path.string()) == Settings{kInitialMasks, true} ? 0 : 1;
        } catch (...) {
            return 3;
        }
    });
    EXPECT_EQ(rc, 0);
}

struct FifoCase {
    const char* name;
    bool throughLink; // the settings path is a link to the FIFO
    bool writer;      // a writer holds the FIFO open and never writes
};

void PrintTo(const FifoCase& c, std::ostream* out) {
    *out << c.name;
}

class FifoAtThePath : public SettingsFolder, public testing::WithParamInterface<FifoCase> {};

// A FIFO is no settings file, and the start must not wait for one: opening a FIFO that has no
// writer waits for one, and reading one whose writer never writes waits for data.
TEST_P(FifoAtThePath, LoadsNothingAndReturnsAtOnce) {
    const FifoCase& c = GetParam();
    const fs::path fifo = m_folder / (c.throughLink ? "fifo" : "segpick.sav");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    if (c.throughLink) {
        fs::create_symlink("fifo", m_path);
    }
    int reader = -1;
    int writer = -1;
    if (c.writer) {
        // Only a FIFO with a reader can be opened for writing without waiting.
        reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0);
        writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(writer, 0);
    }
    auto load = std::async(std::launch::async, [&] { return LoadSettingsFile(m_path.string()); });
    const bool returned = load.wait_for(std::chrono::seconds(1)) == std::future_status::ready;
    EXPECT_TRUE(returned) << "the load waited for the FIFO";
    if (!returned) {
        // Lets the load go, so that the test ends: the writer's close ends a read that waits,
        // and a writer coming and going ends an open that waits.
        if (writer >= 0) {
            ::close(std::exchange(writer, -1));
        } else if (const int unblock = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                   unblock >= 0) {
            ::close(unblock);
        }
    }
    EXPECT_EQ(load.get(), std::nullopt);
    for (const int fd : {writer, reader}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

const FifoCase kFifoCases[] = {
    {"NoWriter", false, false},
    {"WriterThatNeverWrites", false, true},
    {"LinkToFifoWithNoWriter", true, false},
};

INSTANTIATE_TEST_SUITE_P(Load, FifoAtThePath, testing::ValuesIn(kFifoCases),
                         [](const auto& row) { return std::string(row.param.name); });

// What lies at a path without following a link: the kind and, for a link, where it points.
std::string describe(const fs::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        return "nothing";
    }
    if (S_ISLNK(info.st_mode)) {
        return "link to " + fs::read_symlink(path).string();
    }
    if (S_ISFIFO(info.st_mode)) {
        return "fifo";
    }
    if (S_ISCHR(info.st_mode)) {
        return "char " + std::to_string(major(info.st_rdev)) + ":" +
               std::to_string(minor(info.st_rdev));
    }
    if (S_ISDIR(info.st_mode)) {
        return "folder";
    }
    return S_ISREG(info.st_mode) ? "file" : "other";
}

// Drops root's rights in a forked child, so that permissions count.
bool becomeNobody() {
    return ::geteuid() != 0 || (::setgid(65534) == 0 && ::setuid(65534) == 0);
}

struct SpecialCase {
    const char* name;
    bool throughLink; // the settings path is a link to the special file
    char kind; // 'p' a FIFO with a reader, 'q' one without, 'c' a character node, 'd' a folder
};

class SpecialTarget : public testing::TestWithParam<SpecialCase> {};

TEST_P(SpecialTarget, IsNeitherWrittenNorReplaced) {
    const SpecialCase& c = GetParam();
    std::string pattern = (fs::temp_directory_path() / "segpick-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path folder = pattern;
    const fs::path special = folder / (c.throughLink ? "special" : "segpick.sav");
    const fs::path path = folder / "segpick.sav";
    int reader = -1;
    switch (c.kind) {
    case 'p':
    case 'q':
        ASSERT_EQ(::mkfifo(special.c_str(), 0666), 0);
        if (c.kind == 'p') {
            reader = ::open(special.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            ASSERT_GE(reader, 0);
        }
        break;
    case 'c':
        // The numbers of the null device: harmless if it were ever written.
        if (::mknod(special.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
            fs::remove_all(folder);
            GTEST_SKIP() << "no right to make a device node here";
        }
        break;
    default:
        fs::create_directory(special);
        break;
    }
    if (c.throughLink) {
        fs::create_symlink("special", path);
    }
    const std::string before = describe(path);
    const std::string specialBefore = describe(special);

    EXPECT_FALSE(WriteFileAtomically(path.string(), kDefaultFile));
    EXPECT_EQ(describe(path), before);
    EXPECT_EQ(describe(special), specialBefore);
    if (reader >= 0) {
        char byte = 0;
        EXPECT_LE(::read(reader, &byte, 1), 0) << "the FIFO's reader got data";
        ::close(reader);
    }
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) {
        ++count;
    }
    EXPECT_EQ(count, c.throughLink ? 2U : 1U) << "a temporary file was left";
    fs::remove_all(folder);
}

const SpecialCase kSpecialCases[] = {
    {"FifoWithReader", false, 'p'}, {"FifoWithoutReader", false, 'q'},
    {"CharacterNode", false, 'c'},  {"LinkToFifoWithReader", true, 'p'},
    {"LinkToFifo", true, 'q'},      {"LinkToCharacterNode", true, 'c'},
    {"LinkToFolder", true, 'd'},
};

INSTANTIATE_TEST_SUITE_P(Save, SpecialTarget, testing::ValuesIn(kSpecialCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(SettingsFolder, DanglingLinkGetsTheFileItNames) {
    fs::create_directory(m_folder / "sub");
    const std::pair<std::string, std::string> cases[] = {
        // link text, the file that must appear
        {"real.sav", "real.sav"},
        {"sub/real.sav", "sub/real.sav"},
        {"sub/../sub/deep.sav", "sub/deep.sav"},
        {(m_folder / "absolute.sav").string(), "absolute.sav"},
        {"chain", "end.sav"}, // chain -> end.sav
    };
    fs::create_symlink("end.sav", m_folder / "chain");
    for (const auto& [target, made] : cases) {
        fs::remove(m_path);
        fs::create_symlink(target, m_path);
        EXPECT_TRUE(WriteFileAtomically(m_path.string(), kDefaultFile)) << target;
        EXPECT_EQ(describe(m_path), "link to " + target);
        EXPECT_EQ(ReadFile(m_folder / made), kDefaultFile) << target;
    }
    // Nothing else was made, temporaries included.
    EXPECT_EQ(Entries(),
              (Names{"absolute.sav", "chain", "end.sav", "real.sav", "segpick.sav", "sub"}));
    std::vector<std::string> inSub;
    for (const auto& entry : fs::directory_iterator(m_folder / "sub")) {
        inSub.push_back(entry.path().filename().string());
    }
    std::sort(inSub.begin(), inSub.end());
    EXPECT_EQ(inSub, (Names{"deep.sav", "real.sav"}));
}

TEST_F(SettingsFolder, DanglingLinkThatCannotBeFollowedIsLeftAlone) {
    const char* const targets[] = {"missing/real.sav", "segpick.sav" /* itself */};
    for (const char* target : targets) {
        fs::remove(m_path);
        fs::create_symlink(target, m_path);
        EXPECT_FALSE(WriteFileAtomically(m_path.string(), kDefaultFile)) << target;
        EXPECT_EQ(describe(m_path), std::string("link to ") + target);
        EXPECT_EQ(Entries(), Names{"segpick.sav"});
    }
}

TEST_F(SettingsFolder, DanglingLinkIsFilledAtOnceOrNotAtAll) {
    fs::create_symlink("real.sav", m_path);
    const int rc = runInChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{10, 10};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            return 2;
        }
        return WriteFileAtomically(m_path.string(), kDefaultFile) ? 1 : 0;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(describe(m_path), "link to real.sav");
    EXPECT_EQ(Entries(), Names{"segpick.sav"}) << "a part of the text was left behind";
}

struct InPlaceCase {
    const char* name;
    mode_t folderMode; // 0555: no new files; 01777: new files, but only owners replace theirs
    std::string_view before;
    std::string_view after;
};

class ReadOnlyFolder : public testing::TestWithParam<InPlaceCase> {};

// The folder and the file belong to root; the file may be written by all, but only an in-place
// rewrite can save it.
TEST_P(ReadOnlyFolder, WritableFileIsRewrittenInPlace) {
    const InPlaceCase& c = GetParam();
    if ((c.folderMode & S_ISVTX) != 0 && ::geteuid() != 0) {
        GTEST_SKIP() << "the sticky folder only stops a rename of a file someone else owns";
    }
    std::string pattern = (fs::temp_directory_path() / "segpick-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path folder = pattern;
    const fs::path path = folder / "segpick.sav";
    WriteFile(path, c.before);
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
    struct stat was {};
    ASSERT_EQ(::stat(path.c_str(), &was), 0);

    const int rc = runInChild([&] {
        if (!becomeNobody()) {
            return 2;
        }
        if ((c.folderMode & 0222) == 0 && ::access(folder.c_str(), W_OK) == 0) {
            return 3;
        }
        return WriteFileAtomically(path.string(), c.after) ? 0 : 1;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ReadFile(path), c.after);
    struct stat now {};
    ASSERT_EQ(::stat(path.c_str(), &now), 0);
    EXPECT_EQ(now.st_ino, was.st_ino);
    EXPECT_EQ(now.st_mode & 07777, 0666U);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1)
        << "a temporary file was left";
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(folder);
}

const InPlaceCase kInPlaceCases[] = {
    {"Shorter", 0555, "  16  64   1   8   2  32 128   4\r\nFALSE\r\n",
     "   1   2   4   8  16  32  64 128\r\nTRUE\r\n"},
    {"Longer", 0555, "  16  64   1   8   2  32 128   4\r\nTRUE\r\n",
     "  16  64   1   8   2  32 128   4\r\nFALSE\r\n"},
    {"FromEmpty", 0555, "", "  16  64   1   8   2  32 128   4\r\nFALSE\r\n"},
    {"FromLongerText", 0555,
     std::string_view("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"
                      "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"),
     "  16  64   1   8   2  32 128   4\r\nFALSE\r\n"},
    {"StickyFolder", 01777, "  16  64   1   8   2  32 128   4\r\nFALSE\r\n",
     "  16  64   1   8   2  32 128   4\r\nTRUE\r\n"},
};

INSTANTIATE_TEST_SUITE_P(Save, ReadOnlyFolder, testing::ValuesIn(kInPlaceCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(SettingsFolder, InPlaceRewriteThatCannotGrowKeepsTheEarlierText) {
    WriteFile(m_path, "TRUE\r\n");
    ASSERT_EQ(::chmod(m_path.c_str(), 0666), 0);
    ASSERT_EQ(::chmod(m_folder.c_str(), 0555), 0);
    const int rc = runInChild([&] {
        if (!becomeNobody()) {
            return 2;
        }
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{10, 10}; // room for the old text, not for the new
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            return 2;
        }
        return WriteFileAtomically(m_path.string(), kDefaultFile) ? 1 : 0;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ReadFile(m_path), "TRUE\r\n");
}

TEST_F(SettingsFolder, ReadOnlyFileInReadOnlyFolderIsLeftAlone) {
    WriteFile(m_path, kDefaultFile);
    ASSERT_EQ(::chmod(m_path.c_str(), 0444), 0);
    ASSERT_EQ(::chmod(m_folder.c_str(), 0555), 0);
    const int rc = runInChild([&] {
        if (!becomeNobody()) {
            return 2;
        }
        return WriteFileAtomically(m_path.string(), "new\r\n") ? 1 : 0;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ReadFile(m_path), kDefaultFile);
}

// The system's calls with faults made to order. From call number `stopAt` on every call fails,
// as if the process had been killed there: nothing after it reaches the disk. A new file in
// the folder can be refused with an error of choice, and an unnamed one (O_TMPFILE) alone.
class FaultyCalls final : public PosixCalls {
public:
    int stopAt = -1;              // the first call that fails; -1: none does
    int refuseNewFile = 0;        // errno for any file made in the folder; 0: allowed
    int refuseUnnamedFile = 0;    // errno for an unnamed file only; 0: allowed
    std::function<void()> onLock; // runs as a lock is asked for

    int Open(const char* path, int flags, mode_t mode) override {
        if (Stopped()) {
            return -1;
        }
        if ((flags & O_TMPFILE) == O_TMPFILE && refuseUnnamedFile != 0) {
            return Refuse(refuseUnnamedFile);
        }
        if ((flags & O_TMPFILE) == O_TMPFILE && refuseNewFile != 0) {
            return Refuse(refuseNewFile);
        }
        return PosixCalls::Open(path, flags, mode);
    }
    int MakeTemporary(char* pattern) override {
        if (Stopped()) {
            return -1;
        }
        return refuseNewFile != 0 ? Refuse(refuseNewFile) : PosixCalls::MakeTemporary(pattern);
    }
    ssize_t WriteAt(int fd, const void* data, std::size_t size, off_t offset) override {
        return Stopped() ? -1 : PosixCalls::WriteAt(fd, data, size, offset);
    }
    int Truncate(int fd, off_t length) override {
        return Stopped() ? -1 : PosixCalls::Truncate(fd, length);
    }
    int Sync(int fd) override { return Stopped() ? -1 : PosixCalls::Sync(fd); }
    int ChangeMode(int fd, mode_t mode) override {
        return Stopped() ? -1 : PosixCalls::ChangeMode(fd, mode);
    }
    int StatusOf(int fd, struct stat* info) override {
        return Stopped() ? -1 : PosixCalls::StatusOf(fd, info);
    }
    int Lock(int fd, int operation) override {
        if (Stopped()) {
            return -1;
        }
        if (onLock) {
            onLock();
        }
        return PosixCalls::Lock(fd, operation);
    }
    int LinkAt(int fromFolder, const char* from, int toFolder, const char* to, int flags) override {
        return Stopped() ? -1 : PosixCalls::LinkAt(fromFolder, from, toFolder, to, flags);
    }
    int Rename(const char* from, const char* to) override {
        return Stopped() ? -1 : PosixCalls::Rename(from, to);
    }
    int Unlink(const char* path) override { return Stopped() ? -1 : PosixCalls::Unlink(path); }

private:
    [[nodiscard]] bool Stopped() {
        const bool stopped = stopAt >= 0 && m_made >= stopAt;
        ++m_made;
        if (stopped) {
            errno = EIO;
        }
        return stopped;
    }
    static int Refuse(int error) {
        errno = error;
        return -1;
    }

    int m_made = 0;
};

bool OffersUnnamedFiles(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    return true;
}

void RemoveAllIn(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder)) {
        fs::remove_all(entry.path());
    }
}

struct UnnamedCase {
    const char* name;
    int refuseUnnamedFile; // 0: the system's own answer
};

void PrintTo(const UnnamedCase& c, std::ostream* out) {
    *out << c.name;
}

// With unnamed files, and where the file system or the kernel has none (each of the errors it
// gives then).
const UnnamedCase kSaveWays[] = {
    {"Unnamed", 0},
    {"NamedWhereUnsupported", EOPNOTSUPP},
    {"NamedOnAnOldKernel", EISDIR},
    {"NamedWhereRefusedAsInvalid", EINVAL},
};

class SaveWay : public SettingsFolder, public testing::WithParamInterface<UnnamedCase> {};

// A program name of 251 bytes gives a settings name of 255, as long as a name may be: the
// temporary file cannot carry the name and more.
TEST_P(SaveWay, LongestFileNameIsSaved) {
    const fs::path path = m_folder / (std::string(251, 'n') + ".sav");
    for (const bool invert : {true, false}) { // made, then replaced
        FaultyCalls calls;
        calls.refuseUnnamedFile = GetParam().refuseUnnamedFile;
        const std::string text = FormatSettings({kInitialMasks, invert});
        EXPECT_TRUE(WriteFileAtomically(path.string(), text, calls)) << "invert " << invert;
        EXPECT_EQ(ReadFile(path), text);
    }
    EXPECT_EQ(Entries(), Names{path.filename().string()});
}

// A save stopped after each of its calls in turn, as a kill would stop it, leaves the file as
// the old settings or the new. Written unnamed, the new text gets a name only once complete,
// so no kill leaves a part of it behind; the one name a kill can leave, between linking the
// file in and putting it in place, holds the whole text.
TEST_P(SaveWay, KillAtAnyPointLeavesTheOldOrTheNewFile) {
    const bool unnamed = GetParam().refuseUnnamedFile == 0;
    if (unnamed && !OffersUnnamedFiles(m_folder)) {
        GTEST_SKIP() << "this file system makes no unnamed files";
    }
    const Settings was{kInitialMasks, false};
    const Settings after{{1, 2, 4, 8, 16, 32, 64, 128}, true};
    int stopsThatLeftAName = 0;
    for (int stop = 0;; ++stop) {
        ASSERT_LT(stop, 100) << "the save never completed";
        RemoveAllIn(m_folder);
        WriteFile(m_path, FormatSettings(was));
        FaultyCalls calls;
        calls.refuseUnnamedFile = GetParam().refuseUnnamedFile;
        calls.stopAt = stop;
        const bool saved = WriteFileAtomically(m_path.string(), FormatSettings(after), calls);
        const auto loaded = LoadSettingsFile(m_path.string());
        EXPECT_TRUE(loaded == was || loaded == after) << "stopped at call " << stop;
        const Names names = Entries();
        if (unnamed && names != Names{"segpick.sav"}) {
            ++stopsThatLeftAName;
            for (const std::string& name : names) {
                EXPECT_EQ(ReadFile(m_folder / name),
                          FormatSettings(name == "segpick.sav" ? was : after))
                    << "stopped at call " << stop << ", " << name;
            }
        }
        if (saved) {
            EXPECT_EQ(ReadFile(m_path), FormatSettings(after));
            EXPECT_EQ(names, Names{"segpick.sav"});
            break;
        }
    }
    EXPECT_LE(stopsThatLeftAName, 1);
}

INSTANTIATE_TEST_SUITE_P(Save, SaveWay, testing::ValuesIn(kSaveWays),
                         [](const auto& row) { return std::string(row.param.name); });

struct RefusalCase {
    const char* name;
    int error;             // why the folder refuses a new file
    bool rewrittenInPlace; // or else the save fails
};

void PrintTo(const RefusalCase& c, std::ostream* out) {
    *out << c.name;
}

class RefusedNewFile : public SettingsFolder, public testing::WithParamInterface<RefusalCase> {};

// Only a folder that takes no new file gets the file rewritten in place; a full disk or quota
// fails the save and leaves the old file as it was.
TEST_P(RefusedNewFile, RewritesInPlaceOnlyWhereTheFolderRefusesIt) {
    const RefusalCase& c = GetParam();
    WriteFile(m_path, kDefaultFile);
    FaultyCalls calls;
    calls.refuseNewFile = c.error;
    const std::string after = FormatSettings({kInitialMasks, true});
    EXPECT_EQ(WriteFileAtomically(m_path.string(), after, calls), c.rewrittenInPlace);
    EXPECT_EQ(ReadFile(m_path), c.rewrittenInPlace ? after : kDefaultFile);
    EXPECT_EQ(Entries(), Names{"segpick.sav"});
}

const RefusalCase kRefusals[] = {
    {"NoPermission", EACCES, true},      {"NotPermitted", EPERM, true},
    {"ReadOnlyFileSystem", EROFS, true}, {"DiskFull", ENOSPC, false},
    {"QuotaExceeded", EDQUOT, false},
};

INSTANTIATE_TEST_SUITE_P(Save, RefusedNewFile, testing::ValuesIn(kRefusals),
                         [](const auto& row) { return std::string(row.param.name); });

struct RewriteCase {
    const char* name;
    std::string_view before;
    Settings was; // what `before` loads as
    Settings after;
};

void PrintTo(const RewriteCase& c, std::ostream* out) {
    *out << c.name;
}

class KilledRewrite : public SettingsFolder, public testing::WithParamInterface<RewriteCase> {};

// The folder takes no new file, so the file is rewritten in place. The rewrite is stopped after
// each of its calls in turn, as a kill would stop it, and every time the file loads as the old
// settings or the new, never as a mix of the two.
TEST_P(KilledRewrite, LoadsAsTheOldOrTheNewSettings) {
    const RewriteCase& c = GetParam();
    const std::string after = FormatSettings(c.after);
    for (int stop = 0;; ++stop) {
        ASSERT_LT(stop, 100) << "the rewrite never completed";
        WriteFile(m_path, c.before);
        struct stat was {};
        ASSERT_EQ(::stat(m_path.c_str(), &was), 0);
        FaultyCalls calls;
        calls.refuseNewFile = EACCES;
        calls.stopAt = stop;
        const bool saved = WriteFileAtomically(m_path.string(), after, calls);
        const auto loaded = LoadSettingsFile(m_path.string());
        EXPECT_TRUE(loaded == c.was || loaded == c.after)
            << "stopped at call " << stop << ", the file holds "
            << testing::PrintToString(ReadFile(m_path));
        struct stat now {};
        ASSERT_EQ(::stat(m_path.c_str(), &now), 0);
        EXPECT_EQ(now.st_ino, was.st_ino) << "not rewritten in place";
        if (saved) {
            EXPECT_EQ(ReadFile(m_path), after);
            break;
        }
    }
    EXPECT_EQ(Entries(), Names{"segpick.sav"});
}

const RewriteCase kRewrites[] = {
    {"HandMadeShortFile", "16 64\r\n", {{16, 64}, false}, {{16, 64, 0, 8, 2, 32, 128, 4}, false}},
    {"Shorter",
     "  16  64   1   8   2  32 128   4\r\nFALSE\r\n",
     {kInitialMasks, false},
     {{1, 2, 4, 8, 16, 32, 64, 128}, true}},
    {"Longer",
     "  16  64   1   8   2  32 128   4\r\nTRUE\r\n",
     {kInitialMasks, true},
     {{128, 64, 32, 16, 8, 4, 2, 1}, false}},
    {"FromEmpty", "", {kZero, false}, {kInitialMasks, true}},
    {"FromLongerText",
     "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"
     "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef",
     {kZero, false},
     {kInitialMasks, false}},
};

INSTANTIATE_TEST_SUITE_P(Save, KilledRewrite, testing::ValuesIn(kRewrites),
                         [](const auto& row) { return std::string(row.param.name); });

// Two instances that rewrite one file in place take turns: while another holds the file's
// lock, a rewrite waits for it, and the file keeps its text until then.
TEST_F(SettingsFolder, InPlaceRewriteWaitsForTheLockOfAnother) {
    WriteFile(m_path, kDefaultFile);
    const int other = ::open(m_path.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);

    std::mutex mutex;
    std::condition_variable changed;
    bool asked = false;
    bool done = false;
    FaultyCalls calls;
    calls.refuseNewFile = EACCES;
    calls.onLock = [&] {
        const std::lock_guard lock(mutex);
        asked = true;
        changed.notify_all();
    };
    const std::string after = FormatSettings({kInitialMasks, true});
    bool saved = false;
    std::thread instance([&] {
        saved = WriteFileAtomically(m_path.string(), after, calls);
        const std::lock_guard lock(mutex);
        done = true;
        changed.notify_all();
    });
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return asked || done; });
        EXPECT_FALSE(done) << "the rewrite went on while another instance held the lock";
    }
    EXPECT_EQ(ReadFile(m_path), kDefaultFile);
    EXPECT_EQ(::flock(other, LOCK_UN), 0);
    instance.join();
    ::close(other);
    EXPECT_TRUE(saved);
    EXPECT_EQ(ReadFile(m_path), after);
}

TEST_F(SettingsFolder, HugeSparseFileLoadsAsFastAsAMissingOne) {
    using Clock = std::chrono::steady_clock;
    auto timeLoad = [&] {
        const auto start = Clock::now();
        const auto loaded = LoadSettingsFile(m_path.string());
        const auto took =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
        return std::pair{loaded, took};
    };
    const auto [missing, missingTook] = timeLoad();
    EXPECT_EQ(missing, std::nullopt);

    const int fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    const bool grown = ::ftruncate(fd, off_t{10} * 1000 * 1000 * 1000) == 0;
    ::close(fd);
    if (!grown) {
        GTEST_SKIP() << "the temporary folder's file system has no room for a sparse 10 GB file";
    }
    const auto [huge, hugeTook] = timeLoad();
    EXPECT_EQ(huge, (Settings{kZero, false})) << "zero bytes are blanks: every mask is missing";
    std::cout << "load: missing file " << missingTook.count() << " ms, 10 GB of zeros "
              << hugeTook.count() << " ms\n";
    // Reading the whole file takes tens of seconds; a MiB takes milliseconds.
    EXPECT_LT(hugeTook.count(), 1000) << "the load read far more than the first MiB";
}

void PrintTo(const SpecialCase& c, std::ostream* out) {
    *out << c.name;
}

void PrintTo(const InPlaceCase& c, std::ostream* out) {
    *out << c.name;
}

// A temporary folder that an unprivileged child may enter; removed with all it holds.
class OpenFolder {
public:
    OpenFolder() {
        std::string pattern = (fs::temp_directory_path() / "segpick-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) {
            m_path = pattern;
            fs::permissions(m_path, fs::perms(0755));
        }
    }
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;
    ~OpenFolder() {
        std::error_code ignored;
        for (const auto& entry : fs::recursive_directory_iterator(m_path, ignored)) {
            if (entry.is_directory(ignored) && !entry.is_symlink(ignored)) {
                fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
            }
        }
        fs::remove_all(m_path, ignored);
    }
    [[nodiscard]] const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

// Hands a folder to the unprivileged user that the children become.
void giveToNobody(const fs::path& path) {
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    }
}

struct ProgramRun {
    int status = -1; // exit status, -1 when it did not exit
    std::string out; // what it printed, without the last line end
};

// The strings as the argument list of execve, ended by a null pointer.
std::vector<char*> NullEnded(const std::vector<std::string>& strings) {
    std::vector<char*> list;
    list.reserve(strings.size() + 1);
    for (const auto& text : strings) {
        list.push_back(const_cast<char*>(text.c_str()));
    }
    list.push_back(nullptr);
    return list;
}

// Everything that comes through `fd` until its writers have closed it.
std::string ReadToEnd(int fd) {
    std::string out;
    char buffer[4096];
    for (ssize_t got = 0; (got = ::read(fd, buffer, sizeof buffer)) != 0;) {
        if (got > 0) {
            out.append(buffer, static_cast<std::size_t>(got));
        } else if (errno != EINTR) {
            break;
        }
    }
    return out;
}

// Runs `program` in a forked child inside `folder`, with exactly the environment given. The
// child sets itself up with `prepare` (returning false ends it with status 120).
ProgramRun runProgram(
    const fs::path& program, const std::vector<std::string>& arguments, const fs::path& folder,
    const std::vector<std::string>& environment,
    const std::function<bool()>& prepare = [] { return true; }) {
    int channel[2];
    if (::pipe2(channel, O_CLOEXEC) != 0) {
        return {};
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(channel[1], STDOUT_FILENO);
        if (::chdir(folder.c_str()) != 0 || !prepare()) {
            ::_exit(120);
        }
        std::vector<std::string> argv{program.string()};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        ::execve(program.c_str(), NullEnded(argv).data(), NullEnded(environment).data());
        ::_exit(121);
    }
    ::close(channel[1]);
    ProgramRun run;
    run.out = ReadToEnd(channel[0]);
    ::close(channel[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (run.out.ends_with('\n')) {
        run.out.pop_back();
    }
    return run;
}

// A copy of the settings probe at `path`, which stands in for the program file.
void placeProgram(const fs::path& path) {
    fs::copy_file(SEGPICK_PROBE_PATH, path, fs::copy_options::overwrite_existing);
    fs::permissions(path, fs::perms(0755));
}

bool isEmptyFolder(const fs::path& folder) {
    return fs::is_empty(folder);
}

TEST(ProgramPath, FolderNameThatIsNoTextStillWorks) {
    const OpenFolder root;
    const fs::path folder = root.path() / "caf\xE9 \xFF\xFE";
    fs::create_directory(folder);
    fs::create_directory(root.path() / "cwd");
    placeProgram(folder / "segpick");
    const std::string beside = (folder / "segpick.sav").string();
    const std::vector<std::string> env{"HOME=" + (root.path() / "home").string()};

    EXPECT_EQ(runProgram(folder / "segpick", {"where"}, root.path() / "cwd", env).out, beside);
    EXPECT_EQ(runProgram(folder / "segpick", {"save", "TRUE"}, root.path() / "cwd", env).status, 0);
    EXPECT_EQ(ReadFile(beside), FormatSettings({kInitialMasks, true}));
    EXPECT_EQ(runProgram(folder / "segpick", {"load"}, root.path() / "cwd", env).out,
              FormatSettings({kInitialMasks, true}));
    EXPECT_TRUE(isEmptyFolder(root.path() / "cwd")) << "nothing goes to the current folder";
}

TEST(ProgramPath, RemovedProgramFileKeepsItsName) {
    const OpenFolder root;
    placeProgram(root.path() / "segpick");
    const auto run = runProgram(root.path() / "segpick", {"forget-me", "where"}, root.path(), {});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, (root.path() / "segpick.sav").string());
}

// Without /proc the program file cannot be found: nothing is loaded or saved, least of all in
// the current folder.
TEST(ProgramPath, UnknownProgramPathLoadsAndSavesNothing) {
    if (underSanitizer()) {
        GTEST_SKIP() << "the sanitizer's run-time cannot start without /proc";
    }
    const OpenFolder root;
    placeProgram(root.path() / "segpick");
    WriteFile(root.path() / ".sav", FormatSettings({{1, 2, 3, 4, 5, 6, 7, 8}, true}));
    WriteFile(root.path() / "segpick.sav", FormatSettings({{1, 2, 3, 4, 5, 6, 7, 8}, true}));
    auto hideProc = [] {
        return ::unshare(CLONE_NEWNS) == 0 &&
               ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
               ::mount("none", "/proc", "tmpfs", 0, nullptr) == 0;
    };
    const auto probe = runProgram(root.path() / "segpick", {"where"}, root.path(), {}, hideProc);
    if (probe.status == 120) {
        GTEST_SKIP() << "no right to hide /proc in a mount namespace";
    }
    EXPECT_EQ(probe.out, "none");
    EXPECT_EQ(runProgram(root.path() / "segpick", {"load"}, root.path(), {}, hideProc).out, "none");
    EXPECT_EQ(runProgram(root.path() / "segpick", {"save"}, root.path(), {}, hideProc).status, 1);
    const auto untouched = FormatSettings({{1, 2, 3, 4, 5, 6, 7, 8}, true});
    EXPECT_EQ(ReadFile(root.path() / ".sav"), untouched);
    EXPECT_EQ(ReadFile(root.path() / "segpick.sav"), untouched);
    EXPECT_EQ(std::distance(fs::directory_iterator(root.path()), fs::directory_iterator()), 3);
}

// An install the way a package makes it: the folder of the program belongs to root and is not
// writable; the user's home is the user's. Every run is the unprivileged user's.
class SystemInstall : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_root.path().empty());
        fs::create_directory(bin());
        fs::create_directory(home());
        giveToNobody(home());
        fs::create_directory(cwd());
        placeProgram(bin() / "segpick");
        fs::permissions(bin(), fs::perms(0555));
    }

    [[nodiscard]] fs::path bin() const { return m_root.path() / "bin"; }
    [[nodiscard]] fs::path home() const { return m_root.path() / "home"; }
    [[nodiscard]] fs::path cwd() const { return m_root.path() / "cwd"; }
    [[nodiscard]] fs::path xdg() const { return home() / "xdg"; }

    ProgramRun run(const std::vector<std::string>& arguments,
                   std::vector<std::string> environment = {}) const {
        if (environment.empty()) {
            environment = {"HOME=" + home().string(), "XDG_CONFIG_HOME=" + xdg().string()};
        }
        return runProgram(bin() / "segpick", arguments, cwd(), environment, becomeNobody);
    }

    OpenFolder m_root;
};

TEST_F(SystemInstall, ChoosesTheLocationOnce) {
    const std::string beside = (bin() / "segpick.sav").string();
    const std::string inXdg = (xdg() / "segpick" / "segpick.sav").string();
    const std::string inHome = (home() / ".config" / "segpick" / "segpick.sav").string();
    const std::vector<std::string> homeOnly{"HOME=" + home().string()};
    const std::vector<std::string> relativeXdg{"HOME=" + home().string(), "XDG_CONFIG_HOME=cfg"};

    EXPECT_EQ(run({"where"}).out, inXdg) << "read-only folder, no file";
    EXPECT_EQ(run({"where"}, homeOnly).out, inHome) << "XDG_CONFIG_HOME unset";
    EXPECT_EQ(run({"where"}, relativeXdg).out, inHome) << "XDG_CONFIG_HOME relative";

    fs::permissions(bin(), fs::perms(0755));
    WriteFile(bin() / "segpick.sav", kDefaultFile);
    fs::permissions(bin(), fs::perms(0555));
    ASSERT_EQ(::chmod((bin() / "segpick.sav").c_str(), 0644), 0);
    EXPECT_EQ(run({"where"}).out, inXdg) << "a file beside that only root may write";
    ASSERT_EQ(::chmod((bin() / "segpick.sav").c_str(), 0666), 0);
    EXPECT_EQ(run({"where"}).out, beside) << "a writable file beside";

    fs::remove(bin() / "segpick.sav");
    fs::permissions(bin(), fs::perms(0777));
    EXPECT_EQ(run({"where"}).out, beside) << "a writable folder";
    EXPECT_TRUE(isEmptyFolder(cwd()));
}

// Started with no usable HOME, as `env -i` starts it, the program takes the home folder from the
// password database; only a user that the database does not know has none.
TEST_F(SystemInstall, WithoutHomeThePasswordDatabaseKnowsIt) {
    const uid_t user = ::geteuid() == 0 ? 65534 : ::geteuid();
    const passwd* entry = ::getpwuid(user);
    if (entry == nullptr || entry->pw_dir == nullptr || entry->pw_dir[0] != '/') {
        GTEST_SKIP() << "the password database gives this user no home folder";
    }
    const std::string inDatabaseHome =
        (fs::path(entry->pw_dir) / ".config" / "segpick" / "segpick.sav").lexically_normal();
    EXPECT_EQ(run({"where"}, {"PATH=/bin"}).out, inDatabaseHome) << "neither HOME nor XDG";
    EXPECT_EQ(run({"where"}, {"HOME="}).out, inDatabaseHome) << "HOME empty";
    EXPECT_EQ(run({"where"}, {"HOME=home"}).out, inDatabaseHome) << "HOME relative";
    EXPECT_EQ(run({"where"}, {"HOME=" + home().string()}).out,
              (home() / ".config" / "segpick" / "segpick.sav").string())
        << "a usable HOME still comes first";

    // A user unknown to the database has no home: the settings stay beside the program.
    uid_t unknown = 54321;
    while (::getpwuid(unknown) != nullptr) {
        ++unknown;
    }
    const auto asUnknown = [unknown] { return ::setgid(unknown) == 0 && ::setuid(unknown) == 0; };
    if (::geteuid() == 0) {
        EXPECT_EQ(runProgram(bin() / "segpick", {"where"}, cwd(), {"PATH=/bin"}, asUnknown).out,
                  (bin() / "segpick.sav").string());
    }
    EXPECT_TRUE(isEmptyFolder(cwd()));
}

TEST_F(SystemInstall, SettingsSurviveARestartInTheConfigFolder) {
    ASSERT_EQ(run({"load"}).out, "none");
    ASSERT_EQ(run({"save", "TRUE"}).status, 0);
    const fs::path saved = xdg() / "segpick" / "segpick.sav";
    EXPECT_EQ(ReadFile(saved), FormatSettings({kInitialMasks, true}));
    EXPECT_EQ(run({"load"}).out, FormatSettings({kInitialMasks, true}));
    // The folders made for it are the user's alone.
    for (const fs::path& made : {xdg(), xdg() / "segpick"}) {
        struct stat info {};
        ASSERT_EQ(::stat(made.c_str(), &info), 0) << made;
        EXPECT_EQ(info.st_mode & 0777, 0700U) << made;
    }
    ASSERT_EQ(run({"save", "FALSE"}).status, 0);
    EXPECT_EQ(ReadFile(saved), kDefaultFile);
    EXPECT_TRUE(isEmptyFolder(cwd()));
    EXPECT_EQ(std::distance(fs::directory_iterator(bin()), fs::directory_iterator()), 1);
}

// A ".." in XDG_CONFIG_HOME makes only the folders of the path it resolves to.
TEST_F(SystemInstall, DotDotInTheConfigHomeMakesNoFolderOffThePath) {
    const std::vector<std::string> environment{
        "HOME=" + home().string(), "XDG_CONFIG_HOME=" + (home() / "deep/nothere/../cfg").string()};
    ASSERT_EQ(run({"save", "TRUE"}, environment).status, 0);
    EXPECT_EQ(ReadFile(home() / "deep" / "cfg" / "segpick" / "segpick.sav"),
              FormatSettings({kInitialMasks, true}));
    EXPECT_EQ(run({"load"}, environment).out, FormatSettings({kInitialMasks, true}));
    Names made;
    for (const auto& entry : fs::recursive_directory_iterator(home())) {
        made.push_back(fs::relative(entry.path(), home()).string());
    }
    std::sort(made.begin(), made.end());
    EXPECT_EQ(made,
              (Names{"deep", "deep/cfg", "deep/cfg/segpick", "deep/cfg/segpick/segpick.sav"}));
}

TEST_F(SystemInstall, WritableFileBesideTheProgramIsRewrittenThere) {
    fs::permissions(bin(), fs::perms(0755));
    WriteFile(bin() / "segpick.sav", "junk that is longer than the settings are, by far, yes\r\n");
    fs::permissions(bin(), fs::perms(0555));
    ASSERT_EQ(::chmod((bin() / "segpick.sav").c_str(), 0666), 0);
    ASSERT_EQ(run({"save", "TRUE"}).status, 0);
    EXPECT_EQ(ReadFile(bin() / "segpick.sav"), FormatSettings({kInitialMasks, true}));
    EXPECT_FALSE(fs::exists(xdg()));
}

} // namespace
} // namespace segpick
