#include "platform/qt/display.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolTip>

#include "platform/qt/input.h"
#include "platform/qt/menubar.h"
#include "platform/qt/services.h"
#include "platform/ui/caption.h"
#include "platform/ui/controls.h"
#include "platform/ui/ctltypes.h"
#include "platform/ui/ctrlbar.h"
#include "platform/ui/menu.h"
#include "platform/ui/display.h"
#include "platform/ui/icon.h"
#include "platform/ui/input.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/wnd.h"

namespace platform::qt {
namespace {

// The property of a top-level widget that holds the height of its menu bar.
constexpr const char* kClientTop = "suiteClientTop";
constexpr const char* kIconFile = "suiteIconFile";

QString TextOf(HWND h);

QColor SysColour(int index) {
    const COLORREF c = ::GetSysColor(index);
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// A caption button: a raised face with its glyph.
void PaintCaptionButton(QPainter& p, const RECT& r, int hit, bool zoomed, bool iconic) {
    if (r.right <= r.left) return;
    const QRect box(r.left, r.top, r.right - r.left, r.bottom - r.top);
    p.fillRect(box, SysColour(COLOR_BTNFACE));
    p.setPen(SysColour(COLOR_BTNHIGHLIGHT));
    p.drawLine(box.topLeft(), box.topRight());
    p.drawLine(box.topLeft(), box.bottomLeft());
    p.setPen(SysColour(COLOR_BTNSHADOW));
    p.drawLine(box.bottomLeft(), box.bottomRight());
    p.drawLine(box.topRight(), box.bottomRight());
    p.setPen(SysColour(COLOR_BTNTEXT));
    const QRect g = box.adjusted(4, 3, -4, -3);
    const bool restore = (hit == HTMAXBUTTON && zoomed) || (hit == HTMINBUTTON && iconic);
    if (hit == HTCLOSE) {
        p.drawLine(g.topLeft(), g.bottomRight());
        p.drawLine(g.bottomLeft(), g.topRight());
    } else if (restore) {
        const int d = std::max(2, g.width() / 3);
        p.drawRect(g.adjusted(d, 0, 0, -d));
        p.fillRect(g.adjusted(0, d, -d, 0), SysColour(COLOR_BTNFACE));
        p.drawRect(g.adjusted(0, d, -d, 0));
    } else if (hit == HTMAXBUTTON) {
        p.drawRect(g);
        p.drawLine(g.left(), g.top() + 1, g.right(), g.top() + 1);
    } else {
        p.drawLine(g.left(), g.bottom(), g.right() - 2, g.bottom());
        p.drawLine(g.left(), g.bottom() - 1, g.right() - 2, g.bottom() - 1);
    }
}

// A child window's caption bar: the band in the active or inactive colours, the title and the
// buttons. Coordinates are the window's.
void PaintCaption(QPainter& p, HWND h) {
    platform::ui::CaptionLayout l;
    if (!platform::ui::CaptionLayoutOf(h, &l) || l.band.right <= l.band.left) return;
    const bool active = platform::ui::CaptionIsActive(h);
    const QRect band(l.band.left, l.band.top, l.band.right - l.band.left, l.band.bottom - l.band.top);
    p.fillRect(band, SysColour(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    int textRight = band.right();
    for (const RECT* r : {&l.close, &l.maximize, &l.minimize})
        if (r->right > r->left) textRight = std::min(textRight, int(r->left) - 2);
    const QRect textBox(band.left() + 4, band.top(), std::max(0, textRight - band.left() - 4), band.height());
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(std::max(6, band.height() - 7));
    p.setFont(f);
    p.setPen(SysColour(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    const QString title = QFontMetrics(f).elidedText(TextOf(h), Qt::ElideRight, textBox.width());
    p.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title);
    const bool zoomed = ::IsZoomed(h), iconic = ::IsIconic(h);
    PaintCaptionButton(p, l.close, HTCLOSE, zoomed, iconic);
    PaintCaptionButton(p, l.maximize, HTMAXBUTTON, zoomed, iconic);
    PaintCaptionButton(p, l.minimize, HTMINBUTTON, zoomed, iconic);
}

// Shows a window's surface at its client origin, and the caret over it.
class SurfaceWidget : public QWidget {
public:
    SurfaceWidget(HWND h, QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags), m_hwnd(h) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_InputMethodEnabled);
        setFocusPolicy(Qt::StrongFocus);
        setMouseTracking(true);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // A top-level window's client area lies below its menu bar.
        QPoint origin(0, isWindow() ? property(kClientTop).toInt() : 0);
        if (!isWindow()) {
            RECT wr{};
            POINT o{0, 0};
            ::GetWindowRect(m_hwnd, &wr);
            ::ClientToScreen(m_hwnd, &o);
            origin = QPoint(o.x - wr.left, o.y - wr.top);
        }
        // A child's frame (borders, caption) around its client area in the face colour.
        const bool captioned = !isWindow() && (static_cast<DWORD>(::GetWindowLong(m_hwnd, GWL_STYLE)) &
                                               WS_CAPTION) == WS_CAPTION;
        if ((origin != QPoint(0, 0) && !isWindow()) || captioned)
            p.fillRect(rect(), QColor(0xF0, 0xF0, 0xF0));
        if (captioned) PaintCaption(p, m_hwnd);
        // A minimised window shows its caption only.
        if (captioned && ::IsIconic(m_hwnd)) return;
        if (::GetWindowThreadProcessId(m_hwnd, nullptr) == ::GetCurrentThreadId()) {
            if (const QImage* s = platform::ui::WindowSurface(m_hwnd)) p.drawImage(origin, *s);
        } else {
            // A worker's window: its surface is the worker's to draw into meanwhile, so what it
            // last finished drawing is shown, from the copy it made.
            const QImage s = platform::ui::ShownSurface(m_hwnd);
            if (s.isNull())
                p.fillRect(rect(), Qt::white);
            else
                p.drawImage(origin, s);
        }
        const platform::ui::CaretInfo c = platform::ui::CurrentCaret();
        if (c.owner == m_hwnd && c.visible()) {
            p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            p.fillRect(QRect(origin + QPoint(c.pos.x, c.pos.y), QSize(c.size.cx, c.size.cy)), Qt::white);
        }
    }

private:
    HWND m_hwnd;
};

// A tab bar whose tabs take the height of the tab control's rows, so the pages that ui places
// under its rows do not cover them.
class RowTabBar : public QTabBar {
public:
    using QTabBar::QTabBar;
    int rowHeight = 0;

protected:
    QSize tabSizeHint(int index) const override {
        QSize s = QTabBar::tabSizeHint(index);
        if (rowHeight > 0) s.setHeight(rowHeight);
        return s;
    }
};

// A tab control: the tabs on a tab bar over the frame of the display area. Its pages are empty:
// the sheet's pages are sibling windows that ui places over the display area.
class TabView : public QTabWidget {
public:
    explicit TabView(QWidget* parent) : QTabWidget(parent), m_bar(new RowTabBar(this)) {
        setTabBar(m_bar);
        m_bar->setUsesScrollButtons(true);
        m_bar->setExpanding(false);
    }
    void SetRowHeight(int h) {
        if (m_bar->rowHeight == h) return;
        m_bar->rowHeight = h;
        m_bar->updateGeometry();
        m_bar->update();
    }
    void SetTabs(const QStringList& texts) {
        while (count() > texts.size())
            delete widget(count() - 1);
        while (count() < texts.size())
            addTab(new QWidget, QString());
        for (int i = 0; i < texts.size(); ++i)
            if (tabText(i) != texts[i]) setTabText(i, texts[i]);
    }
    RowTabBar* Bar() const { return m_bar; }

private:
    RowTabBar* m_bar;
};

enum class Kind { Surface, Edit, MultiEdit, PushButton, CheckBox, Radio, Group, Label, Combo, List, Tab };

Kind KindOf(HWND h, DWORD style) {
    using platform::ui::IsWindowOfClass;
    if (IsWindowOfClass(h, "EDIT")) return (style & ES_MULTILINE) ? Kind::MultiEdit : Kind::Edit;
    if (IsWindowOfClass(h, "BUTTON")) {
        switch (style & BS_TYPEMASK) {
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE:
            return Kind::CheckBox;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            return Kind::Radio;
        case BS_GROUPBOX:
            return Kind::Group;
        case BS_OWNERDRAW:
            return Kind::Surface;
        default:
            return Kind::PushButton;
        }
    }
    if (IsWindowOfClass(h, "STATIC")) return (style & 0x1F) == SS_OWNERDRAW ? Kind::Surface : Kind::Label;
    if (IsWindowOfClass(h, "COMBOBOX"))
        return (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) ? Kind::Surface : Kind::Combo;
    if (IsWindowOfClass(h, "LISTBOX"))
        return (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) ? Kind::Surface : Kind::List;
    if (IsWindowOfClass(h, "SysTabControl32")) return Kind::Tab;
    return Kind::Surface;
}

// A window's text in GBK.
std::string GbkTextOf(HWND h) {
    const int n = ::GetWindowTextLength(h);
    std::string buf(static_cast<size_t>(n) + 1, '\0');
    ::GetWindowText(h, buf.data(), n + 1);
    buf.resize(std::strlen(buf.c_str()));
    return buf;
}

QString TextOf(HWND h) {
    return FromGbk(GbkTextOf(h).c_str());
}

// An edit's text as Qt shows it (line breaks as LF), and its selection in that text.
struct EditView {
    QString text;
    int selStart = 0, selEnd = 0;
};

// The caller reads the edit's text once: gbk, and text converted from it.
EditView EditViewOf(HWND h, const std::string& gbk, const QString& text) {
    DWORD start = 0, end = 0;
    ::SendMessage(h, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // The characters before a byte offset, without the CRs of line breaks.
    auto position = [&gbk](DWORD bytes) {
        const std::string before = gbk.substr(0, std::min<size_t>(bytes, gbk.size()));
        return static_cast<int>(FromGbk(before.c_str()).remove(QChar('\r')).size());
    };
    EditView v;
    v.text = QString(text).remove(QChar('\r'));
    v.selStart = position(start);
    v.selEnd = position(end);
    return v;
}

QStringList TabTexts(HWND h) {
    QStringList texts;
    const int n = static_cast<int>(::SendMessage(h, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        char buf[256] = {};
        TCITEM item{};
        item.mask = TCIF_TEXT;
        item.pszText = buf;
        item.cchTextMax = sizeof buf;
        ::SendMessage(h, TCM_GETITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        texts << FromGbk(buf);
    }
    return texts;
}

QStringList ItemsOf(HWND h, UINT countMsg, UINT lenMsg, UINT textMsg) {
    QStringList items;
    const int n = static_cast<int>(::SendMessage(h, countMsg, 0, 0));
    for (int i = 0; i < n; ++i) {
        const int len = static_cast<int>(::SendMessage(h, lenMsg, i, 0));
        std::string buf(static_cast<size_t>(len < 0 ? 0 : len) + 1, '\0');
        ::SendMessage(h, textMsg, i, reinterpret_cast<LPARAM>(buf.data()));
        items << FromGbk(buf.c_str());
    }
    return items;
}

// The Qt shape of a standard cursor; the arrow for others.
Qt::CursorShape CursorShape(HCURSOR hCursor) {
    bool fromResource = false;
    const platform::ui::ResId id = platform::ui::CursorId(hCursor, &fromResource);
    if (fromResource || id.IsName()) return Qt::ArrowCursor;
    struct Shape {
        UINT id;
        Qt::CursorShape shape;
    };
    static constexpr Shape kShapes[] = {
        {32513, Qt::IBeamCursor},     {32514, Qt::WaitCursor},         {32515, Qt::CrossCursor},
        {32516, Qt::UpArrowCursor},   {32642, Qt::SizeFDiagCursor},    {32643, Qt::SizeBDiagCursor},
        {32644, Qt::SizeHorCursor},   {32645, Qt::SizeVerCursor},      {32646, Qt::SizeAllCursor},
        {32648, Qt::ForbiddenCursor}, {32649, Qt::PointingHandCursor}, {32650, Qt::BusyCursor},
    };
    for (const Shape& s : kShapes)
        if (s.id == id.number) return s.shape;
    return Qt::ArrowCursor;
}

// A cursor as Qt shows it: a resource cursor from its file (.cur, or any image Qt reads) with the
// script's hot spot, a standard one by its shape; the arrow for a file that cannot be read.
QCursor CursorOf(HCURSOR hCursor) {
    std::string path;
    POINT hot{};
    if (!platform::ui::CursorFile(hCursor, &path, &hot)) return QCursor(CursorShape(hCursor));
    QImageReader reader(QString::fromStdString(path));
    const QImage image = reader.read();
    if (image.isNull()) return QCursor(Qt::ArrowCursor);
    return QCursor(QPixmap::fromImage(image), std::clamp<int>(hot.x, 0, image.width() - 1),
                   std::clamp<int>(hot.y, 0, image.height() - 1));
}

bool LocalWindow(HWND h) {
    DWORD pid = 0;
    ::GetWindowThreadProcessId(h, &pid);
    return pid == static_cast<DWORD>(::getpid());
}

} // namespace

struct Display::Impl : QObject, platform::ui::DisplayObserver {
    struct View {
        QPointer<QWidget> widget;
        Kind kind = Kind::Surface;
        QRect geometry; // as last set from ui
        std::vector<HWND> children;
        DWORD exStyle = 0;
        std::optional<HCURSOR> cursor;        // the cursor set on a top-level widget (NULL is one)
        std::unique_ptr<MenuBarView> menuBar; // a top-level window's menu bar
        int clientTop = 0;                    // the menu bar's height
    };
    std::unordered_map<HWND, View> views;
    std::unordered_map<const QWidget*, HWND> windows;
    std::unordered_map<HCURSOR, QCursor> cursors;
    std::vector<HWND> topOrder;
    std::vector<std::pair<HWND, QRect>> userGeometry;
    InputTranslator input;
    std::mutex mutex;
    bool dirty = true;
    bool syncing = false;

    void WindowChanged(HWND, platform::ui::DisplayChange) override {
        std::lock_guard<std::mutex> lock(mutex);
        dirty = true;
    }

    void ProcessEvents() override {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        ApplyUserGeometry();
        bool due = input.TakePosted();
        {
            std::lock_guard<std::mutex> lock(mutex);
            due = due || dirty;
            dirty = false;
        }
        if (due) Sync();
    }

    bool eventFilter(QObject* obj, QEvent* e) override {
        auto* w = static_cast<QWidget*>(obj);
        auto it = windows.find(w);
        if (it == windows.end()) return false;
        HWND h = it->second;
        if (!::IsWindow(h)) {
            // The widget of a window that is gone stays until the next sync (now due): meanwhile
            // its keys go to the window that has the keyboard, as the system sends them there.
            {
                std::lock_guard<std::mutex> lock(mutex);
                dirty = true;
            }
            const QEvent::Type t = e->type();
            if (t != QEvent::KeyPress && t != QEvent::KeyRelease && t != QEvent::InputMethod) return false;
            h = ::GetFocus() ? ::GetFocus() : ::GetActiveWindow();
            if (!h) return true;
        }
        if ((e->type() == QEvent::Move || e->type() == QEvent::Resize) && w->isWindow() && !syncing) {
            const QRect g = w->geometry();
            if (g != views[h].geometry) userGeometry.emplace_back(h, g);
            return false;
        }
        if (e->type() == QEvent::ToolTip) return ShowToolTip(h, w, static_cast<QHelpEvent*>(e));
        if (auto v = views.find(h); v != views.end()) {
            if (v->second.kind == Kind::Tab) {
                // NULL while the widget is being destroyed.
                auto* tabs = dynamic_cast<TabView*>(v->second.widget.data());
                if (!tabs) return false;
                // The bar's scroll buttons scroll the view only: ui keeps no scroll position.
                if (w->parentWidget() == tabs->Bar()) return false;
                if (TabClick(h, tabs, w, e)) return true;
            }
            // A multi-line edit's scrolling is the view's own: ui keeps no scroll position.
            if (v->second.kind == Kind::MultiEdit &&
                (e->type() == QEvent::Wheel || qobject_cast<QScrollBar*>(w)))
                return false;
        }
        return input.Translate(h, w, e);
    }

    // A toolbar's tip: the tip text of the button under the pointer.
    bool ShowToolTip(HWND h, QWidget* w, QHelpEvent* e) {
        auto* bar = dynamic_cast<CToolBar*>(CWnd::FromHandlePermanent(h));
        if (!bar || !(bar->GetBarStyle() & CBRS_TOOLTIPS)) return false;
        const QPoint p = e->pos();
        const int i = bar->HitTest(CPoint(p.x(), p.y()));
        const CString tip = i >= 0 ? bar->GetButtonTip(i) : CString();
        if (tip.IsEmpty()) {
            QToolTip::hideText();
            e->ignore();
            return true;
        }
        CRect r;
        bar->GetItemRect(i, &r);
        QToolTip::showText(e->globalPos(), FromGbk(tip), w, QRect(r.left, r.top, r.Width(), r.Height()));
        return true;
    }

    // A click on the tab bar asks ui to select that tab, as a click on the tab control does; the
    // bar changes only when ui's selection does. Other clicks on the tab widget are not ui's.
    bool TabClick(HWND h, TabView* tabs, QWidget* w, QEvent* e) {
        const QEvent::Type t = e->type();
        if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonRelease &&
            t != QEvent::MouseButtonDblClick)
            return false;
        auto* m = static_cast<QMouseEvent*>(e);
        if (t == QEvent::MouseButtonPress && m->button() == Qt::LeftButton && w == tabs->Bar() &&
            TakesInput(h)) {
            const int k = tabs->Bar()->tabAt(m->position().toPoint());
            if (k >= 0) ::PostMessage(h, TCM_SETCURFOCUS, static_cast<WPARAM>(k), 0);
        }
        return true;
    }

    // The user moved or resized a top-level widget: the window follows (WM_MOVE, WM_SIZE).
    void ApplyUserGeometry() {
        auto moves = std::move(userGeometry);
        userGeometry.clear();
        for (auto& [h, g] : moves) {
            if (!::IsWindow(h)) continue;
            View& v = views[h];
            v.geometry = g;
            // The widget holds the menu bar above the client area.
            RECT rc{g.x(), g.y() + v.clientTop, g.x() + g.width(), g.y() + g.height()};
            ::AdjustWindowRectEx(&rc, static_cast<DWORD>(::GetWindowLong(h, GWL_STYLE)),
                                 ::GetMenu(h) != nullptr,
                                 static_cast<DWORD>(::GetWindowLong(h, GWL_EXSTYLE)));
            ::SetWindowPos(h, nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                           SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }

    QWidget* Make(HWND h, QWidget* parent, Kind kind, DWORD style, DWORD exStyle) {
        QWidget* w = nullptr;
        if (!parent) {
            Qt::WindowFlags f = Qt::Window;
            const bool captioned = (style & WS_CAPTION) == WS_CAPTION;
            if (exStyle & WS_EX_TOOLWINDOW)
                f = Qt::Tool;
            else if ((style & WS_POPUP) && !captioned && (style & WS_DISABLED))
                f = Qt::ToolTip;
            else if (!captioned)
                f |= Qt::FramelessWindowHint;
            if (exStyle & WS_EX_TOPMOST) f |= Qt::WindowStaysOnTopHint;
            w = new SurfaceWidget(h, nullptr, f);
            if (f & Qt::ToolTip) w->setAttribute(Qt::WA_ShowWithoutActivating);
        } else {
            switch (kind) {
            case Kind::Edit:
                w = new QLineEdit(parent);
                break;
            case Kind::MultiEdit:
                w = new QPlainTextEdit(parent);
                break;
            case Kind::PushButton:
                w = new QPushButton(parent);
                break;
            case Kind::CheckBox:
                w = new QCheckBox(parent);
                break;
            case Kind::Radio:
                w = new QRadioButton(parent);
                static_cast<QRadioButton*>(w)->setAutoExclusive(false);
                break;
            case Kind::Group:
                // A group box frames its controls: clicks go through it to what lies under.
                w = new QGroupBox(parent);
                w->setAttribute(Qt::WA_TransparentForMouseEvents);
                break;
            case Kind::Label:
                w = new QLabel(parent);
                break;
            case Kind::Combo:
                w = new QComboBox(parent);
                break;
            case Kind::List:
                w = new QListWidget(parent);
                break;
            case Kind::Tab:
                w = new TabView(parent);
                break;
            case Kind::Surface:
                w = new SurfaceWidget(h, parent, Qt::Widget);
                break;
            }
            w->setAttribute(Qt::WA_InputMethodEnabled);
        }
        w->installEventFilter(this);
        for (QWidget* c : w->findChildren<QWidget*>()) {
            // Parts of a compound widget (a combo box's line edit, a list's viewport) speak for it.
            windows[c] = h;
            c->installEventFilter(this);
        }
        windows[w] = h;
        return w;
    }

    void Forget(HWND h) {
        auto it = views.find(h);
        if (it == views.end()) return;
        for (HWND c : it->second.children)
            Forget(c);
        if (QWidget* w = it->second.widget) {
            for (QWidget* c : w->findChildren<QWidget*>())
                windows.erase(c);
            windows.erase(w);
            delete w;
        }
        views.erase(it);
    }

    // Raises the widgets of the windows (top first) when their order changed. Tab controls and
    // group boxes go under their siblings, since pages and controls lie over their areas.
    void Restack(const std::vector<HWND>& order, std::vector<HWND>& last) {
        if (order == last) return;
        last = order;
        for (auto it = order.rbegin(); it != order.rend(); ++it)
            if (auto v = views.find(*it); v != views.end() && v->second.widget) v->second.widget->raise();
        for (HWND h : order)
            if (auto v = views.find(h); v != views.end() && v->second.widget &&
                                        (v->second.kind == Kind::Tab || v->second.kind == Kind::Group))
                v->second.widget->lower();
    }

    void SyncState(HWND h, View& v, DWORD style) {
        QWidget* w = v.widget;
        const std::string gbk = GbkTextOf(h);
        const QString text = FromGbk(gbk.c_str());
        switch (v.kind) {
        case Kind::Edit: {
            auto* e = static_cast<QLineEdit*>(w);
            if (e->text() != text) e->setText(text);
            e->setReadOnly(style & ES_READONLY);
            e->setEchoMode((style & ES_PASSWORD) ? QLineEdit::Password : QLineEdit::Normal);
            break;
        }
        case Kind::MultiEdit: {
            auto* e = static_cast<QPlainTextEdit*>(w);
            const EditView ev = EditViewOf(h, gbk, text);
            if (e->toPlainText() != ev.text) e->setPlainText(ev.text);
            e->setReadOnly(style & ES_READONLY);
            // Without ES_AUTOHSCROLL the lines wrap at the edit's width.
            e->setLineWrapMode((style & ES_AUTOHSCROLL) ? QPlainTextEdit::NoWrap
                                                        : QPlainTextEdit::WidgetWidth);
            e->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAlwaysOn
                                                               : Qt::ScrollBarAlwaysOff);
            e->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAlwaysOn
                                                                 : Qt::ScrollBarAlwaysOff);
            QTextCursor c = e->textCursor();
            if (c.anchor() != ev.selStart || c.position() != ev.selEnd) {
                c.setPosition(ev.selStart);
                c.setPosition(ev.selEnd, QTextCursor::KeepAnchor);
                e->setTextCursor(c);
            }
            break;
        }
        case Kind::PushButton:
        case Kind::CheckBox:
        case Kind::Radio: {
            auto* b = static_cast<QAbstractButton*>(w);
            if (b->text() != text) b->setText(text);
            if (v.kind != Kind::PushButton) {
                b->setCheckable(true);
                b->setChecked(::SendMessage(h, BM_GETCHECK, 0, 0) == BST_CHECKED);
            }
            break;
        }
        case Kind::Group:
            static_cast<QGroupBox*>(w)->setTitle(text);
            break;
        case Kind::Label:
            if (static_cast<QLabel*>(w)->text() != text) static_cast<QLabel*>(w)->setText(text);
            break;
        case Kind::Combo: {
            auto* c = static_cast<QComboBox*>(w);
            const QStringList items = ItemsOf(h, CB_GETCOUNT, CB_GETLBTEXTLEN, CB_GETLBTEXT);
            QStringList now;
            for (int i = 0; i < c->count(); ++i)
                now << c->itemText(i);
            if (now != items) {
                c->clear();
                c->addItems(items);
            }
            c->setCurrentIndex(static_cast<int>(::SendMessage(h, CB_GETCURSEL, 0, 0)));
            break;
        }
        case Kind::List: {
            auto* l = static_cast<QListWidget*>(w);
            const QStringList items = ItemsOf(h, LB_GETCOUNT, LB_GETTEXTLEN, LB_GETTEXT);
            QStringList now;
            for (int i = 0; i < l->count(); ++i)
                now << l->item(i)->text();
            if (now != items) {
                l->clear();
                l->addItems(items);
            }
            for (int i = 0; i < l->count(); ++i)
                l->item(i)->setSelected(::SendMessage(h, LB_GETSEL, i, 0) > 0);
            break;
        }
        case Kind::Tab: {
            auto* t = static_cast<TabView*>(w);
            // The rows' height: the display area's top is the rows and a border below them.
            RECT area{0, 0, w->width(), w->height()};
            ::SendMessage(h, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
            const int rows = std::max(1, static_cast<int>(::SendMessage(h, TCM_GETROWCOUNT, 0, 0)));
            t->SetRowHeight(std::max(1, static_cast<int>(area.top - area.left) / rows));
            t->SetTabs(TabTexts(h));
            const int cur = static_cast<int>(::SendMessage(h, TCM_GETCURSEL, 0, 0));
            if (cur >= 0 && cur < t->count() && t->currentIndex() != cur) t->setCurrentIndex(cur);
            break;
        }
        case Kind::Surface:
            w->update();
            break;
        }
    }

    // Brings the widget of a window (and of its children) up to date; NULL when not shown.
    QWidget* SyncWindow(HWND h, QWidget* parent, HWND parentWnd) {
        const DWORD style = static_cast<DWORD>(::GetWindowLong(h, GWL_STYLE));
        const DWORD exStyle = static_cast<DWORD>(::GetWindowLong(h, GWL_EXSTYLE));
        auto it = views.find(h);
        if (it == views.end()) {
            if (!(style & WS_VISIBLE)) return nullptr;
            View v;
            v.kind = parent ? KindOf(h, style) : Kind::Surface;
            v.exStyle = exStyle;
            v.widget = Make(h, parent, v.kind, style, exStyle);
            it = views.emplace(h, std::move(v)).first;
        }
        View& v = it->second;
        QWidget* w = v.widget;
        if (!w) return nullptr;
        QRect g;
        if (!parent) {
            POINT o{0, 0};
            RECT cr{};
            ::ClientToScreen(h, &o);
            ::GetClientRect(h, &cr);
            // The menu bar sits above the client area, in the same widget.
            int top = 0;
            if (const HMENU menu = ::GetMenu(h)) {
                if (!v.menuBar) v.menuBar = std::make_unique<MenuBarView>(h, w);
                v.menuBar->Sync(menu);
                top = v.menuBar->Height();
                if (QMenuBar* bar = v.menuBar->Bar()) {
                    bar->setGeometry(0, 0, cr.right, top);
                    bar->show();
                    bar->raise();
                }
            } else {
                v.menuBar.reset();
            }
            if (top != v.clientTop) {
                v.clientTop = top;
                w->setProperty(kClientTop, top);
                w->update();
            }
            g = QRect(o.x, o.y - top, cr.right, cr.bottom + top);
            if ((exStyle ^ v.exStyle) & WS_EX_TOPMOST) {
                w->setWindowFlag(Qt::WindowStaysOnTopHint, (exStyle & WS_EX_TOPMOST) != 0);
                v.exStyle = exStyle;
            }
            const QString title = TextOf(h);
            if (w->windowTitle() != title) w->setWindowTitle(title);
            // The window's big icon, which the desktop shows for it (minimised too).
            std::string iconFile;
            platform::ui::IconFile(platform::ui::WindowIcon(h), &iconFile);
            if (w->property(kIconFile).toString().toStdString() != iconFile) {
                w->setProperty(kIconFile, QString::fromStdString(iconFile));
                w->setWindowIcon(iconFile.empty() ? QIcon() : QIcon(QString::fromStdString(iconFile)));
            }
        } else {
            RECT wr{};
            ::GetWindowRect(h, &wr);
            // A top-level parent's widget shows its client area, any other its whole window.
            POINT o{0, 0};
            if (parent->isWindow()) {
                ::ClientToScreen(parentWnd, &o);
                o.y -= parent->property(kClientTop).toInt();
            } else {
                RECT pr{};
                ::GetWindowRect(parentWnd, &pr);
                o = POINT{pr.left, pr.top};
            }
            g = QRect(wr.left - o.x, wr.top - o.y, wr.right - wr.left, wr.bottom - wr.top);
        }
        if (g != v.geometry || w->geometry() != g) {
            v.geometry = g;
            w->setGeometry(g);
        }
        w->setEnabled(!(style & WS_DISABLED));
        SyncState(h, v, style);
        std::vector<HWND> children;
        for (HWND c = ::GetWindow(h, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
            if (SyncWindow(c, w, h)) children.push_back(c);
        Restack(children, v.children);
        const bool visible = (style & WS_VISIBLE) != 0;
        if (w->isVisible() != visible) w->setVisible(visible);
        return w;
    }

    void Sync() {
        syncing = true;
        std::vector<HWND> dead;
        for (auto& [h, v] : views)
            if (!::IsWindow(h) || !v.widget) dead.push_back(h);
        for (HWND h : dead)
            Forget(h);
        std::vector<HWND> order;
        for (HWND h = ::GetWindow(::GetDesktopWindow(), GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT))
            if (LocalWindow(h) && SyncWindow(h, nullptr, nullptr)) order.push_back(h);
        Restack(order, topOrder);
        // The thread's cursor over every top-level widget (a cursor's file is read once).
        const HCURSOR cursor = ::GetCursor();
        auto c = cursors.find(cursor);
        if (c == cursors.end()) c = cursors.emplace(cursor, CursorOf(cursor)).first;
        for (HWND h : order) {
            View& v = views.at(h);
            if (v.widget && v.cursor != cursor) {
                v.widget->setCursor(c->second);
                v.cursor = cursor;
            }
        }
        // The focus window's widget takes Qt's keyboard focus.
        auto f = views.find(::GetFocus());
        if (f != views.end() && f->second.widget && !f->second.widget->hasFocus())
            f->second.widget->setFocus(Qt::OtherFocusReason);
        syncing = false;
    }
};

Display::Display() : m_impl(std::make_unique<Impl>()) {
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect g = s->geometry();
        platform::ui::SetScreenRect(RECT{g.left(), g.top(), g.right() + 1, g.bottom() + 1});
    }
    platform::ui::SetDisplayObserver(m_impl.get());
    InstallServices();
    InstallPopupMenus(true);
}

Display::~Display() {
    InstallPopupMenus(false);
    RemoveServices();
    platform::ui::SetDisplayObserver(nullptr);
    // The widgets' events while they are destroyed are no window's.
    m_impl->windows.clear();
    for (auto& [h, v] : m_impl->views)
        if (v.widget && !v.widget->parentWidget()) delete v.widget.data();
}

QWidget* Display::WidgetOf(HWND hWnd) const {
    auto it = m_impl->views.find(hWnd);
    return it == m_impl->views.end() ? nullptr : it->second.widget.data();
}

HWND Display::WindowOf(const QWidget* widget) const {
    auto it = m_impl->windows.find(widget);
    return it == m_impl->windows.end() ? nullptr : it->second;
}

void Display::Refresh() {
    m_impl->WindowChanged(nullptr, platform::ui::DisplayChange::Changed);
    m_impl->ProcessEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace platform::qt
