#include "app/kxslidebackgroundreplacerui.h"

#include <wx/intl.h>
#include <wx/menu.h>

#include "document/kestrixdoc.h"
#include "app/kxui.h"
#include "canvas/slidelists/kxslidebackgroundreplacer.h"
#include "platform/keybinder/keybind.h"
#include "platform/keybinder/keybinder.h"

namespace {

KXEditableSlideListHelper ReplacerUiHelper()
{
    KXEditableSlideListHelper helper;
    helper.menu.commandBitmap = [](int id, int state) { return KXUI::Get()->GetCommandBitmap(id, state, KXICON_16); };
    helper.menu.applyShortcuts = [](wxMenuBar& bar) { KXUI::Get()->GetKeyProfile()->UpdateAllCmd(&bar); };
    helper.firstShortcut = [](int commandId, int& flags, int& keyCode) {
        const wxCmd* cmd = KXUI::Get()->GetKeyProfile()->GetCmdById(commandId);
        const wxKeyBind* key = cmd ? cmd->GetShortcut(0) : nullptr;
        if (!key)
            return false;
        flags = key->GetModifiers();
        keyCode = key->GetKeyCode();
        return true;
    };
    helper.bitmap = [](const wxString& name, int state) { return KXUI::Get()->GetBitmap(name, state, KXICON_16); };
    return helper;
}

} // namespace

int kxRunSlideBackgroundReplacer(CKestrixDoc* document, CKXProject* captured, bool selectedOnly, wxWindow* parent)
{
    // Destroyed before returning, not at the next idle time: its lists show the captured
    // project's slides, which the caller releases next.
    CKXSlideBackgroundReplacer dialog(document, captured, selectedOnly, parent, wxID_ANY,
                                      _("Slide Background Replacer"), wxDefaultPosition, wxSize(500, 400),
                                      wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMAXIMIZE_BOX | wxRESIZE_BORDER,
                                      ReplacerUiHelper());
    return dialog.ShowModal();
}
