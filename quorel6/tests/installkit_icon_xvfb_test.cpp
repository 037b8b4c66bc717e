// The setup tool installkit started as a process on Xvfb from a copy of it with its resource
// script and icon: the desktop gets its 32 x 32 icon for the setup dialog, the About box shows the
// icon's picture (its blue arrow on a screenshot); Escape ends it.
#include <gtest/gtest.h>

#include <filesystem>

#include "quorel6/tests/xvfbsession.h"

using namespace quorel6::xvfb;

TEST_F(ProgramOnXvfb, InstallkitsDialogCarriesTheProgramIcon) {
    if (Missing({"xprop"})) GTEST_SKIP() << "needs xprop";
    const std::string S = session.Dir("S");
    std::filesystem::create_directory(S);
    std::filesystem::copy_file(INSTALLKIT_PROGRAM, S + "/installkit");
    for (const char* f : {"installkit.rcs", "installkit.xpm"})
        std::filesystem::copy_file(std::string(INSTALLKIT_RESOURCES) + "/" + f, S + "/" + f);
    QProcess* program = session.StartProgram(QString::fromStdString(S + "/installkit"), {});
    const QString dialog = session.WaitWindow("Orvan$");
    ASSERT_FALSE(dialog.isEmpty()) << program->readAll().toStdString();
    QThread::msleep(500);
    const QString icon = QString::fromLatin1(session.Tool("xprop", {"-id", dialog, "_NET_WM_ICON"}));
    EXPECT_TRUE(icon.contains("Icon (32 x 32)")) << icon.left(200).toStdString();
    // The About box from the system menu (its last entry: Up from the top wraps to it).
    session.Key(dialog, "alt+space");
    QThread::msleep(1000);
    session.Tool("xdotool", {"key", "Up"});
    session.Tool("xdotool", {"key", "Return"});
    const QString about = session.WaitWindow("^关于 installkit$", 30000);
    ASSERT_FALSE(about.isEmpty()) << "the system menu gave no About box";
    QThread::msleep(500);
    int x = 0, y = 0, w = 0, h = 0;
    for (const QString& line :
         QString::fromLatin1(session.Tool("xdotool", {"getwindowgeometry", "--shell", about})).split('\n')) {
        const QStringList kv = line.split('=');
        if (kv.size() != 2) continue;
        if (kv[0] == "X") x = kv[1].toInt();
        if (kv[0] == "Y") y = kv[1].toInt();
        if (kv[0] == "WIDTH") w = kv[1].toInt();
        if (kv[0] == "HEIGHT") h = kv[1].toInt();
    }
    const QImage shot = session.Shot();
    shot.save("/tmp/installkit-xvfb-about.png");
    // The arrow's blue (0x1E5AC8), nowhere else in the box.
    int blue = 0;
    for (int py = std::max(0, y); py < std::min(shot.height(), y + h); ++py)
        for (int px = std::max(0, x); px < std::min(shot.width(), x + w); ++px) {
            const QRgb c = shot.pixel(px, py);
            blue += std::abs(qRed(c) - 0x1E) + std::abs(qGreen(c) - 0x5A) + std::abs(qBlue(c) - 0xC8) < 30;
        }
    EXPECT_GT(blue, 40) << "no icon in the About box at " << x << "," << y << " " << w << "x" << h;
    session.Key(about, "Return");
    QThread::msleep(500);
    session.Key(dialog, "Escape");
    EXPECT_TRUE(Ends(program, 20000)) << program->readAll().toStdString();
}
