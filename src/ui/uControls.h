// The Qt program's walk of a window's description (desktop/
// uWindowDescription.h): one loop makes a widget for every control and an
// action for every menu entry, one lays them out by the description's rule,
// one renders a view of the controller's state into them.  What each kind
// of control is in Qt lies here and nowhere else.
#pragma once

#include "desktop/uWindowDescription.h"

#include <QSize>
#include <Qt>

#include <map>

class QAction;
class QDialog;
class QMainWindow;
class QMenuBar;
class QWidget;

// The window flags of a frame.
Qt::WindowFlags frameFlags(const TFrame& frame);

// Gives window the name, caption and frame of its description.
void describeWindow(QWidget& window, const TWindowDescription& description);
// Sizes window's client area; a window without a sizing border keeps it.
void setClientSize(QWidget& window, const TFrame& frame, QSize size);
// Moves a top-level window, sized already, to the place its description's
// rule gives on the work area of its screen.
void placeOnScreen(QWidget& window, const TWindowDescription& description);

class TQtControls {
  public:
    // Makes window's controls on parent (the main window's panel, or the
    // dialog itself); the status bar goes into mainWindow's status bar.
    void create(const TWindowDescription& window, QWidget* parent,
                QMainWindow* mainWindow = nullptr);
    // Gives a modal dialog its description and makes its controls; its "OK"
    // accepts it.
    void createDialog(const TWindowDescription& window, QDialog& dialog);
    // Makes the menu into menuBar.
    void createMenu(const TWindowDescription& window, QMenuBar* menuBar);

    QWidget* widget(TControlId id) const;
    template <typename T> T* get(TControlId id) const { return static_cast<T*>(widget(id)); }
    QAction* action(TControlId id) const;

    // Places the controls in a client area of size client.
    void layOut(const TWindowDescription& window, QSize client, bool fileShown = false);
    // Shows and enables the controls and menu entries as view says.
    void render(const TWindowDescription& window, const TMainView& view);

  private:
    std::map<TControlId, QWidget*> FWidgets;
    std::map<TControlId, QAction*> FActions;
};
