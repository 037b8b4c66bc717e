/*
 * Collects the pages of a print job as images and sends them to a CUPS queue as one PDF. Open
 * chooses the queue and takes sheet size and resolution from its defaults, StartPage hands out a
 * drawing context over a new white image, and EndDoc closes the last page, builds the PDF and
 * submits it. The caps set by Open size both the images and the PDF sheets, so it belongs before
 * the first StartPage.
 */
#include "platform/devices/printdc.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "platform/devices/cupsqueues.h"

namespace platform::devices {

namespace {

// The caps of a sheet of w x h hundredths of a millimetre at dpi dots per inch.
gdi::DeviceCaps SheetCaps(int w100, int h100, int dpi) {
    gdi::DeviceCaps caps;
    caps.technology = DT_RASPRINTER;
    caps.horzSizeMm = w100 / 100;
    caps.vertSizeMm = h100 / 100;
    // An inch is 2540 hundredths of a millimetre. A4 at 300 dpi gives 21000 / 2540 * 300 = 2480.3,
    // so 2480 dots across, and 3508 down. The physical size below is set to the same values, so
    // the sheet has no unprintable margin.
    caps.horzRes = int(double(w100) / 2540.0 * dpi + 0.5);
    caps.vertRes = int(double(h100) / 2540.0 * dpi + 0.5);
    caps.logPixelsX = caps.logPixelsY = dpi;
    caps.physicalWidth = caps.horzRes;
    caps.physicalHeight = caps.vertRes;
    caps.bitsPixel = 24;
    return caps;
}

} // namespace

std::string PrinterJob::DefaultQueue() {
    CupsConnection http;
    const char* name = http ? cupsGetDefault2(http.get()) : nullptr;
    return name ? name : "";
}

// Starts as A4 at 300 dpi, so the caps are usable before Open.
PrinterJob::PrinterJob() : m_caps(SheetCaps(21000, 29700, 300)) {}

PrinterJob::~PrinterJob() = default;

bool PrinterJob::Open(const std::string& queue) {
    CupsConnection http;
    // Returning here leaves the queue and caps of an earlier Open as they were.
    if (!http || !CupsQueueExists(http.get(), queue)) return false;
    m_queue = queue;
    // These values stay wherever a lookup below fails or gives something out of range; Open still
    // succeeds then.
    int w100 = 21000, h100 = 29700, dpi = 300;
    if (cups_dest_t* dest = cupsGetNamedDest(http.get(), queue.c_str(), nullptr)) {
        if (cups_dinfo_t* info = cupsCopyDestInfo(http.get(), dest)) {
            cups_size_t size{};
            // CUPS gives media sizes in hundredths of a millimetre, so the upper limit is 10
            // metres a side.
            if (cupsGetDestMediaDefault(http.get(), dest, info, 0, &size) && size.width > 0 &&
                size.length > 0 && size.width <= 1000000 && size.length <= 1000000) {
                w100 = size.width;
                h100 = size.length;
            }
            if (ipp_attribute_t* res = cupsFindDestDefault(http.get(), dest, info, "printer-resolution")) {
                int y = 0;
                ipp_res_t units = IPP_RES_PER_INCH;
                const int x = ippGetResolution(res, 0, &y, &units);
                // 118 dots per centimetre become 299.72, rounded to 300 dpi.
                const int perInch = units == IPP_RES_PER_CM ? int(x * 2.54 + 0.5) : x;
                if (perInch >= 72 && perInch <= 2400) dpi = perInch;
            }
            cupsFreeDestInfo(info);
        }
        cupsFreeDests(1, dest);
    }
    m_caps = SheetCaps(w100, h100, dpi);
    m_attrib = std::make_unique<CDC>();
    m_attrib->AttachSurface(&m_attribSurface);
    m_attrib->SetDevice(m_caps, TRUE);
    return true;
}

CDC* PrinterJob::StartPage() {
    // The previous context draws into an image held in m_pages, so it must go before that
    // container grows.
    EndPage();
    m_pages.emplace_back(m_caps.physicalWidth, m_caps.physicalHeight, QImage::Format_RGB32);
    if (m_pages.back().isNull()) {
        // An image that could not be allocated is taken out again, so that it does not become a
        // page of the PDF.
        m_pages.pop_back();
        return nullptr;
    }
    // A new QImage has undefined contents, so the paper is painted white first.
    m_pages.back().fill(Qt::white);
    m_page = std::make_unique<CDC>();
    m_page->AttachSurface(&m_pages.back());
    m_page->SetDevice(m_caps, TRUE);
    return m_page.get();
}

void PrinterJob::EndPage() {
    m_page.reset();
}

std::string PrinterJob::PdfBytes() const {
    if (m_pages.empty()) return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block ends the painter and then the writer before the bytes are read; the PDF
        // is complete only after that.
        QPdfWriter pdf(&buffer);
        pdf.setResolution(m_caps.logPixelsX);
        pdf.setPageSize(QPageSize(QSizeF(m_caps.horzSizeMm, m_caps.vertSizeMm), QPageSize::Millimeter));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&pdf);
        for (size_t i = 0; i < m_pages.size(); ++i) {
            // The writer already begins on its first page, so a new one is needed only from the
            // second image on.
            if (i > 0) pdf.newPage();
            painter.drawImage(QRectF(0, 0, pdf.width(), pdf.height()), m_pages[i]);
        }
    }
    return std::string(bytes.constData(), size_t(bytes.size()));
}

int PrinterJob::EndDoc(const std::string& title) {
    EndPage();
    if (m_pages.empty() || m_queue.empty()) return 0;
    const std::string pdf = PdfBytes();
    CupsConnection http;
    if (!http) return 0;
    const int job =
        cupsCreateJob(http.get(), m_queue.c_str(), title.empty() ? "Untitled" : title.c_str(), 0, nullptr);
    if (job <= 0) return 0;
    if (cupsStartDocument(http.get(), m_queue.c_str(), job, title.c_str(), CUPS_FORMAT_RAW, 1) !=
            HTTP_STATUS_CONTINUE ||
        cupsWriteRequestData(http.get(), pdf.data(), pdf.size()) != HTTP_STATUS_CONTINUE ||
        cupsFinishDocument(http.get(), m_queue.c_str()) != IPP_STATUS_OK) {
        // The job already exists at the scheduler, so it is cancelled rather than left in the
        // queue with an incomplete document.
        cupsCancelJob2(http.get(), m_queue.c_str(), job, 0);
        return 0;
    }
    return job;
}

} // namespace platform::devices
