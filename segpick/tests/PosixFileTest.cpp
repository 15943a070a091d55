#include "core/FileSystem.h"
#include "core/FileSystemPosix.h"
#include "core/ProgramFile.h"
#include "core/SegmentCode.h"
#include "core/SettingsLocation.h"

#include "SettingsFolder.h"
#include "TestTables.h"
#include "codes/SettingsFile.h"
#include "fileio/tests/FaultyCalls.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <future>
#include <iostream>
#include <mutex>
#include <optional>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

// The file code where only POSIX calls can set the scene: permissions, links, FIFOs and device
// nodes, resource limits, other users, and the settings probe run as the program.
namespace segpick {
namespace {

namespace fs = std::filesystem;
using displaytools::FormatSettings;
using displaytools::test::Call;
using displaytools::test::FaultyCalls;
using test::kDefaultFile;
using test::Names;
using test::ReadFile;
using test::SettingsFolder;
using test::WriteFile;

constexpr Masks kZero{};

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

bool UnderSanitizer() {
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

    if (UnderSanitizer()) {
        GTEST_SKIP() << "the sanitizer's shadow memory does not fit a data limit";
    }
    // With the data segment capped well below the file's size, holding the
    // whole file in memory would fail.
    const int rc = RunInChild([&] {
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

// Drops root's rights in a forked child, so that permissions count.
bool BecomeNobody() {
    return ::geteuid() != 0 || (::setgid(65534) == 0 && ::setuid(65534) == 0);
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

    const int rc = RunInChild([&] {
        if (!BecomeNobody()) {
            return 2;
        }
        if ((c.folderMode & 0222) == 0 && ::access(folder.c_str(), W_OK) == 0) {
            return 3;
        }
        return ReplaceOrRewriteInPlace(path.string(), c.after) ? 0 : 1;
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
    const int rc = RunInChild([&] {
        if (!BecomeNobody()) {
            return 2;
        }
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{10, 10}; // room for the old text, not for the new
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            return 2;
        }
        return ReplaceOrRewriteInPlace(m_path.string(), kDefaultFile) ? 1 : 0;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ReadFile(m_path), "TRUE\r\n");
}

TEST_F(SettingsFolder, ReadOnlyFileInReadOnlyFolderIsLeftAlone) {
    WriteFile(m_path, kDefaultFile);
    ASSERT_EQ(::chmod(m_path.c_str(), 0444), 0);
    ASSERT_EQ(::chmod(m_folder.c_str(), 0555), 0);
    const int rc = RunInChild([&] {
        if (!BecomeNobody()) {
            return 2;
        }
        return ReplaceOrRewriteInPlace(m_path.string(), "new\r\n") ? 1 : 0;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ReadFile(m_path), kDefaultFile);
}

bool OffersUnnamedFiles(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    return true;
}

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
    EXPECT_EQ(ReplaceOrRewriteInPlace(m_path.string(), after, calls), c.rewrittenInPlace);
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
        const bool saved = ReplaceOrRewriteInPlace(m_path.string(), after, calls);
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
// lock, a rewrite waits for it a while, and the file keeps its text until then.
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
    calls.beforeCall = [&](Call call) {
        if (call == Call::Lock) {
            const std::lock_guard lock(mutex);
            asked = true;
            changed.notify_all();
        }
    };
    const std::string after = FormatSettings({kInitialMasks, true});
    bool saved = false;
    std::thread instance([&] {
        saved = ReplaceOrRewriteInPlace(m_path.string(), after, calls);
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

struct KilledSaveCase {
    const char* name;
    int refuseUnnamedFile; // 0: unnamed where the file system allows
    Call at;               // the kill comes as this call is made
};

void PrintTo(const KilledSaveCase& c, std::ostream* out) {
    *out << c.name;
}

class KilledSave : public SettingsFolder, public testing::WithParamInterface<KilledSaveCase> {};

// A kill -9 that meets a save while its new file has a name of its own leaves that name,
// which carries the process's id; the next save, by any instance, removes it.
TEST_P(KilledSave, LeavesANameThatTheNextSaveRemoves) {
    const KilledSaveCase& c = GetParam();
    if (c.refuseUnnamedFile == 0 && !OffersUnnamedFiles(m_folder)) {
        GTEST_SKIP() << "this file system makes no unnamed files";
    }
    WriteFile(m_path, kDefaultFile);
    const pid_t pid = ::fork();
    if (pid == 0) {
        FaultyCalls calls;
        calls.refuseUnnamedFile = c.refuseUnnamedFile;
        calls.beforeCall = [&](Call call) {
            if (call == c.at) {
                ::kill(::getpid(), SIGKILL);
            }
        };
        (void)ReplaceOrRewriteInPlace(m_path.string(), FormatSettings({kInitialMasks, true}),
                                      calls);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    const Names left = Entries();
    ASSERT_EQ(left.size(), 2U) << "the kill left no name behind";
    EXPECT_TRUE(left.front().starts_with(".segpick-" + std::to_string(pid) + "-")) << left.front();
    EXPECT_EQ(ReadFile(m_path), kDefaultFile);

    ASSERT_TRUE(SaveSettingsFile({m_path.string()}, {kInitialMasks, true}));
    EXPECT_EQ(Entries(), Names{"segpick.sav"});
    EXPECT_EQ(ReadFile(m_path), FormatSettings({kInitialMasks, true}));
}

const KilledSaveCase kKilledSaves[] = {
    {"BetweenTheLinkAndTheRename", 0, Call::Rename},
    {"WhileTheNamedFileIsWritten", EOPNOTSUPP, Call::WriteAt},
};

INSTANTIATE_TEST_SUITE_P(Save, KilledSave, testing::ValuesIn(kKilledSaves),
                         [](const auto& row) { return std::string(row.param.name); });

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
    [[nodiscard]] const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

// Hands a folder to the unprivileged user that the children become.
void GiveToNobody(const fs::path& path) {
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    }
}

struct ProgramRun {
    int status = -1; // exit status, -1 when it did not exit
    std::string out; // what it printed, without the last line end
    std::string err; // what it printed on standard error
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
// child sets itself up with `prepare` (returning false ends it with status 120); `started` is
// handed the child's process id before its output is read.
ProgramRun Spawn(const fs::path& program, const std::vector<std::string>& arguments,
                 const fs::path& folder, const std::vector<std::string>& environment,
                 const std::function<bool()>& prepare, const std::function<void(pid_t)>& started) {
    int channel[2];
    int errors[2];
    if (::pipe2(channel, O_CLOEXEC) != 0 || ::pipe2(errors, O_CLOEXEC) != 0) {
        return {};
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(channel[1], STDOUT_FILENO);
        ::dup2(errors[1], STDERR_FILENO);
        if (::chdir(folder.c_str()) != 0 || !prepare()) {
            ::_exit(120);
        }
        std::vector<std::string> argv{program.string()};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        ::execve(program.c_str(), NullEnded(argv).data(), NullEnded(environment).data());
        ::_exit(121);
    }
    ::close(channel[1]);
    ::close(errors[1]);
    started(pid);
    ProgramRun run;
    // The little it prints on standard error fits the pipe until standard output is read.
    run.out = ReadToEnd(channel[0]);
    run.err = ReadToEnd(errors[0]);
    ::close(channel[0]);
    ::close(errors[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The probe's run, its output's last line end taken off.
ProgramRun RunProgram(
    const fs::path& program, const std::vector<std::string>& arguments, const fs::path& folder,
    const std::vector<std::string>& environment,
    const std::function<bool()>& prepare = [] { return true; }) {
    ProgramRun run = Spawn(program, arguments, folder, environment, prepare, [](pid_t) {});
    if (run.out.ends_with('\n')) {
        run.out.pop_back();
    }
    return run;
}

// A copy of the settings probe at `path`, which stands in for the program file.
void PlaceProgram(const fs::path& path) {
    fs::copy_file(SEGPICK_PROBE_PATH, path, fs::copy_options::overwrite_existing);
    fs::permissions(path, fs::perms(0755));
}

bool IsEmptyFolder(const fs::path& folder) {
    return fs::is_empty(folder);
}

#ifdef SEGPICK_PATH
// Whether the process catches SIGTERM: from then on the signal closes its window, at once or as
// soon as there is one, and the close saves.
bool CatchesTermination(pid_t pid) {
    for (int attempt = 0; attempt < 2000; ++attempt) {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        for (std::string line; std::getline(status, line);) {
            if (line.starts_with("SigCgt:") &&
                ((std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1)) & 1) != 0) {
                return true;
            }
        }
        const timespec pause{0, 10'000'000};
        ::nanosleep(&pause, nullptr);
    }
    return false;
}

// Runs the window program itself at `program` as RunProgram runs the probe, on Qt's offscreen
// platform, and closes its window with SIGTERM once it catches the signal, as a desktop's
// logout would. `runtime` is the user's runtime folder, so that Qt has nothing to say of one.
ProgramRun RunWindow(const fs::path& program, const fs::path& folder,
                     std::vector<std::string> environment, const fs::path& runtime,
                     const std::function<bool()>& prepare) {
    environment.emplace_back("QT_QPA_PLATFORM=offscreen");
    environment.push_back("XDG_RUNTIME_DIR=" + runtime.string());
    return Spawn(program, {}, folder, environment, prepare, [](pid_t pid) {
        if (CatchesTermination(pid)) {
            ::kill(pid, SIGTERM);
        }
    });
}
#endif

TEST(ProgramPath, FolderNameThatIsNoTextStillWorks) {
    const OpenFolder root;
    const fs::path folder = root.Path() / "caf\xE9 \xFF\xFE";
    fs::create_directory(folder);
    fs::create_directory(root.Path() / "cwd");
    PlaceProgram(folder / "segpick");
    const std::string beside = (folder / "segpick.sav").string();
    const std::vector<std::string> env{"HOME=" + (root.Path() / "home").string()};

    EXPECT_EQ(RunProgram(folder / "segpick", {"where"}, root.Path() / "cwd", env).out, beside);
    EXPECT_EQ(RunProgram(folder / "segpick", {"save", "TRUE"}, root.Path() / "cwd", env).status, 0);
    EXPECT_EQ(ReadFile(beside), FormatSettings({kInitialMasks, true}));
    EXPECT_EQ(RunProgram(folder / "segpick", {"load"}, root.Path() / "cwd", env).out,
              FormatSettings({kInitialMasks, true}));
    EXPECT_TRUE(IsEmptyFolder(root.Path() / "cwd")) << "nothing goes to the current folder";
}

TEST(ProgramPath, RemovedProgramFileKeepsItsName) {
    const OpenFolder root;
    PlaceProgram(root.Path() / "segpick");
    const auto run = RunProgram(root.Path() / "segpick", {"forget-me", "where"}, root.Path(), {});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, (root.Path() / "segpick.sav").string());
}

// Without /proc the program file cannot be found: nothing is loaded or saved, least of all in
// the current folder.
TEST(ProgramPath, UnknownProgramPathLoadsAndSavesNothing) {
    if (UnderSanitizer()) {
        GTEST_SKIP() << "the sanitizer's run-time cannot start without /proc";
    }
    const OpenFolder root;
    PlaceProgram(root.Path() / "segpick");
    WriteFile(root.Path() / ".sav", FormatSettings({{1, 2, 3, 4, 5, 6, 7, 8}, true}));
    WriteFile(root.Path() / "segpick.sav", FormatSettings({{1, 2, 3, 4, 5, 6, 7, 8}, true}));
    auto hideProc = [] {
        return ::unshare(CLONE_NEWNS) == 0 &&
               ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
               ::mount("none", "/proc", "tmpfs", 0, nullptr) == 0;
    };
    const auto probe = RunProgram(root.Path() / "segpick", {"where"}, root.Path(), {}, hideProc);
    if (probe.status == 120) {
        GTEST_SKIP() << "no right to hide /proc in a mount namespace";
    }
    EXPECT_EQ(probe.out, "none");
    EXPECT_EQ(RunProgram(root.Path() / "segpick", {"load"}, root.Path(), {}, hideProc).out, "none");
    EXPECT_EQ(RunProgram(root.Path() / "segpick", {"save"}, root.Path(), {}, hideProc).status, 1);
    const auto untouched = FormatSettings({{1, 2, 3, 4, 5, 6, 7, 8}, true});
    EXPECT_EQ(ReadFile(root.Path() / ".sav"), untouched);
    EXPECT_EQ(ReadFile(root.Path() / "segpick.sav"), untouched);
    EXPECT_EQ(std::distance(fs::directory_iterator(root.Path()), fs::directory_iterator()), 3);
}

// An install the way a package makes it: the folder of the program belongs to root and is not
// writable; the user's home is the user's. Every run is the unprivileged user's.
class SystemInstall : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_root.Path().empty());
        fs::create_directory(Bin());
        fs::create_directory(Home());
        GiveToNobody(Home());
        fs::create_directory(Cwd());
        PlaceProgram(Bin() / "segpick");
        fs::permissions(Bin(), fs::perms(0555));
    }

    [[nodiscard]] fs::path Bin() const { return m_root.Path() / "bin"; }
    [[nodiscard]] fs::path Home() const { return m_root.Path() / "home"; }
    [[nodiscard]] fs::path Cwd() const { return m_root.Path() / "cwd"; }
    [[nodiscard]] fs::path Xdg() const { return Home() / "xdg"; }

#ifdef SEGPICK_PATH
    // The window program in the probe's place, and a runtime folder of the user's for Qt.
    [[nodiscard]] fs::path PlaceWindow() const {
        fs::permissions(Bin(), fs::perms(0755));
        fs::copy_file(SEGPICK_PATH, Bin() / "segpick", fs::copy_options::overwrite_existing);
        fs::permissions(Bin(), fs::perms(0555));
        fs::path runtime = m_root.Path() / "run";
        fs::create_directory(runtime);
        fs::permissions(runtime, fs::perms(0700));
        if (::geteuid() == 0) {
            EXPECT_EQ(::chown(runtime.c_str(), 65534, 65534), 0);
        }
        return runtime;
    }
#endif

    ProgramRun Run(const std::vector<std::string>& arguments,
                   std::vector<std::string> environment = {}) const {
        if (environment.empty()) {
            environment = {"HOME=" + Home().string(), "XDG_CONFIG_HOME=" + Xdg().string()};
        }
        return RunProgram(Bin() / "segpick", arguments, Cwd(), environment, BecomeNobody);
    }

    OpenFolder m_root;
};

TEST_F(SystemInstall, ChoosesTheLocationOnce) {
    const std::string beside = (Bin() / "segpick.sav").string();
    const std::string inXdg = (Xdg() / "segpick" / "segpick.sav").string();
    const std::string inHome = (Home() / ".config" / "segpick" / "segpick.sav").string();
    const std::vector<std::string> homeOnly{"HOME=" + Home().string()};
    const std::vector<std::string> relativeXdg{"HOME=" + Home().string(), "XDG_CONFIG_HOME=cfg"};

    EXPECT_EQ(Run({"where"}).out, inXdg) << "read-only folder, no file";
    EXPECT_EQ(Run({"where"}, homeOnly).out, inHome) << "XDG_CONFIG_HOME unset";
    EXPECT_EQ(Run({"where"}, relativeXdg).out, inHome) << "XDG_CONFIG_HOME relative";

    fs::permissions(Bin(), fs::perms(0755));
    WriteFile(Bin() / "segpick.sav", kDefaultFile);
    fs::permissions(Bin(), fs::perms(0555));
    ASSERT_EQ(::chmod((Bin() / "segpick.sav").c_str(), 0644), 0);
    EXPECT_EQ(Run({"where"}).out, inXdg) << "a file beside that only root may write";
    ASSERT_EQ(::chmod((Bin() / "segpick.sav").c_str(), 0666), 0);
    EXPECT_EQ(Run({"where"}).out, beside) << "a writable file beside";

    fs::remove(Bin() / "segpick.sav");
    fs::permissions(Bin(), fs::perms(0777));
    EXPECT_EQ(Run({"where"}).out, beside) << "a writable folder";
    EXPECT_TRUE(IsEmptyFolder(Cwd()));
}

// In a forked child run as root: the password database, in a mount namespace of the child's
// own, gives the unprivileged user the home `home` (std::nullopt: no entry in the file), and
// the child becomes that user. With `staysRoot` the child keeps root's rights instead, and the
// folder `readOnly` is mounted read-only, so that even root can make nothing in it. False where
// that cannot be done.
std::function<bool()> WithDatabaseHome(const fs::path& scratch,
                                       const std::optional<std::string>& home,
                                       bool staysRoot = false, const fs::path& readOnly = {}) {
    std::string database;
    {
        std::ifstream in("/etc/passwd");
        for (std::string line; std::getline(in, line);) {
            if (line.find(":65534:") == std::string::npos) {
                database += line + "\n";
            }
        }
    }
    if (home) {
        database += "nobody:x:65534:65534:nobody:" + *home + ":/usr/sbin/nologin\n";
    }
    const fs::path file = scratch / "passwd";
    WriteFile(file, database);
    return [file, staysRoot, readOnly] {
        if (::geteuid() != 0 || ::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount(file.c_str(), "/etc/passwd", nullptr, MS_BIND, nullptr) != 0) {
            return false;
        }
        if (staysRoot) {
            return ::mount(readOnly.c_str(), readOnly.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
                   ::mount(nullptr, readOnly.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY,
                           nullptr) == 0;
        }
        return ::setgid(65534) == 0 && ::setuid(65534) == 0;
    };
}

struct HomeCase {
    const char* name;
    std::vector<std::string> environment; // "~" stands for the user's own home folder
    std::optional<std::string> databaseHome;
    bool inHome; // the settings go to the home's .config; or else the file beside is only read
    bool asRoot = false; // run as root, with the program's folder on a read-only mount
};

void PrintTo(const HomeCase& c, std::ostream* out) {
    *out << c.name;
}

class HomeChoice : public SystemInstall, public testing::WithParamInterface<HomeCase> {};

// Started without HOME, as `env -i` starts it, the program takes the home folder from the
// password database, if that folder exists. A HOME that is set says where this user's files go,
// even when it is of no use: no other is taken. With no usable folder of the user's, the file
// beside the program is only read.
TEST_P(HomeChoice, DatabaseHomeOnlyWhereHomeIsUnset) {
    const HomeCase& c = GetParam();
    auto Placed = [&](std::string text) {
        if (const auto at = text.find('~'); at != std::string::npos) {
            text.replace(at, 1, Home().string());
        }
        return text;
    };
    std::vector<std::string> environment;
    for (const std::string& entry : c.environment) {
        environment.push_back(Placed(entry));
    }
    const auto databaseHome =
        c.databaseHome ? std::optional(Placed(*c.databaseHome)) : std::nullopt;
    const auto prepare = WithDatabaseHome(m_root.Path(), databaseHome, c.asRoot, Bin());
    const ProgramRun where = RunProgram(Bin() / "segpick", {"where"}, Cwd(), environment, prepare);
    if (where.status == 120) {
        GTEST_SKIP() << "no right to give the user another home in a mount namespace";
    }
    EXPECT_EQ(where.out, c.inHome ? (Home() / ".config" / "segpick" / "segpick.sav").string()
                                  : (Bin() / "segpick.sav").string() + " (not saved)");
    EXPECT_TRUE(IsEmptyFolder(Cwd()));
}

const HomeCase kHomeCases[] = {
    {"UnsetWithTheDatabaseHome", {"PATH=/bin"}, "~", true},
    {"UnsetWithAMissingDatabaseHome", {"PATH=/bin"}, "/nonexistent", false},
    // The file has no entry; systemd's module may still give the user "/", where it makes nothing.
    {"UnsetWithNoEntryInTheFile", {"PATH=/bin"}, std::nullopt, false},
    {"Empty", {"HOME="}, "~", false},
    {"Relative", {"HOME=home"}, "~", false},
    {"Missing", {"HOME=/nonexistent"}, "~", false},
    // root could make any folder: a home that is not there is still not made.
    {"MissingAsRoot", {"HOME=/nonexistent"}, "~", false, true},
    {"Usable", {"HOME=~"}, "/nonexistent", true},
    {"UsableWithAConfigHomeThatCannotBeMade", {"HOME=~", "XDG_CONFIG_HOME=/proc/cfg"}, "~", false},
};

INSTANTIATE_TEST_SUITE_P(Settings, HomeChoice, testing::ValuesIn(kHomeCases),
                         [](const auto& row) { return std::string(row.param.name); });

// A read-only folder, and no folder of the user's: the file beside the program is still read,
// nothing is saved anywhere, and the program says nothing of it on standard error.
TEST_F(SystemInstall, WithNoFolderOfTheUsersTheFileBesideIsOnlyRead) {
    const Settings stored{{1, 2, 4, 8, 16, 32, 64, 128}, true};
    fs::permissions(Bin(), fs::perms(0755));
    WriteFile(Bin() / "segpick.sav", FormatSettings(stored));
    fs::permissions(Bin(), fs::perms(0555));
    const auto asNobody = WithDatabaseHome(m_root.Path(), "/nonexistent");
    const std::string beside = (Bin() / "segpick.sav").string();
    for (const std::vector<std::string>& environment :
         {std::vector<std::string>{}, std::vector<std::string>{"HOME=home"}}) {
        const ProgramRun load =
            RunProgram(Bin() / "segpick", {"load"}, Cwd(), environment, asNobody);
        if (load.status == 120) {
            GTEST_SKIP() << "no right to give the user another home in a mount namespace";
        }
        EXPECT_EQ(load.out, FormatSettings(stored));
        EXPECT_EQ(load.err, "");
        const ProgramRun where =
            RunProgram(Bin() / "segpick", {"where"}, Cwd(), environment, asNobody);
        EXPECT_EQ(where.out, beside + " (not saved)");
        EXPECT_EQ(where.err, "");
        const ProgramRun save =
            RunProgram(Bin() / "segpick", {"save", "FALSE"}, Cwd(), environment, asNobody);
        EXPECT_EQ(save.status, 1);
        EXPECT_EQ(save.err, "");
    }
#ifdef SEGPICK_PATH
    // The window program too: it starts and closes without a word.
    const fs::path runtime = PlaceWindow();
    const ProgramRun window = RunWindow(Bin() / "segpick", Cwd(), {}, runtime, asNobody);
    EXPECT_EQ(window.status, 0);
    EXPECT_EQ(window.err, "");
    EXPECT_EQ(window.out, "");
#endif
    EXPECT_EQ(ReadFile(Bin() / "segpick.sav"), FormatSettings(stored));
    EXPECT_TRUE(IsEmptyFolder(Cwd()));
    EXPECT_TRUE(IsEmptyFolder(Home()));
}

// A file beside the program in a folder that takes no new file is rewritten in place, under its
// lock. A lock that another program holds and never lets go does not hold up the close for
// good: the save is given up after a while, silently, and the file keeps its text; once the
// lock is gone, the same save goes through.
TEST_F(SystemInstall, SaveGivesUpSilentlyOnALockThatIsNeverLetGo) {
    const fs::path beside = Bin() / "segpick.sav";
    fs::permissions(Bin(), fs::perms(0755));
    WriteFile(beside, kDefaultFile);
    fs::permissions(Bin(), fs::perms(0555));
    ASSERT_EQ(::chmod(beside.c_str(), 0666), 0);
    ASSERT_EQ(Run({"where"}).out, beside.string());
    const int holder = ::open(beside.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);

    auto save = std::async(std::launch::async, [&] { return Run({"save", "TRUE"}); });
    const bool returned = save.wait_for(std::chrono::minutes(1)) == std::future_status::ready;
    ::close(holder); // lets a save that waits for good go on, so that the test ends
    const ProgramRun run = save.get();
    EXPECT_TRUE(returned) << "the save waited for the lock";
    EXPECT_EQ(run.status, 1) << "saved under another program's lock";
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadFile(beside), kDefaultFile);

    const ProgramRun again = Run({"save", "TRUE"});
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.err, "");
    EXPECT_EQ(ReadFile(beside), FormatSettings({kInitialMasks, true}));
    EXPECT_EQ(std::distance(fs::directory_iterator(Bin()), fs::directory_iterator()), 2);
    EXPECT_TRUE(IsEmptyFolder(Cwd()));
}

#ifdef SEGPICK_PATH
// The window program's close under such a lock: the window closes, the save is given up as
// silently, and the file keeps even the line that a save would drop; without the lock the
// next close saves.
TEST_F(SystemInstall, WindowClosesSilentlyOnALockThatIsNeverLetGo) {
    const fs::path beside = Bin() / "segpick.sav";
    const fs::path runtime = PlaceWindow();
    const std::string loose = kDefaultFile + "not read\r\n";
    fs::permissions(Bin(), fs::perms(0755));
    WriteFile(beside, loose);
    fs::permissions(Bin(), fs::perms(0555));
    ASSERT_EQ(::chmod(beside.c_str(), 0666), 0);
    const std::vector<std::string> environment{"HOME=" + Home().string(),
                                               "XDG_CONFIG_HOME=" + Xdg().string()};
    const int holder = ::open(beside.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);

    auto close = std::async(std::launch::async, [&] {
        return RunWindow(Bin() / "segpick", Cwd(), environment, runtime, BecomeNobody);
    });
    const bool returned = close.wait_for(std::chrono::minutes(1)) == std::future_status::ready;
    ::close(holder); // lets a save that waits for good go on, so that the test ends
    const ProgramRun run = close.get();
    EXPECT_TRUE(returned) << "the close waited for the lock";
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadFile(beside), loose) << "saved under another program's lock";

    const ProgramRun again =
        RunWindow(Bin() / "segpick", Cwd(), environment, runtime, BecomeNobody);
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.err, "");
    EXPECT_EQ(ReadFile(beside), kDefaultFile);
    EXPECT_TRUE(IsEmptyFolder(Cwd()));
}
#endif

TEST_F(SystemInstall, SettingsSurviveARestartInTheConfigFolder) {
    ASSERT_EQ(Run({"load"}).out, "none");
    ASSERT_EQ(Run({"save", "TRUE"}).status, 0);
    const fs::path saved = Xdg() / "segpick" / "segpick.sav";
    EXPECT_EQ(ReadFile(saved), FormatSettings({kInitialMasks, true}));
    EXPECT_EQ(Run({"load"}).out, FormatSettings({kInitialMasks, true}));
    // The folders made for it are the user's alone.
    for (const fs::path& made : {Xdg(), Xdg() / "segpick"}) {
        struct stat info {};
        ASSERT_EQ(::stat(made.c_str(), &info), 0) << made;
        EXPECT_EQ(info.st_mode & 0777, 0700U) << made;
    }
    ASSERT_EQ(Run({"save", "FALSE"}).status, 0);
    EXPECT_EQ(ReadFile(saved), kDefaultFile);
    EXPECT_TRUE(IsEmptyFolder(Cwd()));
    EXPECT_EQ(std::distance(fs::directory_iterator(Bin()), fs::directory_iterator()), 1);
}

// A ".." in XDG_CONFIG_HOME makes only the folders of the path it resolves to.
TEST_F(SystemInstall, DotDotInTheConfigHomeMakesNoFolderOffThePath) {
    const std::vector<std::string> environment{
        "HOME=" + Home().string(), "XDG_CONFIG_HOME=" + (Home() / "deep/nothere/../cfg").string()};
    ASSERT_EQ(Run({"save", "TRUE"}, environment).status, 0);
    EXPECT_EQ(ReadFile(Home() / "deep" / "cfg" / "segpick" / "segpick.sav"),
              FormatSettings({kInitialMasks, true}));
    EXPECT_EQ(Run({"load"}, environment).out, FormatSettings({kInitialMasks, true}));
    Names made;
    for (const auto& entry : fs::recursive_directory_iterator(Home())) {
        made.push_back(fs::relative(entry.path(), Home()).string());
    }
    std::sort(made.begin(), made.end());
    EXPECT_EQ(made,
              (Names{"deep", "deep/cfg", "deep/cfg/segpick", "deep/cfg/segpick/segpick.sav"}));
}

TEST_F(SystemInstall, WritableFileBesideTheProgramIsRewrittenThere) {
    fs::permissions(Bin(), fs::perms(0755));
    WriteFile(Bin() / "segpick.sav", "junk that is longer than the settings are, by far, yes\r\n");
    fs::permissions(Bin(), fs::perms(0555));
    ASSERT_EQ(::chmod((Bin() / "segpick.sav").c_str(), 0666), 0);
    ASSERT_EQ(Run({"save", "TRUE"}).status, 0);
    EXPECT_EQ(ReadFile(Bin() / "segpick.sav"), FormatSettings({kInitialMasks, true}));
    EXPECT_FALSE(fs::exists(Xdg()));
}

} // namespace
} // namespace segpick
