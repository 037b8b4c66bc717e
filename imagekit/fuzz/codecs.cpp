// Fuzz target: pictures through the image codecs (PNG, JPEG, GIF, BMP of every compression the
// codecs take, TIFF): DecodePicture and the DIB of the decoded picture in memory, and GetImageDIB
// on a file in a private folder (in /dev/shm where there is one) under a .bmp name and another.
// Every DIB that comes back must be a plain picture whose rows lie in its block.
#include <QImageReader>
#include <QtGlobal>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "imagekit/dibinfo.h"
#include "imagekit/diblayout.h"
#include "imagekit/dibload.h"
#include "imagekit/fuzz/checkdib.h"
#include "imagekit/imagecodec.h"
#include "platform/base/globalmem.h"

namespace {

void Check(HDIB dib) {
    fuzzcheck::CheckAndFree(dib);
}

// A private folder for the files GetImageDIB reads, removed when the program ends.
struct Folder {
    Folder() {
        std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        std::string tmpl = base + "/imagekit-fuzz-XXXXXX";
        if (::mkdtemp(tmpl.data())) path = tmpl;
    }
    ~Folder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    std::string path;
};

void Write(const std::string& path, const uint8_t* data, size_t size) {
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
}

void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Qt's readers report every damaged file; the reports are not findings. Pictures are held to
    // 1 MB (the codecs follow Qt's allocation limit), so that a header that asks for a huge
    // picture costs little more than a small one.
    static const bool setUp = (qInstallMessageHandler(Quiet), QImageReader::setAllocationLimit(1), true);
    (void)setUp;
    const std::vector<BYTE> bytes(data, data + size);
    // The rotate-and-flip code from the last byte, so that every turn is reached.
    const int code = size ? data[size - 1] % 8 : 0;
    const QImage picture = imagekit::DecodePicture(bytes);
    if (!picture.isNull()) Check(imagekit::DibFromImage(imagekit::RotateFlip(picture, code)));
    Check(imagekit::PictureDIBFromBytes(bytes, code));

    static const Folder folder;
    if (folder.path.empty()) return 0;
    // The .bmp name matters only to BMP files (the own reader, then the codecs for RLE).
    const bool bmp = size >= 2 && data[0] == 'B' && data[1] == 'M';
    for (const char* name : {"/picture.bmp", "/picture.pic"}) {
        if (!bmp && name[9] == 'b') continue;
        const std::string path = folder.path + name;
        Write(path, data, size);
        Check(GetImageDIB(CString(path.c_str()), code));
        std::remove(path.c_str());
    }
    return 0;
}
