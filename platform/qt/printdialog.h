// The print dialog of the display: the scheduler's print queues to choose from, the number of
// copies and the pages. It answers ui's print dialog with the queue's name, as the printer list
// of the devices layer names it, and leaves making a printer DC to the caller.
#pragma once

#include <string>
#include <vector>

#include <QDialog>

#include "platform/base/wintypes.h"
#include "platform/ui/commdlg.h"

class QDialogButtonBox;
class QRadioButton;
class QSpinBox;
class QTreeWidget;

namespace platform::qt {

// A print queue of the scheduler (texts in UTF-8).
struct PrintDestination {
    std::string name;
    std::string info;
    std::string location;
    bool isDefault = false;
    bool stopped = false;   // printer-state 5
    bool rejecting = false; // not accepting jobs
};

// The queues of the scheduler that cupsServer() names, as cupsGetDests2 lists them (instances
// left out); empty when it cannot be reached.
std::vector<PrintDestination> ListPrintDestinations();

// The dialog over a list of queues. The default queue (else the first) is chosen at the start;
// OK stays disabled while no queue is chosen. With PD_PRINTSETUP only the queue is asked; with
// PD_NOPAGENUMS the pages are not.
class PrintDialog : public QDialog {
public:
    PrintDialog(std::vector<PrintDestination> destinations, DWORD flags, QWidget* parent = nullptr);

    // The chosen queue (GBK), the copies and, when a range is chosen, its pages.
    platform::ui::CommonDialogAnswer Answer() const;

    QTreeWidget* Printers() const { return m_printers; }
    QSpinBox* Copies() const { return m_copies; }
    QRadioButton* AllPages() const { return m_all; }
    QRadioButton* PageRange() const { return m_range; }
    QSpinBox* FromPage() const { return m_from; }
    QSpinBox* ToPage() const { return m_to; }
    QDialogButtonBox* Buttons() const { return m_buttons; }

private:
    void Update();

    std::vector<PrintDestination> m_destinations;
    QTreeWidget* m_printers = nullptr;
    QSpinBox* m_copies = nullptr;
    QRadioButton* m_all = nullptr;
    QRadioButton* m_range = nullptr;
    QSpinBox* m_from = nullptr;
    QSpinBox* m_to = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
};

} // namespace platform::qt
