/*
 * Builds a QMessageBox from a description, with its name, caption, icon, plain text and one button
 * per text id other than none, runs it modally, and maps the clicked button to its index among the
 * buttons added.
 */
#include "ui/uMessageBox.h"

#include "ui/uDesign.h"

#include <QMessageBox>
#include <QPushButton>

int runMessageBox(QWidget* parent, const TMessageBoxDescription& d, const QString& text) {
    QMessageBox box(parent);
    box.setObjectName(QString::fromLatin1(d.name));
    box.setWindowTitle(qText(d.caption));
    box.setIcon(d.icon == TBoxIcon::question ? QMessageBox::Question : QMessageBox::Information);
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    if (d.selectableText) box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    QList<QPushButton*> buttons;
    for (const TTextId id : d.buttons) {
        if (id == TTextId::none) continue;
        const bool first = buttons.isEmpty();
        const bool question = d.icon == TBoxIcon::question;
        // Only the first button gets a role, Yes for a question and Accept otherwise; the rest get
        // NoRole.
        const auto role = !first     ? QMessageBox::NoRole
                          : question ? QMessageBox::YesRole
                                     : QMessageBox::AcceptRole;
        buttons << box.addButton(qText(id), role);
    }
    // first() and last() assume at least one button; with one button it is both default and
    // escape.
    box.setDefaultButton(buttons.first());
    box.setEscapeButton(buttons.last());
    box.exec();
    const int index =
        static_cast<int>(buttons.indexOf(qobject_cast<QPushButton*>(box.clickedButton())));
    // A click on no listed button gives -1 and counts as the last one, as Esc does: with three
    // buttons, -1 becomes 2.
    return index >= 0 ? index : static_cast<int>(buttons.size()) - 1;
}
