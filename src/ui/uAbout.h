// "About": the entry of the main window's menu that shows which version of
// the program runs, for the operator who has to tell which updater is on
// which PC (desktop/uMessageBoxDesign.h).
#pragma once

#include <QString>

class QWidget;

// The text of the About window: product, version (with the commit it was
// built from), maker and the Qt version the program runs on.
QString aboutText();

// Shows the About window modally over parent; returns when it is closed.
void showAbout(QWidget* parent);
