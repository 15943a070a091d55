// -o where only POSIX calls can set the scene: links, devices, standard input that is a file,
// and the program itself ended by a signal while it writes a large output, with unnamed
// temporary files and where the system offers none; and a --settings file that is a FIFO or a
// device.
#include "cli/Program.h"
#include "io/Files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace displaycodes;
namespace fs = std::filesystem;

namespace {

std::string Slurp(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void Put(const fs::path& path, const std::string& content) {
    std::ofstream file(path, std::ios::binary);
    file << content;
}

// What lies at a path without following a link.
std::string Describe(const fs::path& path) {
    const fs::file_status status = fs::symlink_status(path);
    if (fs::is_symlink(status)) {
        return "link to " + fs::read_symlink(path).string();
    }
    return fs::is_regular_file(status) ? "file " + Slurp(path) : "other";
}

class OutputFolder : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "displaycodes-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }
    void TearDown() override { fs::remove_all(m_folder); }

    [[nodiscard]] std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_folder)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path m_folder;
};

ProgramResult RunArgs(const std::vector<std::string>& args) {
    return RunProgram(args, [](std::string&) { return std::optional<std::string>(""); });
}

struct LinkCase {
    const char* name;
    const char* link;   // the text of the link out.h, or nullptr for none
    const char* second; // the text of a link second.h beside it, or nullptr
    int status;
    const char* err;  // what standard error says, with %o for the output's path
    const char* made; // the file that holds the output afterwards, or nullptr
};

void PrintTo(const LinkCase& c, std::ostream* out) {
    *out << c.name;
}

class OutputLink : public OutputFolder, public testing::WithParamInterface<LinkCase> {};

// A link at -o is followed and kept: the file it names is written, made if it is not there; a
// loop of links is an error that replaces nothing.
TEST_P(OutputLink, IsFollowedAndKept) {
    const LinkCase& c = GetParam();
    const fs::path output = m_folder / "out.h";
    fs::create_directory(m_folder / "sub");
    fs::create_symlink(c.link, output);
    if (c.second != nullptr) {
        fs::create_symlink(c.second, m_folder / "second.h");
    }
    const std::vector<std::string> before = Entries();
    const ProgramResult result = RunArgs({"lcd", "-o", output.string(), "--format=hex", "AB"});
    EXPECT_EQ(result.status, c.status);
    std::string err = c.err;
    if (const auto at = err.find("%o"); at != std::string::npos) {
        err.replace(at, 2, output.string());
    }
    EXPECT_EQ(result.err, err);
    EXPECT_EQ(Describe(output), std::string("link to ") + c.link);
    if (c.made != nullptr) {
        EXPECT_EQ(Slurp(m_folder / c.made), "41 42\n");
    } else {
        EXPECT_EQ(Entries(), before) << "something was made or replaced";
    }
}

const LinkCase kLinks[] = {
    {"Dangling", "made.h", nullptr, 0, "", "made.h"},
    {"DanglingIntoAFolder", "sub/../sub/made.h", nullptr, 0, "", "sub/made.h"},
    {"ToItself", "out.h", nullptr, 1,
     "displaycodes: cannot write '%o': Too many levels of symbolic links\n", nullptr},
    {"LoopOfTwo", "second.h", "out.h", 1,
     "displaycodes: cannot write '%o': Too many levels of symbolic links\n", nullptr},
};

INSTANTIATE_TEST_SUITE_P(Output, OutputLink, testing::ValuesIn(kLinks),
                         [](const auto& row) { return std::string(row.param.name); });

// A file name is bytes on POSIX, and reaches standard error in each place that names a file:
// a control in it, or a byte that is no UTF-8, is shown by its code, never sent to the
// terminal, which would take "ESC ] 0 ;" for a new title and "ESC [ 2 J" to clear the screen.
struct ShownNameCase {
    const char* name;
    std::string file;              // in the test's folder; made with `content` where that is given
    const char* content;           // or nullptr
    std::vector<std::string> args; // "%f" is the file's path
    int status;
    std::string err; // "%d" is the folder
};

void PrintTo(const ShownNameCase& c, std::ostream* out) {
    *out << c.name;
}

std::string WithPlaces(std::string text, const std::string& mark, const std::string& path) {
    for (std::size_t at = text.find(mark); at != std::string::npos;
         at = text.find(mark, at + path.size())) {
        text.replace(at, mark.size(), path);
    }
    return text;
}

class ShownFileName : public OutputFolder, public testing::WithParamInterface<ShownNameCase> {};

TEST_P(ShownFileName, HoldsNoControlOfTheTerminal) {
    const ShownNameCase& c = GetParam();
    const fs::path file = m_folder / c.file;
    if (c.content != nullptr) {
        Put(file, c.content);
    }
    std::vector<std::string> args = c.args;
    for (std::string& arg : args) {
        arg = WithPlaces(arg, "%f", file.string());
    }
    const ProgramResult result = RunArgs(args);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.err, WithPlaces(c.err, "%d", m_folder.string()));
}

const ShownNameCase kShownNames[] = {
    {"PlaceOfAnError",
     "m\x1B]0;T\x07.txt",
     "1x = a\n",
     {"lcd", "-i", "%f"},
     2,
     "displaycodes: %d/m<U+001B>]0;T<U+0007>.txt:1:1: '1x' is not a C identifier\n"
     "Try 'displaycodes --help'.\n"},
    {"PlaceOfAWarning",
     "w\x1B[2J.txt",
     "a = \u2603\n",
     {"lcd", "--rom=a00", "-i", "%f"},
     0,
     "displaycodes: %d/w<U+001B>[2J.txt:1:5: warning: U+2603 '\u2603' is not in ROM a00; "
     "written as 0x3F\n"},
    {"BothPlacesOfATwin",
     "d\x07\xFF.txt",
     "x = 1\nx = 2\n",
     {"lcd", "--format=header", "-i", "%f"},
     2,
     "displaycodes: %d/d<U+0007><0xFF>.txt:2:1: 'x' is defined twice (first at "
     "%d/d<U+0007><0xFF>.txt:1:1)\nTry 'displaycodes --help'.\n"},
    {"MessagesFileNotThere",
     "a\x1B]0;T\x07"
     "b.txt",
     nullptr,
     {"lcd", "-i", "%f"},
     2,
     "displaycodes: cannot read '%d/a<U+001B>]0;T<U+0007>b.txt': No such file or directory\n"
     "Try 'displaycodes --help'.\n"},
    {"GlyphFileNotThere",
     "g\xFF\xFE.txt",
     nullptr,
     {"lcd", "--glyphs", "%f", "x"},
     2,
     "displaycodes: cannot read '%d/g<0xFF><0xFE>.txt': No such file or directory\n"
     "Try 'displaycodes --help'.\n"},
    {"SettingsFileNotThere",
     "s\x1B[2J\u202E.sav",
     nullptr,
     {"segments", "--settings", "%f", "8"},
     2,
     "displaycodes: cannot read settings file '%d/s<U+001B>[2J<U+202E>.sav'\n"
     "Try 'displaycodes --help'.\n"},
    {"OutputInNoFolder",
     "no folder/\x1B[2J\x9B.h",
     nullptr,
     {"lcd", "-o", "%f", "x"},
     1,
     "displaycodes: cannot write '%d/no folder/<U+001B>[2J<0x9B>.h': No such file or "
     "directory\n"},
};

INSTANTIATE_TEST_SUITE_P(Names, ShownFileName, testing::ValuesIn(kShownNames),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(OutputFolder, NullDeviceIsWrittenAsItIs) {
    const ProgramResult result = RunArgs({"lcd", "-o", "/dev/null", "Привет"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// A link to the input is the input.
TEST_F(OutputFolder, OutputThatLinksToTheInputIsRefused) {
    const fs::path messages = m_folder / "messages.txt";
    Put(messages, "hello = Привет\n");
    fs::create_symlink("messages.txt", m_folder / "out.h");
    const std::string output = (m_folder / "out.h").string();
    const ProgramResult result = RunArgs({"lcd", "-i", messages.string(), "-o", output});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "displaycodes: output file '" + output + "' is the input file '" +
                              messages.string() + "'\nTry 'displaycodes --help'.\n");
    EXPECT_EQ(Slurp(messages), "hello = Привет\n");
}

// From now on the kernel answers every open of an unnamed file (O_TMPFILE) with EOPNOTSUPP, as
// on a file system that makes none: a seccomp filter, which the programs this process starts
// keep. False where it cannot be set.
#if defined(__x86_64__)
bool RefuseUnnamedFiles() {
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, __O_TMPFILE, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}
constexpr bool kCanRefuseUnnamedFiles = true;
#else
bool RefuseUnnamedFiles() {
    return false;
}
constexpr bool kCanRefuseUnnamedFiles = false;
#endif

// The program as a child process, with standard input from `input` and standard error to
// `errors`, and where `noUnnamedFiles` with no unnamed files. Exits with 120 to 122 where it
// could not be started so.
pid_t StartProgram(const std::vector<std::string>& arguments, const fs::path& input,
                   const fs::path& errors, bool noUnnamedFiles) {
    const pid_t pid = ::fork();
    if (pid != 0) {
        return pid;
    }
    const int in = ::open(input.c_str(), O_RDONLY);
    const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || err < 0 || ::dup2(in, STDIN_FILENO) < 0 || ::dup2(err, STDERR_FILENO) < 0) {
        ::_exit(120);
    }
    // The signals as a shell leaves them to a program it starts in the foreground.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        std::signal(signal, SIG_DFL);
    }
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (noUnnamedFiles && !RefuseUnnamedFiles()) {
        ::_exit(121);
    }
    std::vector<std::string> argv{DISPLAYCODES_PATH};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> list;
    list.reserve(argv.size() + 1);
    for (std::string& argument : argv) {
        list.push_back(argument.data());
    }
    list.push_back(nullptr);
    ::execv(DISPLAYCODES_PATH, list.data());
    ::_exit(122);
}

// Whether the process has a file open in `folder` other than out.h: the new output being
// written.
bool WritesInFolder(pid_t pid, const fs::path& folder) {
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    DIR* listing = ::opendir(fds.c_str());
    if (listing == nullptr) {
        return false;
    }
    const std::string prefix = folder.string() + "/";
    bool found = false;
    while (const dirent* entry = ::readdir(listing)) {
        char target[4096];
        const std::string link = fds + "/" + entry->d_name;
        const ssize_t length = ::readlink(link.c_str(), target, sizeof target);
        const std::string text(target, length > 0 ? static_cast<std::size_t>(length) : 0U);
        // An unnamed file shows as "#<inode> (deleted)", a named one by its name.
        found = found || (text.starts_with(prefix) && text != prefix + "out.h");
    }
    ::closedir(listing);
    return found;
}

struct KillCase {
    const char* name;
    int signal;
    bool noUnnamedFiles;
    bool leavesName; // only a kill that no handler sees leaves the named file
};

void PrintTo(const KillCase& c, std::ostream* out) {
    *out << c.name;
}

class KilledWhileWriting : public OutputFolder, public testing::WithParamInterface<KillCase> {
protected:
    static void SetUpTestSuite() {
        // 1500 messages of 10,000 letters: 60 MB of C strings to write.
        s_messages = fs::temp_directory_path() / ("displaycodes-big-" + std::to_string(::getpid()));
        std::ofstream out(s_messages, std::ios::binary);
        const std::string text(10000, 'A');
        for (int line = 0; line < 1500; ++line) {
            out << "m" << line << " = " << text << "\n";
        }
    }
    static void TearDownTestSuite() { fs::remove(s_messages); }

    static fs::path s_messages;
};

fs::path KilledWhileWriting::s_messages;

// The program is ended by a signal while it writes a large header over an old one: the old file
// stays, and no temporary file is left, whether the system gave it an unnamed one or it had to
// name one. A kill -9 can leave a named one; the next write in the folder removes it.
TEST_P(KilledWhileWriting, LeavesTheOldFileAndNoTemporary) {
    const KillCase& c = GetParam();
    if (c.noUnnamedFiles && !kCanRefuseUnnamedFiles) {
        GTEST_SKIP() << "no seccomp filter for this machine";
    }
    const fs::path output = m_folder / "out.h";
    const fs::path errors = fs::path(m_folder.string() + ".err");
    bool caught = false;
    pid_t pid = -1;
    for (int attempt = 0; attempt < 3 && !caught; ++attempt) {
        Put(output, "old");
        pid = StartProgram({"lcd", "-i", s_messages.string(), "-o", output.string()}, "/dev/null",
                           errors, c.noUnnamedFiles);
        ASSERT_GT(pid, 0);
        int status = 0;
        pid_t ended = 0;
        while ((ended = ::waitpid(pid, &status, WNOHANG)) == 0 && !WritesInFolder(pid, m_folder)) {
            const timespec pause{0, 200'000};
            ::nanosleep(&pause, nullptr);
        }
        if (ended == 0) {
            ::kill(pid, c.signal);
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        }
        ASSERT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) >= 120) << "status " << status;
        // A run that ended before the signal came shows nothing: it is tried again.
        caught = WIFSIGNALED(status);
        if (caught) {
            EXPECT_EQ(WTERMSIG(status), c.signal);
        }
    }
    fs::remove(errors);
    ASSERT_TRUE(caught) << "the program always ended before the signal came";
    EXPECT_EQ(Slurp(output), "old");
    const std::vector<std::string> names = Entries();
    if (!c.leavesName) {
        EXPECT_EQ(names, std::vector<std::string>{"out.h"}) << "a temporary file was left";
        return;
    }
    ASSERT_EQ(names.size(), 2U);
    EXPECT_TRUE(names.front().starts_with(".displaycodes-" + std::to_string(pid) + "-"))
        << names.front();
    const ProgramResult next = RunArgs({"lcd", "-o", output.string(), "--format=hex", "AB"});
    EXPECT_EQ(next.status, 0) << next.err;
    EXPECT_EQ(Entries(), std::vector<std::string>{"out.h"}) << "the killed write's file stayed";
    EXPECT_EQ(Slurp(output), "41 42\n");
}

const KillCase kKills[] = {
    {"TermWithUnnamedFiles", SIGTERM, false, false},
    {"IntWithUnnamedFiles", SIGINT, false, false},
    {"HupWithUnnamedFiles", SIGHUP, false, false},
    {"KillWithUnnamedFiles", SIGKILL, false, false},
    {"TermWithoutUnnamedFiles", SIGTERM, true, false},
    {"IntWithoutUnnamedFiles", SIGINT, true, false},
    {"HupWithoutUnnamedFiles", SIGHUP, true, false},
    {"KillWithoutUnnamedFiles", SIGKILL, true, true},
};

INSTANTIATE_TEST_SUITE_P(Output, KilledWhileWriting, testing::ValuesIn(kKills),
                         [](const auto& row) { return std::string(row.param.name); });

// `-i -` with standard input from the very file -o names would lose it.
TEST_F(OutputFolder, StandardInputThatIsTheOutputIsRefused) {
    const fs::path file = m_folder / "messages.txt";
    Put(file, "hello = Привет\n");
    const fs::path errors = m_folder / "errors";
    const pid_t pid = StartProgram({"lcd", "-i", "-", "-o", file.string()}, file, errors, false);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << "status " << status;
    EXPECT_EQ(Slurp(errors), "displaycodes: output file '" + file.string() +
                                 "' is the input file '<stdin>'\nTry 'displaycodes --help'.\n");
    EXPECT_EQ(Slurp(file), "hello = Привет\n");
}

// A settings file that is no regular file is refused at once: a FIFO is not waited for, a
// device is not read.
TEST_F(OutputFolder, SettingsThatAreNoRegularFileAreRefused) {
    const fs::path fifo = m_folder / "segpick.sav";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path errors = m_folder / "errors";
    for (const fs::path& settings : {fifo, fs::path("/dev/zero")}) {
        const pid_t pid = StartProgram({"segments", "--settings", settings.string(), "8"},
                                       "/dev/null", errors, false);
        ASSERT_GT(pid, 0);
        int status = 0;
        pid_t ended = 0;
        // Five seconds at most: a run that waits for a writer is stopped.
        for (int waited = 0; waited < 500 && (ended = ::waitpid(pid, &status, WNOHANG)) == 0;
             ++waited) {
            const timespec pause{0, 10'000'000};
            ::nanosleep(&pause, nullptr);
        }
        if (ended == 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ADD_FAILURE() << settings << " held the program up";
            continue;
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2)
            << settings << ": status " << status;
        EXPECT_EQ(Slurp(errors), "displaycodes: cannot read settings file '" + settings.string() +
                                     "'\nTry 'displaycodes --help'.\n");
    }
}

// Runs `body` with standard output on `fd`, then puts it back. Nothing of the test's own output
// goes there: what was buffered is flushed first, and checks come after.
void WithStandardOutput(int fd, const std::function<void()>& body) {
    std::cout.flush();
    std::fflush(stdout);
    const int saved = ::dup(STDOUT_FILENO);
    ASSERT_GE(saved, 0);
    ASSERT_GE(::dup2(fd, STDOUT_FILENO), 0);
    body();
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
}

// What the pipe holds now, without waiting for more.
std::string Available(int fd) {
    std::string got;
    char buffer[4096];
    for (ssize_t n = 0; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
        got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
}

// Each piece is out before the source makes the next, so a reader at the other end of a pipe
// has it at once.
TEST(StandardOutput, HasEachPieceAsItComes) {
    int channel[2];
    ASSERT_EQ(::pipe2(channel, O_NONBLOCK | O_CLOEXEC), 0);
    std::vector<std::string> seen;
    bool written = false;
    std::string error;
    WithStandardOutput(channel[1], [&] {
        written = WriteStandardOutput(
            [&](const displaytools::ByteSink& write) {
                for (const char* piece : {"first\n", "second\n", "third\n"}) {
                    if (!write(piece)) {
                        return false;
                    }
                    seen.push_back(Available(channel[0]));
                }
                return true;
            },
            error);
    });
    ::close(channel[1]);
    ::close(channel[0]);
    EXPECT_TRUE(written) << error;
    EXPECT_EQ(seen, (std::vector<std::string>{"first\n", "second\n", "third\n"}));
}

// A write that fails says why, and so does a source that stops by itself; the bytes given in
// one piece fail the same way.
TEST(StandardOutput, ThatCannotBeWrittenSaysWhy) {
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (full < 0) {
        GTEST_SKIP() << "no /dev/full here";
    }
    int pieces = 0;
    std::string sourceError;
    std::string contentError;
    bool sourceWritten = true;
    bool contentWritten = true;
    WithStandardOutput(full, [&] {
        sourceWritten = WriteStandardOutput(
            [&](const displaytools::ByteSink& write) {
                // Bounded, so a writer that takes every piece cannot hold the test up.
                while (pieces < 100 && write("more\n")) {
                    ++pieces;
                }
                return false;
            },
            sourceError);
        contentWritten = WriteStandardOutput("all of it\n", contentError);
    });
    ::close(full);
    EXPECT_FALSE(sourceWritten);
    EXPECT_EQ(pieces, 0) << "pieces were taken after the first failed";
    EXPECT_EQ(sourceError, "No space left on device");
    EXPECT_FALSE(contentWritten);
    EXPECT_EQ(contentError, "No space left on device");

    int channel[2];
    ASSERT_EQ(::pipe2(channel, O_NONBLOCK | O_CLOEXEC), 0);
    std::string stopError;
    bool stopWritten = true;
    WithStandardOutput(channel[1], [&] {
        stopWritten = WriteStandardOutput(
            [](const displaytools::ByteSink& write) { return write("begun\n") && false; },
            stopError);
    });
    ::close(channel[1]);
    EXPECT_FALSE(stopWritten);
    EXPECT_EQ(stopError, "Operation canceled");
    EXPECT_EQ(Available(channel[0]), "begun\n");
    ::close(channel[0]);
}

} // namespace
