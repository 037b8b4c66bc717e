// A print job of drawn pages for a CUPS queue: the printer DC.
//
// The device caps come from the queue: its default media (the paper, in millimetres and printer
// pixels) and its default resolution; A4 at 300 dpi where the queue tells neither. Pages are
// drawn into images at that resolution through DCs that report those caps and IsPrinting; at the
// end they are written as one PDF (QPdfWriter, one PDF page per image, filling the sheet) and
// sent to the queue as one job, handed to the printer as it is.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QImage>

#include "platform/gdi/dc.h"

namespace platform::devices {

class PrinterJob {
public:
    PrinterJob();
    ~PrinterJob();
    PrinterJob(const PrinterJob&) = delete;
    PrinterJob& operator=(const PrinterJob&) = delete;

    // The scheduler's default queue, "" when it names none.
    static std::string DefaultQueue();
    // Reads the queue's caps (a UTF-8 queue name); false when the scheduler has no such queue.
    bool Open(const std::string& queue);
    const gdi::DeviceCaps& Caps() const { return m_caps; }
    // A DC reporting the printer's caps, for the calls made before the first page.
    CDC* AttribDC() { return m_attrib.get(); }
    // A new white page and its DC (valid until EndPage).
    CDC* StartPage();
    void EndPage();
    const std::vector<QImage>& Pages() const { return m_pages; }
    // The pages as one PDF document (empty without pages).
    std::string PdfBytes() const;
    // Sends the pages as one job: its id, or 0 when there are no pages or the scheduler refuses.
    int EndDoc(const std::string& title);

private:
    std::string m_queue;
    gdi::DeviceCaps m_caps;
    QImage m_attribSurface{1, 1, QImage::Format_RGB32};
    std::unique_ptr<CDC> m_attrib;
    std::vector<QImage> m_pages;
    std::unique_ptr<CDC> m_page;
};

} // namespace platform::devices
