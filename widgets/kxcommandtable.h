// A view's command table: rows of command ids (a range each), the event kind they answer and
// the view's handler. One walk binds every row and the same walk unbinds exactly those
// bindings again, so a table never leaves a binding behind. GUI thread only.
#pragma once

#include <cstddef>

#include <wx/aui/auibar.h>
#include <wx/event.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

// A view whose command table another part takes over for a while (the canvas's text editor
// while it edits): unbound, its ids reach the handlers the other part binds on the view.
class KXCommandTableView
{
public:
    virtual ~KXCommandTableView() = default;
    virtual void ConnectCommands() = 0;
    virtual void DisconnectCommands() = 0;
};

template <class View>
struct KXCommandBinding
{
    using CommandHandler = void (View::*)(wxCommandEvent&);
    using UpdateHandler = void (View::*)(wxUpdateUIEvent&);

    // M menu or tool click, U update-UI, D tool drop-down, C choice, B button, X combo box,
    // E text enter, S spin field (its spin and its text events, one handler).
    int first;
    int last;
    char kind;
    CommandHandler command;
    UpdateHandler update;

    static constexpr KXCommandBinding Cmd(int first, int last, char kind, CommandHandler handler)
    {
        return {first, last, kind, handler, nullptr};
    }
    static constexpr KXCommandBinding M(int id, CommandHandler handler) { return Cmd(id, id, 'M', handler); }
    static constexpr KXCommandBinding U(int first, int last, UpdateHandler handler)
    {
        return {first, last, 'U', nullptr, handler};
    }
    static constexpr KXCommandBinding U(int id, UpdateHandler handler) { return U(id, id, handler); }
};

namespace kxcommandtable_detail {

template <class View, class Tag>
void Apply(View* view, bool connect, const Tag& type, const KXCommandBinding<View>& row)
{
    if (connect)
        view->Bind(type, row.command, view, row.first, row.last);
    else
        view->Unbind(type, row.command, view, row.first, row.last);
}

} // namespace kxcommandtable_detail

// Binds (connect) or unbinds every row of the table on view, the handlers running on view.
template <class View, std::size_t N>
void kxApplyCommandTable(View* view, const KXCommandBinding<View> (&rows)[N], bool connect)
{
    using kxcommandtable_detail::Apply;
    for (const KXCommandBinding<View>& row : rows) {
        switch (row.kind) {
        case 'M':
            Apply(view, connect, wxEVT_MENU, row);
            break;
        case 'U':
            if (connect)
                view->Bind(wxEVT_UPDATE_UI, row.update, view, row.first, row.last);
            else
                view->Unbind(wxEVT_UPDATE_UI, row.update, view, row.first, row.last);
            break;
        case 'D':
            Apply(view, connect, wxEVT_AUITOOLBAR_TOOL_DROPDOWN, row);
            break;
        case 'C':
            Apply(view, connect, wxEVT_CHOICE, row);
            break;
        case 'B':
            Apply(view, connect, wxEVT_BUTTON, row);
            break;
        case 'X':
            Apply(view, connect, wxEVT_COMBOBOX, row);
            break;
        case 'E':
            Apply(view, connect, wxEVT_TEXT_ENTER, row);
            break;
        case 'S':
            Apply(view, connect, wxEVT_SPINCTRL, row);
            Apply(view, connect, wxEVT_TEXT, row);
            break;
        default:
            break;
        }
    }
}
