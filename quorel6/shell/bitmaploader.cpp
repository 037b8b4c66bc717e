/*
 * Registers a callback that resolves a bitmap resource, by name or else by number, to an image
 * file and loads it.
 */
#include "quorel6/shell/bitmaploader.h"

#include <QImage>

#include "platform/gdi/gdiobj.h"
#include "platform/ui/resources.h"

namespace quorel6 {

void InstallResourceBitmapLoader() {
    gdi::SetBitmapResourceLoader([](UINT id, const char* name, QImage& out) {
        using namespace platform::ui;
        const ResId rid = name ? ResId::Name(name) : ResId::Number(id);
        auto bundle = FindBitmapBundle(rid);
        if (!bundle) return false;
        auto it = bundle->bitmaps.find(rid);
        if (it == bundle->bitmaps.end()) return false;
        out = QImage(QString::fromStdString(it->second.path));
        // A missing or unreadable file gives a null image, which is reported as failure.
        return !out.isNull();
    });
}

} // namespace quorel6
