/*
 * Builds the firmware overview dialog from its window description and, on each Execute, refills
 * its tree view from the catalog, fits the columns and places the dialog relative to the main
 * window before running it modally. The constructor makes the controls through TQtControls and
 * keeps typed pointers to the list and the OK button, and resizeEvent lays them out again by the
 * description. place then sets their geometry from overviewLayout instead. Rows must be filled
 * before placing, because the column widths are measured from the cells.
 */
#include "ui/uInfo.h"

#include "desktop/uOverviewDesign.h"
#include "images/uOverview.h"
#include "ui/uDesign.h"
#include "ui/uFrame.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

#include <vector>

TfrmInfo::TfrmInfo(QWidget* mainWindow, const TFWCatalog& catalog)
    : QDialog(mainWindow, frameFlags(cOverviewWindow.frame)), FCatalog(catalog) {
    // get<> is a plain static_cast, so cIdList and cIdOk must name a tree widget and a push button
    // in cOverviewWindow.
    FControls.createDialog(cOverviewWindow, *this);
    ListView1 = FControls.get<QTreeWidget>(cIdList);
    Button1 = FControls.get<QPushButton>(cIdOk);
    const TSize& client = cOverviewWindow.client;
    // Only the starting size: place gives the dialog its real size on every Execute.
    setClientSize(*this, cOverviewWindow.frame, QSize(client.width, client.height));
}

void TfrmInfo::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    FControls.layOut(cOverviewWindow, size());
}

void TfrmInfo::fillRows() {
    // Cleared first so that running Execute again does not add the rows a second time.
    ListView1->clear();
    for (const TOverviewRow& r : overviewRows(FCatalog)) {
        // Made with the tree as parent, the item is appended to it and owned by it, so clear()
        // deletes it.
        auto* item = new QTreeWidgetItem(ListView1);
        const auto cells = overviewCells(r);
        for (int c = 0; c < static_cast<int>(cells.size()); ++c)
            item->setText(c, QString::fromStdString(cells[c]));
    }
}

int TfrmInfo::cellsWidth(int column) const {
    // The tree view's width for the column's cells (public in its base).
    return static_cast<const QAbstractItemView*>(ListView1)->sizeHintForColumn(column);
}

int TfrmInfo::autoSizeColumns() {
    std::vector<int> widths;
    for (int c = 0; c < ListView1->columnCount(); ++c) {
        const int width =
            overviewColumnWidth(ListView1->header()->sectionSizeHint(c), cellsWidth(c));
        ListView1->setColumnWidth(c, width);
        widths.push_back(width);
    }
    return overviewClientWidth(widths);
}

void TfrmInfo::place(const TRect& mainOuter) {
    // The frame is the outer size beyond the client area; the client size below is the layout's
    // outer size minus it.
    const TSize frame = tSize(frameExtraOf(*this));
    // autoSizeColumns also sets every column's width as it goes; its returned client width feeds
    // the layout.
    const TOverviewLayout l = overviewLayout(mainOuter, autoSizeColumns(), frame, cQtScale);
    move(l.outer.left, l.outer.top);
    setClientSize(*this, cOverviewWindow.frame,
                  QSize(l.outer.width - frame.width, l.outer.height - frame.height));
    ListView1->setGeometry(qRect(l.list));
    Button1->setGeometry(qRect(l.button));
}

int TfrmInfo::Execute(const TRect& mainOuter) {
    fillRows();
    place(mainOuter);
    Button1->setFocus();
    // Returns exec()'s result code.
    return exec();
}
