// Test helper of the output tests shown on a real X server: the part of the screen that a window
// covers, taken with ImageMagick's import.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPoint>
#include <QWidget>

#include "platform/qt/tests/qtfixture.h"
#include "platform/qt/tests/xvfb.h"

// The w by h pixels of the screen at widget's top left, from a screenshot into a temporary file
// named after tag, with the display's messages handled meanwhile; a null image when the
// screenshot cannot be read.
inline QImage ShownOnScreen(platform::qt::Display& display, QWidget* widget, const QString& tag, int w,
                            int h) {
    const QString file =
        QDir::tempPath() + "/" + tag + "_" + QString::number(QCoreApplication::applicationPid()) + ".png";
    qttest::RunTool("import", {"-window", "root", file}, [&](int ms) { qttest::Pump(display, ms); });
    QImage screen(file);
    QFile::remove(file);
    if (screen.isNull()) return {};
    const QPoint at = widget->mapToGlobal(QPoint(0, 0));
    return screen.copy(at.x(), at.y(), w, h).convertToFormat(QImage::Format_RGB32);
}
