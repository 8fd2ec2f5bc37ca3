/*
 * Turns window descriptions into Qt widgets. The window gets its frame flags and caption, each
 * described control gets a widget kept by id, and each menu entry gets an action kept by id.
 * layOut() then places the controls from controlPlaces(), and render() shows and enables them from
 * a view. create() must run before layOut() and render(), which expect a widget for every control.
 * In a main window, bottom-docked controls go into the status bar, and layOut() leaves them to it.
 */
#include "ui/uControls.h"

#include "desktop/uControlLayout.h"
#include "desktop/uWindowPlace.h"
#include "ui/uDesign.h"
#include "ui/uFrame.h"
#include "ui/uPortBox.h"

#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTreeWidget>

// Windows and dialogs both get a custom title bar; a dialog that cannot be resized also gets the
// fixed-size hint.
Qt::WindowFlags frameFlags(const TFrame& f) {
    Qt::WindowFlags flags =
        (f.dialog ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (f.systemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (f.minimiseBox) flags |= Qt::WindowMinimizeButtonHint;
    if (f.maximiseBox) flags |= Qt::WindowMaximizeButtonHint;
    if (f.dialog && !f.resizable) flags |= Qt::MSWindowsFixedSizeDialogHint;
    return flags;
}

void describeWindow(QWidget& window, const TWindowDescription& d) {
    window.setObjectName(QString::fromLatin1(d.name));
    // A window made with its flags keeps them as made.
    if (window.windowFlags() != frameFlags(d.frame)) window.setWindowFlags(frameFlags(d.frame));
    window.setWindowTitle(qText(d.caption));
}

void setClientSize(QWidget& window, const TFrame& frame, QSize size) {
    // A frame that is not resizable is locked to the size, so it cannot be dragged.
    if (frame.resizable)
        window.resize(size);
    else
        window.setFixedSize(size);
}

void placeOnScreen(QWidget& window, const TWindowDescription& description) {
    const QScreen* screen = window.screen();
    // A window that is not yet on a screen stays where it is.
    if (!screen) return;
    // The place is worked out in the screen's available area from the frame's extra size and the
    // content size, scaled by cQtScale.
    const TRect place = windowPlace(description, {.workArea = tRect(screen->availableGeometry()),
                                                  .frame = tSize(frameExtraOf(window)),
                                                  .content = tSize(window.size()),
                                                  .scale = cQtScale});
    window.move(place.left, place.top);
}

namespace {

QWidget* makeWidget(const TWindowDescription& w, const TControl& c, QWidget* parent) {
    const QString text = qText(c.text);
    switch (c.kind) {
    case TControlKind::line: {
        auto* line = new QFrame(parent);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        return line;
    }
    case TControlKind::label:
        return new QLabel(text, parent);
    case TControlKind::portBox:
        return new TPortComboBox(parent);
    case TControlKind::progressBar: {
        auto* bar = new QProgressBar(parent);
        bar->setAccessibleName(text);
        // The bar runs from 0 to 100 and starts empty.
        bar->setRange(0, 100);
        bar->setValue(0);
        return bar;
    }
    case TControlKind::button: {
        auto* button = new QPushButton(text, parent);
        button->setDefault(c.isDefault);
        return button;
    }
    case TControlKind::checkBox:
        return new QCheckBox(text, parent);
    case TControlKind::statusBar: {
        auto* status = new QLabel(parent);
        // Plain text, so messages show as given.
        status->setTextFormat(Qt::PlainText);
        return status;
    }
    case TControlKind::textBox: {
        auto* box = new QPlainTextEdit(parent);
        box->setReadOnly(true);
        box->setAccessibleName(text);
        // A wrapping box has no scroll bars; a non-wrapping one shows both at all times.
        const Qt::ScrollBarPolicy bars = c.wraps ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn;
        box->setLineWrapMode(c.wraps ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        box->setHorizontalScrollBarPolicy(bars);
        box->setVerticalScrollBarPolicy(bars);
        // In a window with a default button, Enter stays with that button.
        if (defaultControl(w)) box->setFocusPolicy(Qt::NoFocus);
        return box;
    }
    case TControlKind::listView: {
        auto* list = new QTreeWidget(parent);
        list->setAccessibleName(text);
        // A flat, single-select, read-only list whose columns cannot be clicked, moved or
        // stretched.
        list->setRootIsDecorated(false);
        list->setItemsExpandable(false);
        list->setUniformRowHeights(true);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        list->header()->setSectionsClickable(false);
        list->header()->setSectionsMovable(false);
        list->header()->setStretchLastSection(false);
        QStringList headers;
        for (const TTextId column : w.columns)
            headers << qText(column);
        list->setHeaderLabels(headers);
        return list;
    }
    }
    return nullptr;
}

} // namespace

void TQtControls::create(const TWindowDescription& w, QWidget* parent, QMainWindow* mainWindow) {
    for (const TControl& c : w.controls) {
        // Only with a main window does a bottom-docked control go into the status bar; in a dialog
        // it is made like the others.
        const bool inStatusBar = c.dock == TDock::bottom && mainWindow;
        QWidget* widget = makeWidget(w, c, inStatusBar ? mainWindow : parent);
        // An empty name leaves the widget unnamed.
        if (*c.name) widget->setObjectName(QString::fromLatin1(c.name));
        if (inStatusBar) {
            mainWindow->statusBar()->setSizeGripEnabled(false);
            // Stretch 1 lets the widget fill the status bar's width.
            mainWindow->statusBar()->addWidget(widget, 1);
        }
        // A repeated id keeps the last widget.
        FWidgets[c.id] = widget;
    }
    // A label names the control it is aligned with; that control's value is
    // its own text.
    for (const TControl& c : w.controls) {
        if (c.kind != TControlKind::label || c.alignedWith == cIdNone) continue;
        auto* label = get<QLabel>(c.id);
        // The buddy lets the label's mnemonic focus the control.
        label->setBuddy(widget(c.alignedWith));
        // This replaces any accessible name that makeWidget() set from the control's own text.
        widget(c.alignedWith)->setAccessibleName(label->text());
    }
}

void TQtControls::createDialog(const TWindowDescription& w, QDialog& dialog) {
    describeWindow(dialog, w);
    dialog.setModal(true);
    create(w, &dialog);
    // The description must hold a cIdOk button; clicking it accepts the dialog.
    QObject::connect(get<QPushButton>(cIdOk), &QPushButton::clicked, &dialog, &QDialog::accept);
}

void TQtControls::createMenu(const TWindowDescription& w, QMenuBar* menuBar) {
    QMenu* menu = menuBar->addMenu(qText(w.menuCaption));
    menu->setObjectName(QString::fromLatin1(w.menuName));
    for (const TMenuEntry& e : w.menu) {
        // A cIdNone entry becomes a separator and gets no action.
        if (e.id == cIdNone) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(qText(e.text));
        action->setObjectName(QString::fromLatin1(e.name));
        FActions[e.id] = action;
    }
}

QWidget* TQtControls::widget(TControlId id) const {
    const auto it = FWidgets.find(id);
    return it == FWidgets.end() ? nullptr : it->second;
}

QAction* TQtControls::action(TControlId id) const {
    const auto it = FActions.find(id);
    return it == FActions.end() ? nullptr : it->second;
}

void TQtControls::layOut(const TWindowDescription& w, QSize client, bool fileShown) {
    const std::vector<TRect> places =
        controlPlaces(w, tSize(client), cQtScale, fileShown,
                      [this](const TControl& c) { return widget(c.id)->sizeHint().height(); });
    for (std::size_t i = 0; i < places.size(); ++i)
        if (w.controls[i].dock != TDock::bottom)
            widget(w.controls[i].id)->setGeometry(qRect(places[i]));
}

void TQtControls::render(const TWindowDescription& w, const TMainView& v) {
    for (const TControl& c : w.controls) {
        QWidget* widget = this->widget(c.id);
        // Each render sets every control from the view's entries for shown and enabled.
        widget->setVisible(v[c.shown]);
        widget->setEnabled(v[c.enabled]);
    }
    for (const TMenuEntry& e : w.menu) {
        // Entries without an action, such as separators, are skipped.
        if (QAction* a = action(e.id)) {
            a->setVisible(v[e.shown]);
            a->setEnabled(v[e.enabled]);
        }
    }
}
