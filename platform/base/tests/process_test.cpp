// Starting programs: the command line as one argument, ".exe" dropped, no inherited descriptors,
// refusals of programs that cannot start.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "platform/base/process.h"
#include "platform/base/tests/testdir.h"

namespace {

// A file that is missing or cannot be opened gives an empty string, which then fails the caller's
// comparison.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A program that records its argument count, its arguments (each between < and >), its folder
// and whether descriptor 47 is open, then ends with code 7.
std::string WriteRecorder(const TestDir& dir, const std::string& name) {
    // The record is written under a temporary name and renamed when finished, so a file called
    // record is always a whole one. It lies beside the program, found through $0, whatever folder
    // the program was started in.
    const std::string path = dir.Path(name);
    std::ofstream(path) << "#!/bin/sh\n"
                           "out=\"$(dirname \"$0\")/record\"\n"
                           "{ printf '%s' \"$#\"; for a in \"$@\"; do printf '<%s>' \"$a\"; done;\n"
                           "  printf ' %s' \"$(pwd)\";\n"
                           "  if [ -e /proc/$$/fd/47 ]; then printf ' fd47'; fi; } > \"$out.tmp\"\n"
                           "mv \"$out.tmp\" \"$out\"\n"
                           "exit 7\n";
    // A file made by ofstream has no execute permission, and without it the program could not be
    // started.
    chmod(path.c_str(), 0755);
    return path;
}

// Gives the text the recorder left, or "not started". With a null cmdLine nothing is passed for
// it, and with a null cwd the program runs in the folder of the test itself.
std::string RunAndRecord(const TestDir& dir, const char* app, const char* cmdLine,
                         const char* cwd = nullptr) {
    // CreateProcess takes a command line it may write to, so it gets a copy and not the caller's
    // constant text.
    std::string line = cmdLine ? cmdLine : "";
    // Inheritance is asked for here and by the TRUE in the call, so the descriptor test shows that
    // even then nothing is handed down.
    SECURITY_ATTRIBUTES sa{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    STARTUPINFO si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = 10; // SW_SHOWDEFAULT
    PROCESS_INFORMATION pi{};
    if (!CreateProcess(app, cmdLine ? line.data() : nullptr, &sa, &sa, TRUE, NORMAL_PRIORITY_CLASS, nullptr,
                       cwd, &si, &pi))
        return "not started";
    // Reading has to wait for the end of the program: the record is complete by then, and code 7
    // shows that the script ran through.
    EXPECT_EQ(platform::WaitStartedProcess(pi.dwProcessId, 10000), 7);
    return ReadAll(dir.Path("record"));
}

// With the program named apart, the rest is a single argument: "3 a b c" is recorded as 1<3 a b
// c>. Quotes, $ and ; arrive untouched, which would not be so if a shell read the line.
TEST(CreateProcess, PassesTheCommandLineAsItsOneArgumentByteForByte) {
    TestDir dir;
    const std::string prog = WriteRecorder(dir, "plotsend");
    const std::string cwd = std::filesystem::current_path().string();
    struct Case {
        const char* cmdLine;
        std::string expected;
    } cases[] = {
        {"3 a b c", "1<3 a b c>"},
        {"T \\tmp\\x.plt", "1<T \\tmp\\x.plt>"},
        {"\"quoted\" 'single' $HOME `x` ; |", "1<\"quoted\" 'single' $HOME `x` ; |>"},
        {"\xb2\xe2\xca\xd4", "1<\xb2\xe2\xca\xd4>"},
        {"", "1<>"},
    };
    // Only the name without .exe exists on disk, so each case also depends on the ending being
    // dropped.
    for (const Case& c : cases)
        EXPECT_EQ(RunAndRecord(dir, (prog + ".exe").c_str(), c.cmdLine), c.expected + " " + cwd) << c.cmdLine;
}

// Without a program name, the first word of the line is the program and the others become separate
// arguments. The quotes hold "out file.nc" together and are then removed, which leaves two.
TEST(CreateProcess, ApplicationFromTheCommandLineSplitsQuotedWords) {
    TestDir dir;
    const std::string prog = WriteRecorder(dir, "tool");
    const std::string line = "\"" + prog + "\" \"out file.nc\" x";
    EXPECT_EQ(RunAndRecord(dir, nullptr, line.c_str(), dir.Path().c_str()),
              "2<out file.nc><x> " + dir.Path());
}

TEST(CreateProcess, NoDescriptorPassesEvenWithoutCloseOnExec) {
    TestDir dir;
    const std::string prog = WriteRecorder(dir, "plotsend");
    const int fd = open(dir.Path().c_str(), O_RDONLY); // no O_CLOEXEC
    ASSERT_GE(fd, 0);
    // dup2 makes 47 without the close-on-exec flag, so the system would leave it open in the new
    // program unless it is closed on purpose.
    ASSERT_EQ(dup2(fd, 47), 47);
    ASSERT_EQ(fcntl(47, F_GETFD) & FD_CLOEXEC, 0);
    const std::string got = RunAndRecord(dir, prog.c_str(), "1 x");
    close(47);
    close(fd);
    EXPECT_EQ(got.find("fd47"), std::string::npos) << got;
    EXPECT_EQ(got.substr(0, 6), "1<1 x>");
}

TEST(CreateProcess, RefusesProgramsThatCannotStart) {
    TestDir dir;
    // Made without execute permission and left so: the file exists but cannot be run.
    std::ofstream(dir.Path("notexec")) << "#!/bin/sh\nexit 0\n";
    std::string line = "1 x";
    PROCESS_INFORMATION pi{};
    for (const std::string& app :
         {dir.Path("missing.exe"), dir.Path("notexec"), std::string("relative/prog"), std::string("")}) {
        EXPECT_FALSE(CreateProcess(app.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                   nullptr, &pi))
            << app;
    }
    EXPECT_FALSE(CreateProcess(nullptr, nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &pi));
    // A process number that was not started here gives -1, which cannot be mistaken for an exit
    // code such as 7.
    EXPECT_EQ(platform::WaitStartedProcess(999999, 0), -1);
}

} // namespace
