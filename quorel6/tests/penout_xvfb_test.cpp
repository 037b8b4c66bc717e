// The engraving output, error check, pen path and 3D path import commands as the user meets them:
// Quorel6 started on Xvfb from a copy of its program folder that holds one own engraver, laser
// and pen plotter, so that the output dialogs open at once. Each entry of the Engrave menu shows
// its dialog from commonui's templates; the import asks for the reading options of a G-code
// file and stores them, and the imported path gets pen paths that the pen output dialog sends.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include <filesystem>
#include <set>

#include "quorel6/tests/xvfbsession.h"

using namespace quorel6::test;
using namespace quorel6::xvfb;

namespace {

// A device file with one own device.
std::string DeviceFile(const char* model) {
    return OneDeviceFile(model, {{100, 1000}, {112, 5}, {134, 1}, {154, 1000}, {164, 1000}});
}

class EngraveMenuOnXvfb : public ProgramOnXvfb {
protected:
    void SetUp() override {
        ProgramOnXvfb::SetUp();
        if (IsSkipped()) return;
        // The program folder copy: the program itself (its libraries stay where the build put
        // them), the language folder and the device files.
        const std::filesystem::path source = std::filesystem::path(QUOREL6_PROGRAM).parent_path();
        const std::string folder = session.Dir("suite");
        std::filesystem::create_directory(folder);
        std::filesystem::copy_file(QUOREL6_PROGRAM, folder + "/Quorel6");
        std::filesystem::copy_file(source / "languagepath.ini", folder + "/languagepath.ini");
        std::filesystem::copy(source / "English", folder + "/English",
                              std::filesystem::copy_options::recursive);
        WriteWhole(folder + "/English/grave.cfg", DeviceFile("Router"));
        WriteWhole(folder + "/English/laser.cfg", DeviceFile("Beam"));
        WriteWhole(folder + "/English/drawdev.cfg", DeviceFile("Pen"));
        program = QString::fromStdString(folder + "/Quorel6");
        this->folder = folder;
    }
    // Opens the Engrave menu and takes the item that many steps up from its end. Its title
    // shares its mnemonic with Edit, so the menu opens from Device's (the menu after it) and one
    // step left.
    void Entry(const QString& main, int up) {
        EXPECT_TRUE(OpenMenu(session, main, "alt+i"));
        session.Tool("xdotool", {"key", "Left"});
        QThread::msleep(400);
        QStringList keys = {"key", "--delay", "60"};
        for (int i = 0; i < up; ++i)
            keys << "Up";
        session.Tool("xdotool", keys);
        QThread::msleep(200);
        session.Tool("xdotool", {"key", "Return"});
    }

    QString program;
    std::string folder;
};

TEST_F(EngraveMenuOnXvfb, EachOutputEntryOpensItsDialogAndAnImportedPathReachesThePenOutput) {
    QProcess* p = session.StartProgram(program, {});
    const QString main = session.WaitWindow("^Quorel6 - Drawing1$");
    ASSERT_FALSE(main.isEmpty()) << p->readAll().toStdString();
    QThread::msleep(500);
    const struct {
        int up; // steps up from the menu's end
        const char* title;
    } entries[] = {
        {7, "^Engraving Output$"}, {6, "^Engraving Output$"}, {4, "^Error Check$"}, {3, "^Drawing Paths$"}};
    for (const auto& e : entries) {
        SCOPED_TRACE(e.up);
        Entry(main, e.up);
        const QString dialog = session.WaitWindow(e.title, 30000);
        if (dialog.isEmpty()) session.Shot().save("/tmp/quorel6-xvfb-engravemenu.png");
        ASSERT_FALSE(dialog.isEmpty()) << "no dialog";
        QThread::msleep(300);
        const QRect r = session.Geometry(dialog);
        EXPECT_GT(r.width(), 100);
        EXPECT_GT(Colours(session.Shot(), r), 3u) << "the dialog shows nothing";
        session.Key(dialog, "Escape");
        EXPECT_TRUE(session.WaitGone(e.title, 10000)) << "the dialog did not close";
    }

    // Import 3D Paths: the file, then its reading options; OK stores them.
    const std::string nc = session.Dir("part.nc");
    WriteWhole(nc, "G0 Z5\r\nG0 X10 Y10\r\nG1 Z-1 F100\r\nG1 X20 Y10\r\nG0 Z5\r\nM30\r\n");
    Entry(main, 1);
    const QString open = session.WaitWindow("Open|Import", 30000);
    ASSERT_FALSE(open.isEmpty()) << "no file dialog";
    ASSERT_TRUE(
        TypeIntoFileDialog(session, open, nc, "^" + QRegularExpression::escape(session.Name(open)) + "$"));
    const QString options = session.WaitWindow("^G-code Attributes$", 30000);
    ASSERT_FALSE(options.isEmpty()) << "no reading options";
    QThread::msleep(300);
    EXPECT_GT(Colours(session.Shot(), session.Geometry(options)), 3u);
    session.Key(options, "Return");
    EXPECT_TRUE(session.WaitGone("^G-code Attributes$", 10000));
    EXPECT_TRUE(WaitFile(folder + "/GCodeAttr.cfg"));
    // Pen paths of the imported path, then the pen output dialog on them.
    Entry(main, 3);
    const QString paths = session.WaitWindow("^Drawing Paths$", 30000);
    ASSERT_FALSE(paths.isEmpty()) << "no drawing path dialog";
    QThread::msleep(300);
    session.Key(paths, "Return");
    EXPECT_TRUE(session.WaitGone("^Drawing Paths$", 10000));
    EXPECT_TRUE(WaitFile(folder + "/drawpara.cfg"));
    Entry(main, 2);
    const QString output = session.WaitWindow("^Drawing Output$", 30000);
    if (output.isEmpty()) session.Shot().save("/tmp/quorel6-xvfb-penoutput.png");
    ASSERT_FALSE(output.isEmpty()) << "no drawing output dialog";
    QThread::msleep(300);
    EXPECT_GT(Colours(session.Shot(), session.Geometry(output)), 3u);
    session.Key(output, "Escape");
    EXPECT_TRUE(session.WaitGone("^Drawing Output$", 10000));
    // The drawing took the path: Exit asks to save it, and No ends the program.
    QThread::msleep(500);
    session.Key(main, "alt+F4");
    EXPECT_FALSE(p->waitForFinished(1500)) << "Exit did not ask to save the changed drawing";
    session.Tool("xdotool", {"key", "alt+n"});
    EXPECT_TRUE(Ends(p, 10000)) << "No did not end the program";
    EXPECT_EQ(p->exitCode(), 0);
}

} // namespace
