// The writer where only POSIX calls can set the scene: permissions, links, FIFOs and devices,
// resource limits, other users, signals, and faults made to order through FaultyCalls.
#include "fileio/AtomicFile.h"
#include "fileio/PosixCalls.h"

#include "FaultyCalls.h"
#include "WriteFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace displaytools {
namespace {

namespace fs = std::filesystem;
using test::Call;
using test::FaultyCalls;
using test::kTag;
using test::Names;
using test::PieceSource;
using test::ReadFile;
using test::WriteFile;
using test::WriteFolder;

// Runs `body` in a forked child and gives its exit code (-1 if it died).
int RunInChild(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Drops root's rights in a forked child, so that permissions count.
bool BecomeNobody() {
    return ::geteuid() != 0 || (::setgid(65534) == 0 && ::setuid(65534) == 0);
}

// A process id that no process has: a child's, once it has ended and been waited for.
pid_t EndedProcess() {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::_exit(0);
    }
    ::waitpid(pid, nullptr, 0);
    return pid;
}

// Writes `text` to a file of /proc/self, as a user namespace's maps are written.
bool WriteProcFile(const char* name, const std::string& text) {
    const int fd = ::open((std::string("/proc/self/") + name).c_str(), O_WRONLY | O_CLOEXEC);
    const bool written =
        fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (fd >= 0) {
        ::close(fd);
    }
    return written;
}

// A PID namespace for the children to come: root may make one as it is; another user makes a
// user namespace with it, in which it stays itself, so that the folder's permissions count as
// before.
bool MakePidNamespace() {
    if (::unshare(CLONE_NEWPID) == 0) {
        return true;
    }
    const std::string uid = std::to_string(::getuid());
    const std::string gid = std::to_string(::getgid());
    return ::unshare(CLONE_NEWUSER | CLONE_NEWPID) == 0 &&
           WriteProcFile("uid_map", uid + " " + uid + " 1") && WriteProcFile("setgroups", "deny") &&
           WriteProcFile("gid_map", gid + " " + gid + " 1");
}

// Runs `body` as the first process of a PID namespace of its own, as in a container that shares
// the folder: no process of this namespace is known there by its id. Its exit code (-1 if it
// died), or kNoNamespace where no namespace can be made.
constexpr int kNoNamespace = 125;

int RunInOtherPidNamespace(const std::function<int()>& body) {
    // A child makes the namespace, so that this process's later children stay in its own.
    return RunInChild([&] { return MakePidNamespace() ? RunInChild(body) : kNoNamespace; });
}

// Holds a lock of the kind a writer holds on its temporary file (an open file description lock
// on `length` bytes from `start`, 0 for all), through an open file of its own.
int LockWith(const fs::path& path, off_t start, off_t length) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
    if (fd >= 0 && ::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// What lies at a path without following a link: the kind and, for a link, where it points.
std::string Describe(const fs::path& path) {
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

TEST_F(WriteFolder, NewFileGetsThePermissionsTheUmaskLeaves) {
    const mode_t before = ::umask(027);
    const WriteResult written = WriteFileAtomically(m_path.string(), "text", kTag);
    ::umask(before);
    ASSERT_TRUE(written) << written.reason;
    struct stat info {};
    ASSERT_EQ(::stat(m_path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640U);
    EXPECT_EQ(ReadFile(m_path), "text");
}

TEST_F(WriteFolder, ReplacedFileKeepsItsPermissions) {
    WriteFile(m_path, "old text that is longer than the new one, much longer\r\n");
    ASSERT_EQ(::chmod(m_path.c_str(), 0640), 0);
    ASSERT_TRUE(WriteFileAtomically(m_path.string(), "new\r\n", kTag));
    EXPECT_EQ(ReadFile(m_path), "new\r\n");
    struct stat info {};
    ASSERT_EQ(::stat(m_path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640U);
    EXPECT_EQ(Entries(), Names{"out.h"});
}

TEST_F(WriteFolder, SymlinkedFileIsReplacedBehindTheLink) {
    const fs::path real = m_folder / "real.h";
    WriteFile(real, "old\r\n");
    fs::create_symlink(real, m_path);
    const WriteResult written = WriteFileAtomically(m_path.string(), "new\r\n", kTag);
    ASSERT_TRUE(written);
    EXPECT_EQ(written.target, real.string());
    EXPECT_TRUE(fs::is_symlink(m_path));
    EXPECT_EQ(ReadFile(real), "new\r\n");
}

TEST_F(WriteFolder, ReadOnlyFileIsNotReplaced) {
    WriteFile(m_path, "old");
    ASSERT_EQ(::chmod(m_path.c_str(), 0444), 0);
    // The folder stays writable, so only the file's own permission can stop the write.
    ASSERT_EQ(::chmod(m_folder.c_str(), 0777), 0);
    const int rc = RunInChild([&] {
        // root may write anything: check as an ordinary user.
        if (!BecomeNobody()) {
            return 2;
        }
        const WriteResult written = WriteFileAtomically(m_path.string(), "new\r\n", kTag);
        return !written && written.step == WriteStep::Target && written.error == EACCES ? 0 : 1;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ReadFile(m_path), "old");
    EXPECT_EQ(Entries(), Names{"out.h"});
}

TEST_F(WriteFolder, WriteFailingMidwayKeepsTheEarlierFile) {
    WriteFile(m_path, "old");
    const int rc = RunInChild([&] {
        // Files may grow to 10 bytes only; the write then fails with EFBIG.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{10, 10};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            return 2;
        }
        const WriteResult written =
            WriteFileAtomically(m_path.string(), "a text longer than ten bytes", kTag);
        return !written && written.step == WriteStep::Fill && written.error == EFBIG ? 0 : 1;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ReadFile(m_path), "old");
    EXPECT_EQ(Entries(), Names{"out.h"});
}

struct SpecialCase {
    const char* name;
    bool throughLink; // the path is a link to the special file
    char kind;        // 'p' a FIFO with a reader, 'q' one without, 'd' a folder
};

void PrintTo(const SpecialCase& c, std::ostream* out) {
    *out << c.name;
}

class SpecialTarget : public WriteFolder, public testing::WithParamInterface<SpecialCase> {};

TEST_P(SpecialTarget, IsNeitherWrittenNorReplaced) {
    const SpecialCase& c = GetParam();
    const fs::path special = c.throughLink ? m_folder / "special" : m_path;
    int reader = -1;
    if (c.kind == 'd') {
        fs::create_directory(special);
    } else {
        ASSERT_EQ(::mkfifo(special.c_str(), 0666), 0);
        if (c.kind == 'p') {
            reader = ::open(special.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            ASSERT_GE(reader, 0);
        }
    }
    if (c.throughLink) {
        fs::create_symlink("special", m_path);
    }
    const std::string before = Describe(m_path);
    const std::string specialBefore = Describe(special);

    const WriteResult written = WriteFileAtomically(m_path.string(), "text", kTag);
    EXPECT_FALSE(written);
    EXPECT_EQ(written.step, WriteStep::Target);
    EXPECT_EQ(Describe(m_path), before);
    EXPECT_EQ(Describe(special), specialBefore);
    if (reader >= 0) {
        char byte = 0;
        EXPECT_LE(::read(reader, &byte, 1), 0) << "the FIFO's reader got data";
        ::close(reader);
    }
    EXPECT_EQ(Entries(), c.throughLink ? (Names{"out.h", "special"}) : Names{"out.h"})
        << "a temporary file was left";
}

const SpecialCase kSpecialCases[] = {
    {"FifoWithReader", false, 'p'},      {"FifoWithoutReader", false, 'q'},
    {"LinkToFifoWithReader", true, 'p'}, {"LinkToFifo", true, 'q'},
    {"LinkToFolder", true, 'd'},
};

INSTANTIATE_TEST_SUITE_P(Write, SpecialTarget, testing::ValuesIn(kSpecialCases),
                         [](const auto& row) { return std::string(row.param.name); });

// A character device takes the bytes itself and stays where it is: /dev/null, a node of the
// null device's numbers, a link to one, and a terminal, whose other end reads what came.
TEST_F(WriteFolder, CharacterDeviceIsWrittenNotReplaced) {
    EXPECT_TRUE(WriteFileAtomically("/dev/null", "thrown away", kTag));
    EXPECT_EQ(Describe("/dev/null"), "char 1:3");

    if (::mknod(m_path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
        fs::create_symlink("out.h", m_folder / "link.h");
        EXPECT_TRUE(WriteFileAtomically(m_path.string(), "text", kTag));
        EXPECT_TRUE(WriteFileAtomically((m_folder / "link.h").string(), "text", kTag));
        EXPECT_EQ(Describe(m_path), "char 1:3");
        EXPECT_EQ(Describe(m_folder / "link.h"), "link to out.h");
        EXPECT_EQ(Entries(), (Names{"link.h", "out.h"})) << "a temporary file was left";
    }

    const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(::grantpt(terminal), 0);
    ASSERT_EQ(::unlockpt(terminal), 0);
    const std::string other = ::ptsname(terminal);
    EXPECT_TRUE(WriteFileAtomically(other, "\xA8\x70\xB8", kTag));
    // The bytes reach this end by the terminal's own work; bounded, so a fault cannot hang.
    pollfd ready{terminal, POLLIN, 0};
    ASSERT_EQ(::poll(&ready, 1, 10000), 1) << "nothing came through the terminal";
    char got[8] = {};
    EXPECT_EQ(::read(terminal, got, sizeof got), 3);
    EXPECT_EQ(std::string(got, 3), "\xA8\x70\xB8");
    ::close(terminal);
}

// A device takes a source's pieces too, and a write it refuses, or a source that stops, fails
// the write as it would a file's.
TEST_F(WriteFolder, CharacterDeviceTakesPiecesAndTheirFailures) {
    PieceSource source = PieceSource::OfSizes({3, 100000, 4});
    EXPECT_TRUE(WriteFileAtomically("/dev/null", source.Source(), kTag));

    FaultyCalls full;
    full.failWrite = 1;
    WriteResult written = WriteFileAtomically("/dev/null", source.Source(), kTag, full);
    EXPECT_FALSE(written);
    EXPECT_EQ(written.step, WriteStep::Fill);
    EXPECT_EQ(written.error, ENOSPC) << written.reason;
    EXPECT_EQ(source.refused, 1);

    source.stopAfter = 2;
    written = WriteFileAtomically("/dev/null", source.Source(), kTag);
    EXPECT_FALSE(written);
    EXPECT_EQ(written.step, WriteStep::Fill);
    EXPECT_EQ(written.error, ECANCELED) << written.reason;
    EXPECT_EQ(Describe("/dev/null"), "char 1:3");
}

TEST_F(WriteFolder, DanglingLinkGetsTheFileItNames) {
    fs::create_directory(m_folder / "sub");
    const std::pair<std::string, std::string> cases[] = {
        // link text, the file that must appear
        {"real.h", "real.h"},
        {"sub/real.h", "sub/real.h"},
        {"sub/../sub/deep.h", "sub/deep.h"},
        {(m_folder / "absolute.h").string(), "absolute.h"},
        {"chain", "end.h"}, // chain -> end.h
    };
    fs::create_symlink("end.h", m_folder / "chain");
    for (const auto& [target, made] : cases) {
        fs::remove(m_path);
        fs::create_symlink(target, m_path);
        EXPECT_TRUE(WriteFileAtomically(m_path.string(), "text", kTag)) << target;
        EXPECT_EQ(Describe(m_path), "link to " + target);
        EXPECT_EQ(ReadFile(m_folder / made), "text") << target;
    }
    // Nothing else was made, temporaries included.
    EXPECT_EQ(Entries(), (Names{"absolute.h", "chain", "end.h", "out.h", "real.h", "sub"}));
    Names inSub;
    for (const auto& entry : fs::directory_iterator(m_folder / "sub")) {
        inSub.push_back(entry.path().filename().string());
    }
    std::sort(inSub.begin(), inSub.end());
    EXPECT_EQ(inSub, (Names{"deep.h", "real.h"}));
}

struct UnfollowedCase {
    const char* name;
    const char* link;   // the text of the link at the path
    const char* second; // the text of a link "second.h" beside it, if any
    int error;
};

void PrintTo(const UnfollowedCase& c, std::ostream* out) {
    *out << c.name;
}

class UnfollowedLink : public WriteFolder, public testing::WithParamInterface<UnfollowedCase> {};

TEST_P(UnfollowedLink, IsLeftAloneWithTheError) {
    const UnfollowedCase& c = GetParam();
    fs::create_symlink(c.link, m_path);
    if (c.second != nullptr) {
        fs::create_symlink(c.second, m_folder / "second.h");
    }
    const Names before = Entries();
    const WriteResult written = WriteFileAtomically(m_path.string(), "text", kTag);
    EXPECT_FALSE(written);
    EXPECT_EQ(written.error, c.error) << written.reason;
    EXPECT_EQ(Describe(m_path), std::string("link to ") + c.link);
    EXPECT_EQ(Entries(), before);
}

const UnfollowedCase kUnfollowed[] = {
    {"IntoAMissingFolder", "missing/real.h", nullptr, ENOENT},
    {"ToItself", "out.h", nullptr, ELOOP},
    {"LoopOfTwo", "second.h", "out.h", ELOOP},
};

INSTANTIATE_TEST_SUITE_P(Write, UnfollowedLink, testing::ValuesIn(kUnfollowed),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(WriteFolder, DanglingLinkIsFilledAtOnceOrNotAtAll) {
    fs::create_symlink("real.h", m_path);
    const int rc = RunInChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{10, 10};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            return 2;
        }
        return WriteFileAtomically(m_path.string(), "a text longer than ten bytes", kTag) ? 1 : 0;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(Describe(m_path), "link to real.h");
    EXPECT_EQ(Entries(), Names{"out.h"}) << "a part of the text was left behind";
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
const UnnamedCase kWriteWays[] = {
    {"Unnamed", 0},
    {"NamedWhereUnsupported", EOPNOTSUPP},
    {"NamedOnAnOldKernel", EISDIR},
    {"NamedWhereRefusedAsInvalid", EINVAL},
};

// The writer's folder with a check of a source's bytes in the file.
class SourceFolder : public WriteFolder {
protected:
    // Writes the source as a new file, then over that, through calls that `setUp` prepares:
    // each time the file holds the source's bytes, nothing else is left, and the source ran
    // `runs` times.
    void ExpectWrittenByteForByte(PieceSource& source,
                                  const std::function<void(FaultyCalls&)>& setUp, int runs) {
        const std::string whole = source.Whole();
        for (const char* way : {"made", "replaced"}) {
            FaultyCalls calls;
            setUp(calls);
            source.runs = 0;
            const WriteResult written =
                WriteFileAtomically(m_path.string(), source.Source(), kTag, calls);
            EXPECT_TRUE(written) << way << ": " << written.reason;
            EXPECT_EQ(source.runs, runs) << way;
            EXPECT_TRUE(ReadFile(m_path) == whole) << way << ": the bytes differ";
            EXPECT_EQ(Entries(), Names{"out.h"}) << way;
        }
    }
};

class WriteWay : public SourceFolder, public testing::WithParamInterface<UnnamedCase> {};

// A name of 255 bytes is as long as a name may be: the temporary file cannot carry it and more.
TEST_P(WriteWay, LongestFileNameIsWritten) {
    const fs::path path = m_folder / std::string(255, 'n');
    for (const std::string_view text : {"made\n", "then replaced\n"}) {
        FaultyCalls calls;
        calls.refuseUnnamedFile = GetParam().refuseUnnamedFile;
        const WriteResult written = WriteFileAtomically(path.string(), text, kTag, calls);
        EXPECT_TRUE(written) << text << written.reason;
        EXPECT_EQ(ReadFile(path), text);
    }
    EXPECT_EQ(Entries(), Names{path.filename().string()});
}

// A write stopped after each of its calls in turn, as a kill would stop it, leaves the old
// bytes or the new. Written unnamed, the new file gets a name only once complete, so no kill
// leaves a part of it behind; the one name a kill can leave, between linking the file in and
// putting it in place, holds the whole text.
TEST_P(WriteWay, KillAtAnyPointLeavesTheOldOrTheNewFile) {
    const bool unnamed = GetParam().refuseUnnamedFile == 0;
    if (unnamed && !OffersUnnamedFiles(m_folder)) {
        GTEST_SKIP() << "this file system makes no unnamed files";
    }
    const std::string was = "the old bytes\n";
    const std::string after = "the new bytes, which are longer\n";
    int stopsThatLeftAName = 0;
    for (int stop = 0;; ++stop) {
        ASSERT_LT(stop, 100) << "the write never completed";
        RemoveAllIn(m_folder);
        WriteFile(m_path, was);
        FaultyCalls calls;
        calls.refuseUnnamedFile = GetParam().refuseUnnamedFile;
        calls.stopAt = stop;
        const bool written = bool(WriteFileAtomically(m_path.string(), after, kTag, calls));
        const std::string now = ReadFile(m_path);
        EXPECT_TRUE(now == was || now == after) << "stopped at call " << stop;
        const Names names = Entries();
        if (unnamed && names != Names{"out.h"}) {
            ++stopsThatLeftAName;
            for (const std::string& name : names) {
                EXPECT_EQ(ReadFile(m_folder / name), name == "out.h" ? was : after)
                    << "stopped at call " << stop << ", " << name;
            }
        }
        if (written) {
            EXPECT_EQ(ReadFile(m_path), after);
            EXPECT_EQ(names, Names{"out.h"});
            break;
        }
    }
    EXPECT_LE(stopsThatLeftAName, 1);
}

// The same for a file that is not there yet: there is nothing or the whole new file, and
// written unnamed it is linked in under its own name, so no kill leaves another.
TEST_P(WriteWay, KillAtAnyPointLeavesNothingOrTheNewFile) {
    const bool unnamed = GetParam().refuseUnnamedFile == 0;
    if (unnamed && !OffersUnnamedFiles(m_folder)) {
        GTEST_SKIP() << "this file system makes no unnamed files";
    }
    const std::string after = "the new bytes\n";
    for (int stop = 0;; ++stop) {
        ASSERT_LT(stop, 100) << "the write never completed";
        RemoveAllIn(m_folder);
        FaultyCalls calls;
        calls.refuseUnnamedFile = GetParam().refuseUnnamedFile;
        calls.stopAt = stop;
        const bool written = bool(WriteFileAtomically(m_path.string(), after, kTag, calls));
        if (fs::exists(m_path)) {
            EXPECT_EQ(ReadFile(m_path), after) << "stopped at call " << stop;
        }
        if (unnamed) {
            for (const std::string& name : Entries()) {
                EXPECT_EQ(name, "out.h") << "stopped at call " << stop << ": a name was left";
            }
        }
        if (written) {
            EXPECT_EQ(Entries(), Names{"out.h"});
            break;
        }
    }
}

// A source of many pieces of every size, the named ways included: made new, then replaced.
TEST_P(WriteWay, PiecesGiveTheFileByteForByte) {
    PieceSource source = PieceSource::OfSizes({1, 65535, 70000, 0, 3, 65536, 200000, 9});
    ExpectWrittenByteForByte(
        source, [](FaultyCalls& calls) { calls.refuseUnnamedFile = GetParam().refuseUnnamedFile; },
        1);
}

// The disk fills up at the third write of five: the write fails with that error at the piece
// that met it, writes nothing more (even for a source that goes on regardless), and leaves the
// file as it was (or none) and no temporary.
TEST_P(WriteWay, DiskFullMidwayKeepsTheOldFile) {
    for (const bool existed : {true, false}) {
        for (const bool heeds : {true, false}) {
            RemoveAllIn(m_folder);
            if (existed) {
                WriteFile(m_path, "the old bytes\n");
            }
            const std::string when = std::string(existed ? "over a file" : "no file") +
                                     (heeds ? "" : ", the source going on");
            // Pieces of 100 KiB go out one write each; small ones follow.
            PieceSource source =
                PieceSource::OfSizes({100 << 10, 100 << 10, 100 << 10, 100 << 10, 10, 20});
            source.heedsRefusal = heeds;
            FaultyCalls calls;
            calls.refuseUnnamedFile = GetParam().refuseUnnamedFile;
            calls.failWrite = 2;
            const WriteResult written =
                WriteFileAtomically(m_path.string(), source.Source(), kTag, calls);
            EXPECT_FALSE(written) << when;
            EXPECT_EQ(written.step, WriteStep::Fill) << when;
            EXPECT_EQ(written.error, ENOSPC) << when << ": " << written.reason;
            EXPECT_EQ(written.reason, "No space left on device") << when;
            EXPECT_EQ(source.refused, 2) << when << ": the writer took the piece the disk refused";
            EXPECT_EQ(calls.Writes(), 3) << when << ": written on after the disk was full";
            EXPECT_EQ(source.takenAfterRefusal, 0) << when << ": pieces taken after the refusal";
            EXPECT_EQ(source.runs, 1) << when << ": a full disk is no reason to try the named way";
            if (existed) {
                EXPECT_EQ(ReadFile(m_path), "the old bytes\n") << when;
                EXPECT_EQ(Entries(), Names{"out.h"}) << when << ": a temporary file was left";
            } else {
                EXPECT_EQ(Entries(), Names{}) << when << ": a part of the bytes was left";
            }
        }
    }
}

// A source that stops by itself, before any piece, after a few or after more than one write's
// worth, is a failed write: nothing changes.
TEST_P(WriteWay, SourceThatStopsChangesNothing) {
    for (const int stopAfter : {0, 2, 4}) {
        for (const bool existed : {true, false}) {
            RemoveAllIn(m_folder);
            if (existed) {
                WriteFile(m_path, "the old bytes\n");
            }
            PieceSource source = PieceSource::OfSizes({10, 20, 100000, 30, 40});
            source.stopAfter = stopAfter;
            FaultyCalls calls;
            calls.refuseUnnamedFile = GetParam().refuseUnnamedFile;
            const WriteResult written =
                WriteFileAtomically(m_path.string(), source.Source(), kTag, calls);
            const std::string when = "stopped after " + std::to_string(stopAfter) +
                                     (existed ? ", over a file" : ", no file");
            EXPECT_FALSE(written) << when;
            EXPECT_EQ(written.step, WriteStep::Fill) << when;
            EXPECT_EQ(written.error, ECANCELED) << when << ": " << written.reason;
            if (existed) {
                EXPECT_EQ(ReadFile(m_path), "the old bytes\n") << when;
                EXPECT_EQ(Entries(), Names{"out.h"}) << when << ": a temporary file was left";
            } else {
                EXPECT_EQ(Entries(), Names{}) << when << ": a part of the bytes was left";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Write, WriteWay, testing::ValuesIn(kWriteWays),
                         [](const auto& row) { return std::string(row.param.name); });

// Where nothing may name a filled unnamed file (no /proc, and no right to link by the
// descriptor), the named way writes the file again from a second run of the source.
TEST_F(SourceFolder, UnnamedFileThatCannotBeNamedIsWrittenAgainByName) {
    if (!OffersUnnamedFiles(m_folder)) {
        GTEST_SKIP() << "this file system makes no unnamed files";
    }
    PieceSource source = PieceSource::OfSizes({5, 70000, 65536, 1, 200000});
    ExpectWrittenByteForByte(
        source, [](FaultyCalls& calls) { calls.refuseLink = EPERM; }, 2);
}

struct SignalCase {
    const char* name;
    int signal;
    bool unnamed;  // or the named way, as where the file system makes no unnamed files
    Call at;       // the signal comes as this call is made
    bool caught;   // the program catches the signal itself
    bool newBytes; // what the file holds afterwards
};

void PrintTo(const SignalCase& c, std::ostream* out) {
    *out << c.name;
}

class ClosingSignal : public WriteFolder, public testing::WithParamInterface<SignalCase> {};

// A child process writes a MiB over an existing file and gets a closing signal in the middle.
// Left to the signal, it ends by it as ever, and no temporary file outlives it; a program that
// catches the signal itself writes on to the end.
TEST_P(ClosingSignal, LeavesNoTemporaryFile) {
    const SignalCase& c = GetParam();
    if (c.unnamed && !OffersUnnamedFiles(m_folder)) {
        GTEST_SKIP() << "this file system makes no unnamed files";
    }
    WriteFile(m_path, "old");
    const std::string after(1 << 20, 'n');
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::signal(c.signal, c.caught ? +[](int) {} : SIG_DFL);
        FaultyCalls calls;
        calls.refuseUnnamedFile = c.unnamed ? 0 : EOPNOTSUPP;
        bool sent = false;
        calls.beforeCall = [&](Call call) {
            if (call == c.at && !sent) {
                sent = true;
                ::kill(::getpid(), c.signal);
            }
        };
        const bool written = bool(WriteFileAtomically(m_path.string(), after, kTag, calls));
        ::_exit(!sent ? 3 : written ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    if (c.caught) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    } else {
        ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
        EXPECT_EQ(WTERMSIG(status), c.signal);
    }
    EXPECT_EQ(ReadFile(m_path), c.newBytes ? after : "old");
    EXPECT_EQ(Entries(), Names{"out.h"}) << "a temporary file was left";
}

const SignalCase kSignals[] = {
    {"TermAsTheNamedFileIsMade", SIGTERM, false, Call::MakeTemporary, false, false},
    {"IntAsTheNamedFileIsMade", SIGINT, false, Call::MakeTemporary, false, false},
    {"HupAsTheNamedFileIsMade", SIGHUP, false, Call::MakeTemporary, false, false},
    {"TermWhileTheNamedFileIsWritten", SIGTERM, false, Call::WriteAt, false, false},
    {"IntWhileTheNamedFileIsWritten", SIGINT, false, Call::WriteAt, false, false},
    {"HupWhileTheNamedFileIsWritten", SIGHUP, false, Call::WriteAt, false, false},
    {"TermWhileTheUnnamedFileIsWritten", SIGTERM, true, Call::WriteAt, false, false},
    {"TermAsTheUnnamedFileIsLinked", SIGTERM, true, Call::LinkAt, false, false},
    {"IntAsTheUnnamedFileIsLinked", SIGINT, true, Call::LinkAt, false, false},
    {"HupAsTheUnnamedFileIsLinked", SIGHUP, true, Call::LinkAt, false, false},
    {"TermAsTheNewFileIsPutInPlace", SIGTERM, false, Call::Rename, false, true},
    {"CaughtByTheProgram", SIGTERM, false, Call::WriteAt, true, true},
};

INSTANTIATE_TEST_SUITE_P(Write, ClosingSignal, testing::ValuesIn(kSignals),
                         [](const auto& row) { return std::string(row.param.name); });

struct StaleCase {
    const char* name;
    const char* entry; // %d stands for a process id that no process has
    char kind;         // 'f' a file, 'd' a folder, 'l' a link
    bool removed;
    // Who holds a lock on the file, as its writer would: 'n' nobody, 'h' this process through
    // another open file, 'c' a child process, 'b' this process on one byte of it.
    char lock = 'n';
};

void PrintTo(const StaleCase& c, std::ostream* out) {
    *out << c.name;
}

class StaleName : public WriteFolder, public testing::WithParamInterface<StaleCase> {};

// Only this tag's temporary files whose process has ended and whose lock nobody holds are what
// a kill -9 left: the next write removes them and nothing else. A process id that no process
// here has may be a writer's in another PID namespace, which holds the lock while it writes.
TEST_P(StaleName, IsRemovedByTheNextWriteOnlyIfItsProcessEnded) {
    const StaleCase& c = GetParam();
    std::string name = c.entry;
    if (const auto at = name.find("%d"); at != std::string::npos) {
        name.replace(at, 2, std::to_string(EndedProcess()));
    }
    if (const auto at = name.find("%self"); at != std::string::npos) {
        name.replace(at, 5, std::to_string(::getpid()));
    }
    if (const auto at = name.find("%init"); at != std::string::npos) {
        name.replace(at, 5, "1"); // runs as long as the system does
    }
    const fs::path entry = m_folder / name;
    if (c.kind == 'd') {
        fs::create_directory(entry);
    } else if (c.kind == 'l') {
        fs::create_symlink("out.h", entry);
    } else {
        WriteFile(entry, "left by a kill");
    }
    int held = -1;
    int release[2] = {-1, -1};
    pid_t holder = -1;
    if (c.lock == 'h' || c.lock == 'b') {
        held = c.lock == 'h' ? LockWith(entry, 0, 0) : LockWith(entry, 5, 1);
        ASSERT_GE(held, 0) << "no lock taken";
    } else if (c.lock == 'c') {
        int ready[2];
        ASSERT_EQ(::pipe2(ready, O_CLOEXEC), 0);
        ASSERT_EQ(::pipe2(release, O_CLOEXEC), 0);
        holder = ::fork();
        if (holder == 0) {
            ::close(release[1]);
            char byte = 0;
            if (LockWith(entry, 0, 0) >= 0 && ::write(ready[1], "x", 1) == 1) {
                (void)::read(release[0], &byte, 1); // until the test closes its end
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the child took no lock";
        ::close(ready[0]);
    }
    const WriteResult written = WriteFileAtomically(m_path.string(), "text", kTag);
    if (held >= 0) {
        ::close(held);
    }
    if (holder > 0) {
        ::close(release[1]);
        ::waitpid(holder, nullptr, 0);
        ::close(release[0]);
    }
    ASSERT_TRUE(written) << written.reason;
    EXPECT_EQ(fs::exists(fs::symlink_status(entry)), !c.removed) << name;
    if (!c.removed && c.kind == 'f') {
        EXPECT_EQ(ReadFile(entry), "left by a kill") << name;
    }
    EXPECT_EQ(ReadFile(m_path), "text");
}

const StaleCase kStaleNames[] = {
    {"NamedFileOfAnEndedProcess", ".dt-test-%d-a1B2c3", 'f', true},
    {"LinkedNameOfAnEndedProcess", ".dt-test-%d-7", 'f', true},
    {"OfARunningProcess", ".dt-test-%init-a1B2c3", 'f', false},
    {"OfThisProcess", ".dt-test-%self-a1B2c3", 'f', false},
    {"OfAnotherProgram", ".dt-other-%d-a1B2c3", 'f', false},
    {"WithoutTheDot", "dt-test-%d-a1B2c3", 'f', false},
    {"WithoutAProcess", ".dt-test-a1B2c3", 'f', false},
    {"WithoutAnEnd", ".dt-test-%d", 'f', false},
    {"WithAProcessTooLarge", ".dt-test-99999999999-a1B2c3", 'f', false},
    {"AFolder", ".dt-test-%d-a1B2c3", 'd', false},
    {"ALink", ".dt-test-%d-a1B2c3", 'l', false},
    {"LockedHereOfAnEndedProcess", ".dt-test-%d-a1B2c3", 'f', false, 'h'},
    {"LinkedNameLockedHereOfAnEndedProcess", ".dt-test-%d-7", 'f', false, 'h'},
    {"LockedByAChildOfAnEndedProcess", ".dt-test-%d-a1B2c3", 'f', false, 'c'},
    {"LockedOnOneByteOfAnEndedProcess", ".dt-test-%d-a1B2c3", 'f', false, 'b'},
    {"LockedOfAnotherProgram", ".dt-other-%d-a1B2c3", 'f', false, 'h'},
};

INSTANTIATE_TEST_SUITE_P(Write, StaleName, testing::ValuesIn(kStaleNames),
                         [](const auto& row) { return std::string(row.param.name); });

// A clean-up whose name was made anew after it opened the file (removed by another clean-up,
// and made again by a writer) leaves the new file alone: it removes only the file it locked.
TEST_F(WriteFolder, StaleNameMadeAnewMeanwhileIsLeftAlone) {
    const fs::path stale = m_folder / (".dt-test-" + std::to_string(EndedProcess()) + "-a1B2c3");
    WriteFile(stale, "left by a kill");
    FaultyCalls calls;
    bool madeAnew = false;
    calls.beforeCall = [&](Call call) {
        if (call == Call::LockOpenFile && !madeAnew) {
            madeAnew = true;
            WriteFile(m_folder / "new", "being written");
            fs::rename(m_folder / "new", stale);
        }
    };
    ASSERT_TRUE(WriteFileAtomically(m_path.string(), "text", kTag, calls));
    EXPECT_TRUE(madeAnew) << "the clean-up locked nothing";
    EXPECT_EQ(ReadFile(stale), "being written");
    EXPECT_EQ(ReadFile(m_path), "text");
}

struct CleanUpCase {
    const char* name;
    int refuseUnnamedFile; // EOPNOTSUPP: the named way from the start
    Call at;               // the other write comes as this call is made
};

void PrintTo(const CleanUpCase& c, std::ostream* out) {
    *out << c.name;
}

class CleanUpElsewhere : public WriteFolder, public testing::WithParamInterface<CleanUpCase> {};

// Another write in the same folder from another PID namespace, where this writer's process id
// names no process, comes in the middle of a write: its clean-up removes what a kill left, and
// never the temporary file that this write still fills or is about to put in place. One that
// comes before this write has locked its new file may take that for stale; the write then goes
// on with a new one.
TEST_P(CleanUpElsewhere, LeavesTheTemporaryFileOfAWriteThatGoesOn) {
    const CleanUpCase& c = GetParam();
    if (c.refuseUnnamedFile == 0 && !OffersUnnamedFiles(m_folder)) {
        GTEST_SKIP() << "this file system makes no unnamed files";
    }
    WriteFile(m_path, "old");
    const std::string after(1 << 20, 'n');
    const fs::path stale = m_folder / (".dt-test-" + std::to_string(EndedProcess()) + "-a1B2c3");
    int other = -1;
    bool staleRemoved = false;
    FaultyCalls calls;
    calls.refuseUnnamedFile = c.refuseUnnamedFile;
    calls.beforeCall = [&](Call call) {
        if (call != c.at || other != -1) {
            return;
        }
        WriteFile(stale, "left by a kill");
        other = RunInOtherPidNamespace([&] {
            return WriteFileAtomically((m_folder / "other.h").string(), "other", kTag) ? 0 : 1;
        });
        staleRemoved = !fs::exists(stale);
    };
    const WriteResult written = WriteFileAtomically(m_path.string(), after, kTag, calls);
    if (other == kNoNamespace) {
        GTEST_SKIP() << "no right to make a PID namespace";
    }
    ASSERT_EQ(other, 0) << "the other write failed or never came";
    EXPECT_TRUE(staleRemoved) << "the other write's clean-up left what a kill left";
    EXPECT_TRUE(written) << written.reason;
    EXPECT_TRUE(ReadFile(m_path) == after) << "the new bytes are not in place";
    EXPECT_EQ(ReadFile(m_folder / "other.h"), "other");
    EXPECT_EQ(Entries(), (Names{"other.h", "out.h"}));
}

const CleanUpCase kCleanUps[] = {
    {"WhileTheNamedFileIsWritten", EOPNOTSUPP, Call::WriteAt},
    {"AsTheNamedFileIsPutInPlace", EOPNOTSUPP, Call::Rename},
    {"AsTheLinkedNameIsPutInPlace", 0, Call::Rename},
    {"BeforeTheNamedFileIsLocked", EOPNOTSUPP, Call::LockOpenFile},
};

INSTANTIATE_TEST_SUITE_P(Write, CleanUpElsewhere, testing::ValuesIn(kCleanUps),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(WriteFolder, SameFileFollowsLinks) {
    WriteFile(m_path, "text");
    fs::create_symlink("out.h", m_folder / "link.h");
    fs::create_symlink("missing.h", m_folder / "dangling.h");
    EXPECT_TRUE(SameFile(m_path.string(), (m_folder / "link.h").string()));
    EXPECT_FALSE(SameFile((m_folder / "dangling.h").string(), (m_folder / "missing.h").string()));
    EXPECT_FALSE(SameFile("/dev/null", "/dev/null")) << "a device gives nothing to a write";
}

// A child whose standard input is a file, then a pipe.
TEST_F(WriteFolder, StandardInputIsKnownByItsFile) {
    WriteFile(m_path, "text");
    WriteFile(m_folder / "other.h", "text");
    fs::create_symlink("out.h", m_folder / "link.h");
    const int rc = RunInChild([&] {
        const int file = ::open(m_path.c_str(), O_RDONLY);
        if (file < 0 || ::dup2(file, STDIN_FILENO) < 0) {
            return 2;
        }
        if (!IsStandardInput(m_path.string()) || !IsStandardInput((m_folder / "link.h").string()) ||
            IsStandardInput((m_folder / "other.h").string())) {
            return 1;
        }
        int channel[2];
        if (::pipe(channel) != 0 || ::dup2(channel[0], STDIN_FILENO) < 0) {
            return 2;
        }
        return IsStandardInput(m_path.string()) ? 1 : 0;
    });
    EXPECT_EQ(rc, 0);
}

} // namespace
} // namespace displaytools
