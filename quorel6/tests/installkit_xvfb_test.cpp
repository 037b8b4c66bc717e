// The setup tool installkit started as a process on Xvfb from a copy of it in a source tree S (with
// prog, font with a sub-folder, help and newtuku folders) over an installation folder T typed into
// its dialog: a click on "开始" installs and thanks; a sparse library larger than the free space
// copies nothing; a library target that is a folder asks Abort, Retry or Ignore.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sys/statvfs.h>

#include "platform/base/inifile.h"
#include "platform/base/paths.h"
#include "platform/ui/dialog.h"
#include "platform/ui/resources.h"
#include "quorel6/tests/xvfbsession.h"

using namespace quorel6::xvfb;

namespace {

// The bytes go out in binary mode, so the CR LF pairs of the INI and index texts stay as given. An
// existing file is replaced, and the temporary stream closes at the end of the statement, so the
// file is complete before the next step.
void Put(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A file that cannot be opened gives an empty string, so a comparison with a non-empty expected
// text also fails when the file was never made.
std::string Get(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Exists(const std::string& path) {
    return std::filesystem::exists(path);
}

// The centres of the dialog's controls in its client area, from its template laid out here.
std::map<int, QPoint> ControlCentres() {
    // Keyed by control id. The map stays empty when the bundle does not load or the dialog is not
    // created; SetUp turns that into a failure by asking for exactly three entries.
    std::map<int, QPoint> out;
    HINSTANCE bundle =
        AfxLoadResourceBundle((platform::ToSuitePath(INSTALLKIT_RESOURCES) + "\\installkit.dll").c_str());
    if (!bundle) return out;
    // The program's template, not a dialog 102 of another bundle this test program loaded.
    const HINSTANCE before = AfxGetResourceHandle();
    AfxSetResourceHandle(bundle);
    {
        // The inner block ends the dialog object's life before the resource handle is put back and
        // the bundle is freed.
        CDialog dlg(102);
        if (dlg.Create(102)) {
            for (int id : {1, 2, 1002}) {
                CRect r;
                dlg.GetDlgItem(id)->GetWindowRect(&r);
                // GetWindowRect gives screen coordinates. Taking them back to the client area
                // makes the centre independent of where this dialog stood, so OnScreen can add it
                // to the position of the program's own window.
                dlg.ScreenToClient(&r);
                out[id] = QPoint(r.CenterPoint().x, r.CenterPoint().y);
            }
            dlg.DestroyWindow();
        }
    }
    // Put back before the bundle is freed, so that the current resource handle does not name a
    // bundle that is gone.
    AfxSetResourceHandle(before);
    AfxFreeResourceBundle(bundle);
    return out;
}

// Each test gets a new source tree from SetUp, makes a target with Installation, and must call
// StartWith before the other helpers, because that call sets the process and the dialog window
// they work on. Message boxes are then found with Box and answered with Answer, and EndsWithZero
// checks the end of the run.
class InstallkitOnXvfb : public ProgramOnXvfb {
protected:
    std::string S, T;
    // Null until StartWith has run. A later StartWith replaces it, so EndsWithZero speaks of the
    // latest run only.
    QProcess* program = nullptr;
    // The window id as text, in the form xdotool takes as an argument.
    QString dialog;

    void SetUp() override {
        ProgramOnXvfb::SetUp();
        // A skip or fatal failure in the base SetUp leaves only that function, so it has to be
        // asked for here before the session is used.
        if (IsSkipped() || HasFatalFailure()) return;
        S = session.Dir("S");
        // create_directory makes one level at a time, so each parent stands before its children;
        // the empty entry is S itself.
        for (const char* d : {"", "/prog", "/prog/help", "/prog/help/HelpFile", "/prog/help/helpbmp", "/font",
                              "/font/sub", "/newtuku"})
            std::filesystem::create_directory(S + d);
        std::filesystem::copy_file(INSTALLKIT_PROGRAM, S + "/installkit");
        std::filesystem::copy_file(std::string(INSTALLKIT_RESOURCES) + "/installkit.rcs",
                                   S + "/installkit.rcs");
        Put(S + "/prog/run.cfg", "program file");
        Put(S + "/prog/help/a.hlp", "help");
        Put(S + "/prog/help/HelpFile/f.htm", "page");
        Put(S + "/prog/help/helpbmp/p.bmp", "picture");
        Put(S + "/font/hz.kz6", "font");
        // Bait for the copy step: the first test expects no sub-folder of font in the target.
        Put(S + "/font/sub/inner.kz6", "not copied");
        // The two libraries differ in letter and length, so a mixed-up or shortened copy shows in
        // the comparison.
        Put(S + "/newtuku/a.tk", std::string(3000, 'a'));
        Put(S + "/newtuku/b.tk", std::string(5000, 'b'));
        // The index holds pairs of lines, a title and then its file. No m.tk is created, so the
        // index written to the target is expected to lose the pair "Missing", "m.tk" and keep the
        // other two in order.
        Put(S + "/newtuku.idx", "Alpha\r\na.tk\r\nMissing\r\nm.tk\r\nBeta\r\nb.tk\r\n");
        centres = ControlCentres();
        ASSERT_EQ(centres.size(), 3u) << "the dialog's template did not load";
    }
    // A fresh installation folder with its program INI file.
    std::string Installation(const std::string& name) {
        const std::string t = session.Dir(name);
        std::filesystem::create_directories(t + "/prog");
        // The section that is already there shows whether a run keeps the old contents of the INI
        // file, or leaves the file alone when nothing is installed.
        Put(t + "/prog/quorel6.ini", "[OLD]\r\nKEY=1\r\n");
        return t;
    }
    // Starts the program from S and types the target folder into its dialog.
    bool StartWith(const std::string& target) {
        program = session.StartProgram(QString::fromStdString(S + "/installkit"), {});
        dialog = session.WaitWindow("Orvan$");
        // An ASSERT cannot stand in a function that returns a value, so the failure is recorded
        // here and the false result lets the caller's ASSERT_TRUE end the test.
        EXPECT_FALSE(dialog.isEmpty()) << program->readAll().toStdString();
        if (dialog.isEmpty()) return false;
        QThread::msleep(500);
        session.Click(OnScreen(1002));
        session.Tool("xdotool", {"key", "--clearmodifiers", "End"});
        // The field is emptied from its end: End puts the caret behind the text and up to 16
        // characters are deleted. If the dialog's preset text grew beyond 16 characters, its
        // beginning would stay in front of the typed path.
        session.Tool("xdotool", {"key", "--clearmodifiers", "--repeat", "16", "BackSpace"});
        session.Tool("xdotool", {"type", "--delay", "10", QString::fromStdString(target)});
        return true;
    }
    QPoint OnScreen(int id) {
        // The position is asked for on every call, so a click still lands after the window has
        // moved. The answer has one NAME=value line per item: with "X=200" and "Y=150", a control
        // centred at (40, 30) is clicked at (240, 180).
        const QString out =
            QString::fromLatin1(session.Tool("xdotool", {"getwindowgeometry", "--shell", dialog}));
        int x = 0, y = 0;
        for (const QString& line : out.split('\n')) {
            if (line.startsWith("X=")) x = line.mid(2).toInt();
            if (line.startsWith("Y=")) y = line.mid(2).toInt();
        }
        // An id that ControlCentres did not record would give the point (0, 0) here, and so the
        // window's corner.
        return QPoint(x, y) + centres[id];
    }
    void ClickStart() { session.Click(OnScreen(1)); }
    // The next message box of the program (its caption is the program's name), other than `not`.
    QString Box(const QString& other = {}, int ms = 30000) {
        // Asks about every 100 ms until a matching window appears or the time is up; an empty
        // result means that no box came. Callers pass the box they have just answered as the one
        // to pass over, since it may still be on screen when the search starts.
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            // Only shown windows: Qt's hidden leader window also bears the program's name.
            const QByteArray found =
                session.Tool("xdotool", {"search", "--onlyvisible", "--name", "^installkit$"}).trimmed();
            // With nothing found, splitting the empty answer still gives one empty piece, which
            // must not pass for a window id.
            for (const QByteArray& id : found.split('\n'))
                if (!id.isEmpty() && QString::fromLatin1(id) != other) return QString::fromLatin1(id);
            QThread::msleep(100);
        }
        return {};
    }
    // Presses the box's button that is `tabs` Tab keys after the default one.
    void Answer(const QString& box, int tabs) {
        QThread::msleep(300);
        // The keys below are sent without a window argument and go to whatever has the focus, so
        // the box must have it first.
        session.Tool("xdotool", {"windowfocus", "--sync", box});
        for (int k = 0; k < tabs; ++k)
            session.Tool("xdotool", {"key", "Tab"});
        // Return presses the default button, while after Tab keys Space presses the button that
        // has the focus. In the box with Abort, Retry and Ignore, 0 tabs give Abort, 1 gives Retry
        // and 2 give Ignore.
        session.Tool("xdotool", {"key", tabs ? "space" : "Return"});
    }
    // The order matters: the exit code means something only once the process has ended.
    bool EndsWithZero() { return Ends(program, 20000) && program->exitCode() == 0; }

    // Filled by SetUp and relative to the client area; OnScreen adds the window's position.
    std::map<int, QPoint> centres;
};

TEST_F(InstallkitOnXvfb, StartCopiesTheFilesWritesTheIndexesAndKeysAndThanks) {
    const std::string t = Installation("T");
    ASSERT_TRUE(StartWith(t));
    const QImage shot = session.Shot();
    shot.save("/tmp/installkit-xvfb-dialog.png");
    // Counts the different colours in the part of the dialog to the left of and above the start
    // button. For a button at (400, 300) that is x from 100 to 459 and y from 150 to 299, cut to
    // the picture so that no pixel outside it is read. An unpainted dialog would show hardly more
    // than one colour. The mask drops the alpha byte.
    std::set<QRgb> colours;
    const QPoint start = OnScreen(1);
    for (int y = std::max(0, start.y() - 150); y < std::min(shot.height(), start.y()); ++y)
        for (int x = std::max(0, start.x() - 300); x < std::min(shot.width(), start.x() + 60); ++x)
            colours.insert(shot.pixel(x, y) & 0xFFFFFF);
    EXPECT_GT(colours.size(), 3u) << "the dialog shows nothing";
    ClickStart();
    const QString box = Box();
    ASSERT_FALSE(box.isEmpty()) << program->readAll().toStdString();
    // Answering the thanks must end the program by itself; no Escape is sent to the dialog here.
    Answer(box, 0);
    EXPECT_TRUE(EndsWithZero()) << "the thanks did not end the program: " << program->readAll().toStdString();

    EXPECT_EQ(Get(t + "/prog/run.cfg"), "program file");
    EXPECT_EQ(Get(t + "/font/hz.kz6"), "font");
    EXPECT_FALSE(Exists(t + "/font/sub"));
    // The help files and the library index are expected under both roots, while the libraries
    // themselves are looked for once, in the target's own newtuku folder.
    for (const char* root : {"/prog", "/quocarve"}) {
        EXPECT_EQ(Get(t + root + "/help/a.hlp"), "help") << root;
        EXPECT_EQ(Get(t + root + "/help/HelpFile/f.htm"), "page") << root;
        EXPECT_EQ(Get(t + root + "/help/helpbmp/p.bmp"), "picture") << root;
        EXPECT_EQ(Get(t + root + "/newtuku.idx"), "Alpha\r\na.tk\r\nBeta\r\nb.tk\r\n") << root;
    }
    EXPECT_EQ(Get(t + "/newtuku/b.tk"), std::string(5000, 'b'));
    EXPECT_FALSE(Exists(t + "/newtuku/m.tk"));
    EXPECT_FALSE(Exists(t + "/quocarve/quorel6.ini")); // only the INI file that was there
    const std::string ini = platform::ToSuitePath(t + "/prog/quorel6.ini");
    char names[2048] = {};
    GetPrivateProfileSectionNames(names, sizeof names, ini.c_str());
    std::vector<std::string> sections;
    // The names come one after another, each with its NUL, and an empty name ends the list. The
    // zeroed buffer makes the loop stop at once if nothing was read.
    for (const char* p = names; *p; p += std::strlen(p) + 1)
        sections.emplace_back(p);
    // The comparison covers the order too: the old section stays first and the new ones follow in
    // the order they are written.
    EXPECT_EQ(sections, (std::vector<std::string>{"OLD",
                                                  "COMPLEX CHINESE2",
                                                  "SIMPLE CHINESE2",
                                                  "COMPLEX CHINESE1",
                                                  "SIMPLE CHINESE1",
                                                  "OLD 5.0 FONT",
                                                  "HX98 COMPLEX",
                                                  "HX98 SIMPLE",
                                                  "hx single",
                                                  "hx english single",
                                                  "hx transsingle",
                                                  "hx98 SPECIAL",
                                                  "HX 98 TUKU",
                                                  "GUO BIAO TUKU",
                                                  "QUOREL4 TUKU",
                                                  "NEW TUKU",
                                                  "FACE",
                                                  "HX98 ENGLISH",
                                                  "ENGLISH1",
                                                  "ENGLISH2",
                                                  "NEWTUKU",
                                                  "USER DEF MAPLIB"}));
    char value[512] = {};
    GetPrivateProfileString("FACE", "NAME", "", value, sizeof value, ini.c_str());
    // The typed folder keeps its forward slashes and only the part added by the program has
    // backslashes, so a target /x/T gives /x/T\prog\quorel6.bmp.
    EXPECT_EQ(std::string(value), t + "\\prog\\quorel6.bmp"); // T as typed
    GetPrivateProfileString("NEWTUKU", "PATH", "", value, sizeof value, ini.c_str());
    EXPECT_EQ(std::string(value), t + "\\newtuku");
}

TEST_F(InstallkitOnXvfb, ASparseLibraryLargerThanTheFreeSpaceCopiesNothing) {
    const std::string t = Installation("T");
    struct statvfs vs;
    ASSERT_EQ(statvfs(t.c_str(), &vs), 0);
    // Counted from the blocks open to ordinary users, in units of 1024 bytes.
    const unsigned long long freeKb = (unsigned long long)vs.f_bavail * vs.f_frsize / 1024;
    // Lengthening the file by truncate writes no data, so the test needs no real space for it. A
    // file system that refuses such a length makes the test skip instead of fail.
    if (::truncate((S + "/newtuku/b.tk").c_str(), off_t((freeKb + 100000) * 1000)) != 0)
        GTEST_SKIP() << "the file system takes no sparse file of that size";
    ASSERT_TRUE(StartWith(t));
    ClickStart();
    // No box is the expected outcome, so the full four seconds pass; they also give a wrongly
    // started copy time to leave traces for the checks below.
    const QString unexpected = Box({}, 4000);
    if (!unexpected.isEmpty()) session.Shot().save("/tmp/installkit-xvfb-unexpected.png");
    EXPECT_TRUE(unexpected.isEmpty()) << "a box came where the status text should tell";
    // Tells a program that waits with its dialog open from one that ended without a box.
    EXPECT_EQ(program->state(), QProcess::Running);
    session.Shot().save("/tmp/installkit-xvfb-nospace.png");
    // The prog folder was made by Installation, so here the file is looked for; the font and
    // library folders must not even have been created.
    EXPECT_FALSE(Exists(t + "/prog/run.cfg"));
    EXPECT_FALSE(Exists(t + "/font"));
    EXPECT_FALSE(Exists(t + "/newtuku"));
    EXPECT_EQ(Get(t + "/prog/quorel6.ini"), "[OLD]\r\nKEY=1\r\n");
    session.Key(dialog, "Escape");
    EXPECT_TRUE(EndsWithZero());
}

// Each answer has its own block and target folder, so nothing installed by one run can satisfy the
// checks of the next. The folder named b.tk stands where the library file has to go.
TEST_F(InstallkitOnXvfb, AFolderInTheLibraryTargetAsksAbortRetryOrIgnore) {
    // Retry asks again while the folder is there; once it is gone Retry copies the library.
    {
        const std::string t = Installation("TA");
        std::filesystem::create_directories(t + "/newtuku/b.tk");
        ASSERT_TRUE(StartWith(t));
        ClickStart();
        const QString first = Box();
        ASSERT_FALSE(first.isEmpty()) << program->readAll().toStdString();
        Answer(first, 1); // Retry
        // The first box is passed over by its id; otherwise it could be taken for the second
        // question while it is still closing.
        const QString second = Box(first);
        ASSERT_FALSE(second.isEmpty()) << "Retry did not ask again";
        // Done while the second question is open, so the obstacle is gone when Retry makes its
        // next attempt. This call removes a folder only if it is empty.
        std::filesystem::remove(t + "/newtuku/b.tk");
        Answer(second, 1); // Retry
        const QString thanks = Box(second);
        ASSERT_FALSE(thanks.isEmpty());
        Answer(thanks, 0);
        EXPECT_TRUE(EndsWithZero());
        EXPECT_EQ(Get(t + "/newtuku/b.tk"), std::string(5000, 'b'));
    }
    // Ignore goes on: the run completes, the library stays checked in the index.
    {
        const std::string t = Installation("TB");
        std::filesystem::create_directories(t + "/newtuku/b.tk");
        ASSERT_TRUE(StartWith(t));
        ClickStart();
        const QString question = Box();
        ASSERT_FALSE(question.isEmpty());
        Answer(question, 2); // Ignore
        const QString thanks = Box(question);
        ASSERT_FALSE(thanks.isEmpty());
        Answer(thanks, 0);
        EXPECT_TRUE(EndsWithZero());
        EXPECT_TRUE(std::filesystem::is_directory(t + "/newtuku/b.tk"));
        // The index keeps the pair for b.tk although no copy of that library was made in the
        // target.
        EXPECT_EQ(Get(t + "/prog/newtuku.idx"), "Alpha\r\na.tk\r\nBeta\r\nb.tk\r\n");
    }
    // Abort ends the library step without an index; the failure is listed and the dialog stays.
    {
        const std::string t = Installation("TC");
        std::filesystem::create_directories(t + "/newtuku/b.tk");
        ASSERT_TRUE(StartWith(t));
        ClickStart();
        const QString question = Box();
        ASSERT_FALSE(question.isEmpty());
        Answer(question, 0); // Abort, the default button
        // Passing over the question makes this the next box, the list of failed steps.
        const QString failed = Box(question);
        ASSERT_FALSE(failed.isEmpty()) << "no list of the failed steps";
        session.Shot().save("/tmp/installkit-xvfb-failed.png");
        Answer(failed, 0);
        EXPECT_FALSE(program->waitForFinished(2000)) << "the dialog closed after a failed step";
        EXPECT_FALSE(Exists(t + "/prog/newtuku.idx"));
        EXPECT_EQ(Get(t + "/prog/run.cfg"), "program file"); // the other steps ran
        session.Key(dialog, "Escape");
        EXPECT_TRUE(EndsWithZero());
    }
}

TEST_F(InstallkitOnXvfb, TheAboutBoxOpensFromTheSystemMenu) {
    ASSERT_TRUE(StartWith(Installation("T")));
    session.Key(dialog, "alt+space");
    QThread::msleep(1000);
    // The About entry is the menu's last: Up from the top wraps to it.
    session.Tool("xdotool", {"key", "Up"});
    session.Tool("xdotool", {"key", "Return"});
    // The pattern is anchored at both ends, so the main dialog cannot be taken for the About box.
    const QString about = session.WaitWindow("^关于 installkit$", 30000);
    if (about.isEmpty()) session.Shot().save("/tmp/installkit-xvfb-sysmenu.png");
    ASSERT_FALSE(about.isEmpty()) << "the system menu gave no About box";
    session.Key(about, "Return");
    QThread::msleep(500);
    // Closing the About box must leave the main dialog running; Escape then ends it.
    EXPECT_EQ(program->state(), QProcess::Running);
    session.Key(dialog, "Escape");
    EXPECT_TRUE(EndsWithZero());
}

} // namespace
