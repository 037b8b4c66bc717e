// The main program: the application object of the shell, shown by the display.
#include <QApplication>

#include "platform/qt/display.h"
#include "quorel6/shell/quorel6app.h"

int main(int argc, char** argv) {
    QApplication qt(argc, argv);
    platform::qt::Display display;
    CQuorel6App app;
    CQuorel6App::SetArguments(argc, argv);
    return AfxWinMain(argc, argv);
}
