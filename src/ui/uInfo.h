// The firmware overview: the images the program can offer, one row each, the
// chosen image file's header first.  It only reads the catalog.
#pragma once

#include "ui/uControls.h"

#include <QDialog>

class QTreeWidget;
class QPushButton;
class TFWCatalog;

class TfrmInfo final : public QDialog {
    Q_OBJECT
  public:
    TfrmInfo(QWidget* mainWindow, const TFWCatalog& catalog);

    // Fills the list from the catalog, places the window over the main
    // window's top-left corner (mainOuter: its outer rectangle) with its outer
    // height and a width that fits the columns, and shows it modally.
    int Execute(const TRect& mainOuter);

    // The parts of Execute before the modal run.
    void fillRows();
    void place(const TRect& mainOuter);
    // Fits every column to the wider of its header and its cells, plus 5;
    // returns the client width, the sum of the widths plus 30.
    int autoSizeColumns();

    QTreeWidget* list() const { return ListView1; }

  protected:
    void resizeEvent(QResizeEvent* e) override;

  private:
    int cellsWidth(int column) const;
    TQtControls FControls;
    const TFWCatalog& FCatalog;
    QTreeWidget* ListView1;
    QPushButton* Button1;
};
