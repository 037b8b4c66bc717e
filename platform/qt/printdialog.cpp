/*
 * Reads the print queues from the CUPS scheduler and shows them in a Qt dialog with a page range
 * and a number of copies. ListPrintDestinations copies what it needs into plain structs, so
 * nothing of CUPS outlives the call. The dialog keeps these structs in a vector in the same order
 * as the rows of its list, and Answer relies on that to get from a selected row back to a queue.
 * Signals keep the OK button and the page fields consistent while the dialog is open. Answer is
 * meant to be read once the dialog has finished, since it looks at the dialog's result first.
 */
#include "platform/qt/printdialog.h"

#include <algorithm>
#include <cstring>

#include <cups/cups.h>

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/qt/input.h"

namespace platform::qt {
namespace {

// How long reaching the scheduler may take before the list is given up as empty.
constexpr int kConnectMilliseconds = 5000;
// Limit on each wait for the scheduler once connected; kConnectMilliseconds covers only the
// connecting.
constexpr double kReplySeconds = 10.0;

// cupsGetOption gives null for an option the queue doesn't have. That becomes "" here, because a
// std::string can't be made from null.
std::string Option(const cups_dest_t& d, const char* name) {
    const char* v = cupsGetOption(name, d.num_options, d.options);
    return v ? v : "";
}

// Stopped wins over rejecting when a queue is both.
QString StateText(const PrintDestination& d) {
    if (d.stopped) return QStringLiteral("Stopped");
    if (d.rejecting) return QStringLiteral("Not accepting jobs");
    return QStringLiteral("Ready");
}

} // namespace

std::vector<PrintDestination> ListPrintDestinations() {
    std::vector<PrintDestination> out;
    // Server, port and encryption come from the CUPS settings of the calling thread, so a caller
    // on another thread has to set them there first.
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                kConnectMilliseconds, nullptr);
    if (!http) return out;
    // Without a callback there is nothing to prolong the wait when the time is up.
    httpSetTimeout(http, kReplySeconds, nullptr, nullptr);
    cups_dest_t* dests = nullptr;
    const int n = cupsGetDests2(http, &dests);
    for (int i = 0; i < n; ++i) {
        const cups_dest_t& d = dests[i];
        // An instance is a set of saved options, not a queue of its own.
        if (!d.name || d.instance) continue;
        PrintDestination p;
        p.name = d.name;
        p.info = Option(d, "printer-info");
        p.location = Option(d, "printer-location");
        p.isDefault = d.is_default != 0;
        // CUPS hands out option values as text, hence the string comparison. A queue that doesn't
        // report these options gives "" and counts as neither stopped nor rejecting.
        p.stopped = Option(d, "printer-state") == "5";
        p.rejecting = Option(d, "printer-is-accepting-jobs") == "false";
        out.push_back(std::move(p));
    }
    // Every text was copied into a std::string above, so the list can go before the result is
    // returned.
    cupsFreeDests(n, dests);
    httpClose(http);
    return out;
}

PrintDialog::PrintDialog(std::vector<PrintDestination> destinations, DWORD flags, QWidget* parent)
    : QDialog(parent), m_destinations(std::move(destinations)) {
    const bool setup = (flags & PD_PRINTSETUP) != 0;
    setWindowTitle(setup ? QStringLiteral("Print Setup") : QStringLiteral("Print"));
    auto* layout = new QVBoxLayout(this);

    auto* printerBox = new QGroupBox(QStringLiteral("Printer"), this);
    auto* printerLayout = new QVBoxLayout(printerBox);
    m_printers = new QTreeWidget(printerBox);
    m_printers->setRootIsDecorated(false);
    m_printers->setSelectionMode(QAbstractItemView::SingleSelection);
    m_printers->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Status"), QStringLiteral("Location"),
                                 QStringLiteral("Comment")});
    // Row i shows m_destinations[i]. Answer depends on this, so sorting the list would need
    // another way back to the queue. The items belong to the tree widget.
    for (const PrintDestination& d : m_destinations)
        new QTreeWidgetItem(m_printers, {QString::fromStdString(d.name), StateText(d),
                                         QString::fromStdString(d.location), QString::fromStdString(d.info)});
    m_printers->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    printerLayout->addWidget(m_printers);
    auto* none = new QLabel(QStringLiteral("No printers are set up."), printerBox);
    none->setVisible(m_destinations.empty());
    printerLayout->addWidget(none);
    layout->addWidget(printerBox);

    auto* options = new QHBoxLayout;
    auto* rangeBox = new QGroupBox(QStringLiteral("Print range"), this);
    auto* rangeLayout = new QFormLayout(rangeBox);
    m_all = new QRadioButton(QStringLiteral("&All"), rangeBox);
    m_range = new QRadioButton(QStringLiteral("Pa&ges"), rangeBox);
    m_all->setChecked(true);
    m_from = new QSpinBox(rangeBox);
    m_to = new QSpinBox(rangeBox);
    // A new spin box holds 0, so setting the range moves it to 1. This happens before the
    // valueChanged connections below; after them it would switch the choice from All to Pages.
    for (QSpinBox* s : {m_from, m_to})
        s->setRange(1, 9999);
    auto* pages = new QHBoxLayout;
    pages->addWidget(m_range);
    pages->addWidget(new QLabel(QStringLiteral("from:"), rangeBox));
    pages->addWidget(m_from);
    pages->addWidget(new QLabel(QStringLiteral("to:"), rangeBox));
    pages->addWidget(m_to);
    rangeLayout->addRow(m_all);
    rangeLayout->addRow(pages);
    // Hidden boxes still exist with their values. Answer tests the visibility and leaves them out.
    rangeBox->setVisible(!setup && !(flags & PD_NOPAGENUMS));
    options->addWidget(rangeBox);

    auto* copiesBox = new QGroupBox(QStringLiteral("Copies"), this);
    auto* copiesLayout = new QFormLayout(copiesBox);
    m_copies = new QSpinBox(copiesBox);
    m_copies->setRange(1, 999);
    copiesLayout->addRow(QStringLiteral("Number of &copies:"), m_copies);
    copiesBox->setVisible(!setup);
    options->addWidget(copiesBox);
    layout->addLayout(options);

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_printers, &QTreeWidget::itemSelectionChanged, this, [this] { Update(); });
    // A double click accepts without going through the OK button, so Answer checks the selection
    // for itself.
    connect(m_printers, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(m_range, &QRadioButton::toggled, this, [this] { Update(); });
    // A page typed in picks the range; the last page follows a first page typed past it.
    connect(m_from, &QSpinBox::valueChanged, this, [this](int v) {
        m_range->setChecked(true);
        if (m_to->value() < v) m_to->setValue(v);
    });
    connect(m_to, &QSpinBox::valueChanged, this, [this](int v) {
        m_range->setChecked(true);
        if (m_from->value() > v) m_from->setValue(v);
    });
    // The first default queue, else the first queue.
    const auto def = std::find_if(m_destinations.begin(), m_destinations.end(),
                                  [](const PrintDestination& d) { return d.isDefault; });
    // The iterator distance is the row number: when the second of three queues is the default, def
    // - begin is 1. An empty list has no row to select.
    if (!m_destinations.empty())
        m_printers->setCurrentItem(m_printers->topLevelItem(
            def == m_destinations.end() ? 0 : static_cast<int>(def - m_destinations.begin())));
    // With no queues no selection signal comes, so the state of OK has to be set once by hand.
    Update();
}

// The selection alone decides whether OK can be pressed.
void PrintDialog::Update() {
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(!m_printers->selectedItems().isEmpty());
}

// Without an accepted dialog and a selected queue the answer goes back as it was constructed.
platform::ui::CommonDialogAnswer PrintDialog::Answer() const {
    platform::ui::CommonDialogAnswer a;
    const QList<QTreeWidgetItem*> sel = m_printers->selectedItems();
    if (result() != QDialog::Accepted || sel.isEmpty()) return a;
    const int i = m_printers->indexOfTopLevelItem(sel.first());
    // Guards the vector access, as indexOfTopLevelItem gives -1 for an item it doesn't find.
    if (i < 0 || i >= static_cast<int>(m_destinations.size())) return a;
    a.result = IDOK;
    a.printer = ToGbk(QString::fromStdString(m_destinations[static_cast<size_t>(i)].name));
    // isVisibleTo ignores that the dialog itself is hidden after closing; isVisible would be false
    // by then and lose the user's number. It is false only when the box was hidden for setup.
    a.copies = m_copies->isVisibleTo(this) ? m_copies->value() : 1;
    // With All chosen the page fields keep their constructed values. Otherwise the handlers in the
    // constructor have kept the first page from exceeding the last.
    if (m_range->isVisibleTo(this) && m_range->isChecked()) {
        a.fromPage = m_from->value();
        a.toPage = m_to->value();
    }
    return a;
}

} // namespace platform::qt
