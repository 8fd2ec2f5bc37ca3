// The two windows the toolkit makes itself, as message boxes centred over
// the main window: "About" (the program's version, from the menu) and
// "Confirm" (a question of the controller).  Their buttons carry the texts
// of the table whatever the desktop's language.
#pragma once

#include "desktop/uDesktopTexts.h"

#include <array>

enum class TBoxIcon { information, question };

struct TMessageBoxDescription {
    const char* name; // the name the Qt program gives it
    TTextId caption;
    TBoxIcon icon;
    // Left to right; the first is the default (Enter), the last one given
    // answers Esc.
    std::array<TTextId, 2> buttons;
    bool selectableText; // the operator can copy the text (where the toolkit can)
};

// Product, version (with the commit it was built from) and maker, one to a
// line (desktop/uAboutText.h).
inline constexpr TMessageBoxDescription cAboutBox{
    "frmAbout", TTextId::about, TBoxIcon::information, {TTextId::ok, TTextId::none}, true};

// A question: "Yes" or "No".
inline constexpr TMessageBoxDescription cConfirmBox{
    "frmConfirm", TTextId::confirmCaption, TBoxIcon::question, {TTextId::yes, TTextId::no}, false};
