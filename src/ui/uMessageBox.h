// The toolkit's message boxes as desktop/uMessageBoxDesign.h describes
// them: "About" and "Confirm".
#pragma once

#include "desktop/uMessageBoxDesign.h"

#include <QString>

class QWidget;

// Shows box modally over parent with text (line breaks "\n"); returns the
// index of the button pressed (Esc: the last one).
int runMessageBox(QWidget* parent, const TMessageBoxDescription& box, const QString& text);
