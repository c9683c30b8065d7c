/*
 * Lists the styles of the library or of the current project and adds, edits, copies and deletes
 * them. Toolbar and context menu send the same command ids to OnCommand, which hands the selected
 * styles to one method per task. Project changes are submitted to the document as commands,
 * library changes are written straight to the library's table and announced by a notice. Both come
 * back through OnDocumentUpdated, which marks the list for reload or repaint and leaves the work
 * to the hint that ends a command. Styles are passed around as raw pointers, so pending ones are
 * dropped when the document refreshes or closes.
 */
#include "editors/library/kxlibstylepanel.h"

#include <wx/aui/auibar.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/settings.h>

#include "canvas/editing/kxbasestyledialog.h"
#include "canvas/editing/kxtogglestyledialog.h"
#include "commands/kxcommand.h"
#include "commands/kxprojectcmdaction.h"
#include "commands/kxresourcecmdaction.h"
#include "core/kxuuid.h"
#include "document/kxdocumentui.h"
#include "editors/library/kxlibraryhooks.h"
#include "editors/library/kxlibrarymanager.h"
#include "editors/library/kxlibrarypanel.h"
#include "editors/library/kxstylethumbnailctrl.h"
#include "model/library/kxtemplatemanager.h"
#include "model/project/kxproject.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "model/styles/kxeffect.h"
#include "model/styles/kxfillstyle.h"
#include "model/styles/kxlinestyle.h"
#include "model/styles/kxstyle.h"
#include "model/styles/kxstylestable.h"
#include "model/styles/kxtextstyle.h"
#include "widgets/toolbarex.h"

namespace {

// A local static is built at its first use, so a runner can be set before any style page exists.
// It is shared by the style pages.
CKXLibStylePanel::ModalRunner& StyleModalRunner()
{
    static CKXLibStylePanel::ModalRunner runner;
    return runner;
}

// With a runner set the dialog is handed to it instead of being shown. The callers ignore the
// result, since the dialogs store their own work.
int RunModal(wxDialog& dialog)
{
    return StyleModalRunner() ? StyleModalRunner()(dialog) : dialog.ShowModal();
}

// Styles of types 1 and 2 are edited in the toggle dialog, the others in the general style dialog.
bool IsToggleType(int type)
{
    return type == 1 || type == 2;
}

// Splits project styles from those of the library. Below this bound, ids under
// kxFIRST_USER_LIBRARY_STYLE_ID are presets, which StoreEditedStyle leaves alone.
bool IsProjectStyleId(int id)
{
    return id >= int(kxFIRST_PROJECT_STYLE_ID);
}

void TellNotStored(wxWindow* parent)
{
    kxGetDocumentUI().Message(_("The style could not be stored."), "Pellora", wxOK | wxCENTRE, parent);
}

} // namespace

// An empty runner brings back ShowModal.
void CKXLibStylePanel::SetModalRunner(ModalRunner runner)
{
    StyleModalRunner() = std::move(runner);
}

CKXLibStylePanel::CKXLibStylePanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                   long style)
    : CKXLibraryPage(parent, id, pos, size, style, 0)
{
    // Set before BuildFrame and Refill below, so that the first fill already lists the library
    // instead of the base class's default, the project.
    m_shownSource = kxLIB_SOURCE_LIBRARY;
    m_propertiesId = kxLIBSTYLE_PROPERTIES;
    auto* toolbar = new wxAuiToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxAUI_TB_HORZ_LAYOUT);
    toolbar->SetArtProvider(new CKXAuiToolBarArt);
    toolbar->AddTool(kxLIBSTYLE_ADD, _("Add"), kxLibraryIcon("edit_add"), _("Add new style"));
    toolbar->AddTool(kxLIBSTYLE_SELECT_UNUSED, _("Select unused items"), kxLibraryIcon("select_unused"),
                     _("Select unused items"));
    toolbar->AddTool(kxLIBSTYLE_DELETE, _("Delete"), kxLibraryIcon("edit_remove"), _("Delete"));
    toolbar->AddTool(kxLIBSTYLE_PROPERTIES, _("Properties"), kxLibraryIcon("library_properties"),
                     _("Style properties"));
    toolbar->Realize();
    m_styles = new CKXStyleThumbnailCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                         long(wxBORDER_NONE) | kxTHUMB_TEXT_LABEL | 0x40 | kxTHUMB_EXTENSION_LABEL |
                                             kxTHUMB_NONE_ITEM);
    m_styles->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT));
    BuildFrame(toolbar, m_styles, _("Show styles in"), kxLIBSTYLE_LIBRARY, kxLIBSTYLE_PROJECT);
    // The two copy commands have no tool and are reached from the context menu. An id added to
    // OnCommand must be listed here too, or its events never arrive.
    for (int commandId : {kxLIBSTYLE_ADD, kxLIBSTYLE_COPY_TO_LIBRARY, kxLIBSTYLE_COPY_TO_PROJECT, kxLIBSTYLE_DELETE,
                          kxLIBSTYLE_PROPERTIES, kxLIBSTYLE_SELECT_UNUSED}) {
        Bind(wxEVT_MENU, &CKXLibStylePanel::OnCommand, this, commandId);
        Bind(wxEVT_TOOL, &CKXLibStylePanel::OnCommand, this, commandId);
        Bind(wxEVT_UPDATE_UI, &CKXLibStylePanel::OnUpdateCommand, this, commandId);
    }
    // Bound on the list itself because mouse events do not travel up to the parent window. By the
    // release, the right press has already settled the selection the menu acts on.
    m_styles->Bind(wxEVT_RIGHT_UP, &CKXLibStylePanel::OnContextMenu, this);
    Refill();
}

// The filter is set without a refill, so that the list is built once.
void CKXLibStylePanel::Refill()
{
    m_styles->SetSourceFilter(m_shownSource, false);
    m_styles->Fill();
}

// Stores the project without a refill; its styles appear at the next Refill.
void CKXLibStylePanel::SetListProject(CKXProject* project)
{
    m_styles->SetProject(project);
}

// Decides where a new style goes. Without a project the answer is the library, whatever source is
// shown.
bool CKXLibStylePanel::TargetIsProject() const
{
    return GetProject() && GetShownSource() == kxLIB_SOURCE_PROJECT;
}

// Changes to styles come in as single hints, while the list is rebuilt or repainted once, at
// kxHINT_COMMAND_DONE. Until then this method just sets the pending flags and collects the styles
// to select. Codes without a case are dropped and do not reach the base class.
void CKXLibStylePanel::OnDocumentUpdated(const CKXUpdateViewInfo& hint)
{
    const int code = hint.GetCode();
    const int shown = GetShownSource();
    // Searches the parameters because a hint may carry others that hold no style.
    const auto firstStyle = [&hint]() -> CKXBaseStyle* {
        if (const KXCommandParamList* params = hint.GetParams())
            for (const auto& param : *params)
                if (CKXBaseStyle* style = param->GetBaseStyle())
                    return style;
        return nullptr;
    };
    switch (code) {
    case kxHINT_COMMAND_DONE: {
        // Read before the base class gets the hint, because that call deals with the pending
        // reload. The selection has to wait until after it, when the list holds the new items.
        const bool reload = IsReloadPending();
        CKXLibraryPage::OnDocumentUpdated(hint);
        if (reload)
            m_styles->SelectStyles(m_selectAfterReload);
        if (reload)
            m_selectAfterReload.clear();
        return;
    }
    case kxPROJECT_CMD_ADD_BASE_STYLES:
    case kxPROJECT_CMD_REMOVE_BASE_STYLES:
    case kxLIBRARY_STYLES_ADDED:
    case kxLIBRARY_STYLES_REMOVED: {
        // Among these four codes the library notices lie above 5000 and the project commands do
        // not. A change to the source that is not shown needs no reload.
        const bool library = code > 5000;
        if (shown != (library ? kxLIB_SOURCE_LIBRARY : kxLIB_SOURCE_PROJECT))
            return;
        CKXBaseStyle* style = firstStyle();
        if (!style)
            return;
        MarkReloadPending();
        // Undo turns the meaning round. An addition undone compares true with true and selects
        // nothing; a removal undone compares false with true, so the returning style is selected.
        const bool added = code == kxPROJECT_CMD_ADD_BASE_STYLES || code == kxLIBRARY_STYLES_ADDED;
        // Listed again afterwards: added and done, or removed and undone.
        if (added != hint.IsUndo())
            m_selectAfterReload.push_back(style);
        return;
    }
    case kxBASESTYLE_CMD_FILL:
    case kxBASESTYLE_CMD_LINE:
    case kxBASESTYLE_CMD_TEXT:
    case kxBASESTYLE_CMD_SHADOW:
    case kxBASESTYLE_CMD_NAME:
    case kxLIBRARY_STYLE_CHANGED: {
        if (shown != (code == kxLIBRARY_STYLE_CHANGED ? kxLIB_SOURCE_LIBRARY : kxLIB_SOURCE_PROJECT))
            return;
        // The style is the first parameter, an order StoreEditedStyle keeps when it builds these
        // actions. FindItem is given null if the hint has no parameters.
        const KXCommandParam* first = hint.GetParam(0);
        if (CKXStyleThumbnailItem* item = m_styles->FindItem(first ? first->GetBaseStyle() : nullptr))
            item->ResetPreview();
        MarkRepaintPending();
        return;
    }
    case kxHINT_REFRESH:
    case kxHINT_CLOSING:
        // The collected pointers do not own their styles, which may not outlive a refresh or the
        // closing of the document.
        m_selectAfterReload.clear();
        CKXLibraryPage::OnDocumentUpdated(hint);
        return;
    default:
        return;
    }
}

void CKXLibStylePanel::OnUpdateCommand(wxUpdateUIEvent& event)
{
    // Counts selected cells, which need not all be styles. The copy commands therefore ask for a
    // selected style, and EditStyle checks for null again.
    const size_t selected = m_styles->GetSelections().size();
    switch (event.GetId()) {
    case kxLIBSTYLE_ADD:
        event.Enable(true);
        break;
    case kxLIBSTYLE_DELETE:
        event.Enable(selected > 0);
        break;
    case kxLIBSTYLE_PROPERTIES:
        event.Enable(selected == 1);
        break;
    case kxLIBSTYLE_SELECT_UNUSED:
        event.Enable(GetShownSource() == kxLIB_SOURCE_PROJECT);
        break;
    case kxLIBSTYLE_COPY_TO_LIBRARY:
    case kxLIBSTYLE_COPY_TO_PROJECT:
        event.Enable(m_styles->GetSelectedStyle() != nullptr);
        break;
    default:
        break;
    }
}

void CKXLibStylePanel::OnCommand(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case kxLIBSTYLE_ADD:
        AddStyle();
        break;
    case kxLIBSTYLE_COPY_TO_LIBRARY:
        CopyToLibrary(m_styles->GetSelectedStyles());
        break;
    case kxLIBSTYLE_COPY_TO_PROJECT:
        CopyToProject(m_styles->GetSelectedStyles());
        break;
    case kxLIBSTYLE_DELETE:
        DeleteStyles(m_styles->GetSelectedStyles());
        break;
    case kxLIBSTYLE_PROPERTIES:
        EditStyle();
        break;
    case kxLIBSTYLE_SELECT_UNUSED:
        m_styles->SelectUnused();
        break;
    default:
        break;
    }
}

void CKXLibStylePanel::OnContextMenu(wxMouseEvent& event)
{
    wxMenu menu(_("Style"));
    menu.Append(kxLIBSTYLE_ADD, _("Add New Style"));
    // Copying into the source that is shown amounts to cloning, so the same two ids swap their
    // labels with the source.
    if (GetShownSource() == kxLIB_SOURCE_PROJECT) {
        menu.Append(kxLIBSTYLE_COPY_TO_PROJECT, _("Clone Style"));
        menu.Append(kxLIBSTYLE_COPY_TO_LIBRARY, _("Copy to Library"));
    } else {
        menu.Append(kxLIBSTYLE_COPY_TO_LIBRARY, _("Clone Style"));
        menu.Append(kxLIBSTYLE_COPY_TO_PROJECT, _("Copy to Project"));
    }
    menu.Append(kxLIBSTYLE_DELETE, _("Delete"));
    menu.Append(kxLIBSTYLE_SELECT_UNUSED, _("Select unused items"));
    menu.AppendSeparator();
    menu.Append(kxLIBSTYLE_PROPERTIES, _("Properties"));
    // The menu's commands reach the page, whose update handlers enable them.
    m_styles->PopupMenu(&menu, event.GetPosition());
}

// Picks the dialog from the selected style or the type filter, and fills it from the selected
// style, if any. The target is fixed when the dialog opens; a null document stands for the
// library.
void CKXLibStylePanel::AddStyle()
{
    const bool inProject = TargetIsProject();
    KXCommandDocument* target = inProject ? GetDocument() : nullptr;
    CKXBaseStyle* selected = m_styles->GetSelectedStyle();
    const int mask = m_styles->GetTypeFilter();
    if ((selected && IsToggleType(selected->GetType())) || mask == 2 || mask == 4) {
        CKXToggleCtrlBaseStyleDlg dialog(this, wxID_ANY, _("Add New Style"), wxDefaultPosition, wxSize(408, 522),
                                         wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
        // A selected toggle style decides the type. Otherwise the filter does, whose bit is 1
        // shifted by the type: mask 2 gives type 1 and mask 4 gives type 2.
        const int type = selected && IsToggleType(selected->GetType()) ? selected->GetType() : mask == 2 ? 1 : 2;
        dialog.SetupForAdd(target, type, selected);
        RunModal(dialog);
        return;
    }
    CKXBaseStyleDialog dialog(this, wxID_ANY, _("Add New Style"), wxDefaultPosition, wxDefaultSize,
                              wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    dialog.Layout();
    dialog.Fit();
    dialog.SetTarget(target);
    CKXStylesTableMan* table = inProject ? GetProject()->GetStylesTable() : KXTemplateManager::Get()->GetStylesTable();
    // The proposed name is derived from the number of styles in the target table, or from 0 if
    // there is no table.
    dialog.SetStyleName(CKXBaseStyleDialog::ProposeStyleName(table ? table->GetBaseStyles().size() : 0));
    // The new style starts out with the line, fill, text and shadow of the selected one.
    if (selected) {
        const CKXStyleData& data = selected->GetData();
        dialog.GetLinePanel()->SetLineStyle(data.GetLine());
        dialog.GetFillPanel()->SetFillStyle(data.GetFill());
        dialog.GetTextPanel()->SetTextStyle(data.GetText());
        dialog.GetShadowPanel()->SetDropShadow(data.GetShadow());
    }
    // Stored while the dialog is open, so that a refusal leaves the author's work in it.
    dialog.SetStoreHandler(
        [this, inProject](CKXBaseStyleDialog& shown) { return StoreNewStyle(shown.CreateBaseStyle(), inProject); });
    RunModal(dialog);
}

// Returns false when nothing was stored, which keeps the dialog open. The unique_ptr holds the
// style until the table has accepted it, so the early returns delete it; after that it is released
// to the command or the notice.
bool CKXLibStylePanel::StoreNewStyle(std::unique_ptr<CKXBaseStyle> style, bool inProject)
{
    CKXProject* project = inProject ? GetProject() : nullptr;
    // Checked again because the handler runs later than AddStyle's choice of target. Falling
    // through would put a project style into the library.
    if (inProject && !project)
        return false;
    if (project) {
        auto command = std::make_unique<KXCommand>(GetDocument(), true, _("Add New Style"), nullptr);
        // Done before the style is added to the table, so that it is stored with its resources as
        // the import leaves them. If the table refuses, the command is dropped without being
        // submitted.
        command->ImportObjectResources(style.get(), nullptr);
        CKXStylesTableMan* table = project->GetStylesTable();
        if (!table || !table->AddBaseStyle(style.get())) {
            TellNotStored(this);
            return false;
        }
        auto action = std::make_unique<CKXProjectCmdAction>(kxPROJECT_CMD_ADD_BASE_STYLES, true);
        action->AddBaseStyleParam(style.release());
        command->AddAction(std::move(action));
        GetDocument()->SubmitCommand(std::move(command));
        return true;
    }
    // The library belongs to no document, so this branch has no command and no Undo step; the
    // notice tells the open pages.
    CKXStylesTableMan* table = KXTemplateManager::Get()->GetStylesTable();
    if (!table || !table->AddBaseStyle(style.get())) {
        TellNotStored(this);
        return false;
    }
    kxSendLibraryStyleNotice(kxLIBRARY_STYLES_ADDED, {style.release()});
    return true;
}

void CKXLibStylePanel::EditStyle()
{
    CKXBaseStyle* style = m_styles->GetSelectedStyle();
    if (!style)
        return;
    // Goes by the style's id, not by the source shown, so a library style is edited as one even
    // while a project is open.
    const bool projectStyle = GetProject() && IsProjectStyleId(style->GetId());
    KXCommandDocument* target = projectStyle ? GetDocument() : nullptr;
    if (IsToggleType(style->GetType())) {
        CKXToggleCtrlBaseStyleDlg dialog(this, wxID_ANY, _("Style Editor"), wxDefaultPosition, wxSize(408, 522),
                                         wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
        dialog.SetupForEdit(target, style);
        RunModal(dialog);
        return;
    }
    CKXBaseStyleDialog dialog(this, wxID_ANY, _("Style Editor"), wxDefaultPosition, wxDefaultSize,
                              wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    dialog.Layout();
    dialog.Fit();
    // The library is docked at the side of the main window; over it the dialog would hide the slide.
    dialog.CentreOnScreen();
    dialog.SetTarget(target);
    dialog.LoadBaseStyle(*style);
    // A project style without its document, and a preset, stay as they are.
    if (IsProjectStyleId(style->GetId()) && !projectStyle)
        dialog.DisableEditing();
    // The handler keeps a plain pointer to the style, which must stay alive until the modal dialog
    // has closed.
    dialog.SetStoreHandler(
        [this, style](CKXBaseStyleDialog& shown) { return StoreEditedStyle(style, shown.CreateBaseStyle()); });
    RunModal(dialog);
}

// Moves the edited parts into the existing style, so that pointers to it stay valid. A library
// style is changed in place and written at once; a project style is changed by a command with an
// Undo step.
bool CKXLibStylePanel::StoreEditedStyle(CKXBaseStyle* style, std::unique_ptr<CKXBaseStyle> edited)
{
    // Presets and missing input have nothing to store. The result is still true, because false
    // would be taken as a refusal and hold the dialog open.
    if (!style || !edited || static_cast<unsigned>(style->GetId()) < kxFIRST_USER_LIBRARY_STYLE_ID)
        return true;
    CKXStyleData& parts = edited->GetData();
    if (!IsProjectStyleId(style->GetId())) {
        CKXStylesTableMan* table = KXTemplateManager::Get()->GetStylesTable();
        // The copy keeps what a row that cannot be written must go back to.
        CKXBaseStyle before(*style);
        // Detaching hands the part over, so each part of the edited copy can be taken just once.
        style->SetLine(parts.DetachLine());
        style->SetFill(parts.DetachFill());
        style->SetText(parts.DetachText());
        style->SetShadow(parts.DetachShadow());
        style->SetName(edited->GetName());
        // Changed contents get a new uuid, so the style no longer passes for an unchanged copy
        // that has the old one. The project branch sends new uuids for the same reason.
        style->SetUuid(kxNewUuid());
        // A missing table counts as a failed write. The parts, the name and the uuid then go back,
        // so that memory does not differ from the stored row.
        if (!table || !table->UpdateBaseStyle(style)) {
            style->SetLine(before.GetData().DetachLine());
            style->SetFill(before.GetData().DetachFill());
            style->SetText(before.GetData().DetachText());
            style->SetShadow(before.GetData().DetachShadow());
            style->SetName(before.GetName());
            style->SetUuid(before.GetUuid());
            TellNotStored(this);
            return false;
        }
        kxSendLibraryStyleNotice(kxLIBRARY_STYLE_CHANGED, {style});
        return true;
    }
    if (!GetDocument() || !GetProject())
        return true;
    auto command = std::make_unique<KXCommand>(GetDocument(), true, _("Edit Style"), nullptr);
    // Builds one action per part, with the parameters in a fixed order: the style, the new value,
    // a fresh uuid. The five actions share one command, so a single Undo takes back the whole
    // edit, and they are sent whether or not a part has changed.
    const auto partAction = [&](int code, const std::function<void(KXCommandParam&)>& part) {
        auto action = std::make_unique<KXBaseStyleCmdAction>(code, false);
        action->AddBaseStyleParam(style);
        part(action->AddParam());
        action->AddParam().InitUuid(kxNewUuid());
        command->AddAction(std::move(action));
    };
    partAction(kxBASESTYLE_CMD_LINE, [&](KXCommandParam& p) { p.InitLine(parts.DetachLine().release(), true); });
    // The fill is taken out ahead of its action because its resources must be imported while it is
    // still held here; release then passes it to the parameter.
    std::unique_ptr<CKXFillStyle> fill = parts.DetachFill();
    if (fill)
        command->ImportObjectResources(fill.get(), nullptr);
    partAction(kxBASESTYLE_CMD_FILL, [&](KXCommandParam& p) { p.InitFill(fill.release(), true); });
    partAction(kxBASESTYLE_CMD_TEXT, [&](KXCommandParam& p) { p.InitTextStyle(parts.DetachText().release(), true); });
    partAction(kxBASESTYLE_CMD_SHADOW, [&](KXCommandParam& p) { p.InitShadow(parts.DetachShadow().release(), true); });
    partAction(kxBASESTYLE_CMD_NAME, [&](KXCommandParam& p) { p.InitString(edited->GetName()); });
    GetDocument()->SubmitCommand(std::move(command));
    return true;
}

// With a preset, a style used twice and an unused one selected, just the unused one goes, and both
// flags are set for the message.
void CKXLibStylePanel::DeleteStyles(const std::vector<CKXBaseStyle*>& styles)
{
    bool preset = false, used = false;
    const std::vector<CKXBaseStyle*> deletable =
        Deletable(styles, [](const CKXBaseStyle& style) { return style.GetUseCount(); }, preset, used);
    if (!deletable.empty()) {
        if (GetShownSource() == kxLIB_SOURCE_LIBRARY) {
            CKXStylesTableMan* table = KXTemplateManager::Get()->GetStylesTable();
            for (CKXBaseStyle* style : deletable) {
                // Library styles are flagged and their rows updated, not destroyed, so the
                // pointers are still good for the notice that follows the loop.
                style->SetDeleted(true);
                if (table)
                    table->UpdateBaseStyle(style);
            }
            kxSendLibraryStyleNotice(kxLIBRARY_STYLES_REMOVED, deletable);
        } else if (GetDocument()) {
            auto command = std::make_unique<KXCommand>(GetDocument(), true, _("Delete Style"), nullptr);
            // One action carries the whole selection. Nothing is flagged here, since the removal
            // is left to the command, which can undo it.
            auto action = std::make_unique<CKXProjectCmdAction>(kxPROJECT_CMD_REMOVE_BASE_STYLES, false);
            for (CKXBaseStyle* style : deletable)
                action->AddBaseStyleParam(style);
            command->AddAction(std::move(action));
            GetDocument()->SubmitCommand(std::move(command));
        }
    }
    // Comes after the deletion and also when nothing could be deleted, so the user learns why
    // styles are still there.
    ReportKept(preset, used);
}

// Adds copies of the styles to the library along with the resources they use. A project is
// required even for cloning a library style, because its resources table is passed on when a
// resource is cloned.
void CKXLibStylePanel::CopyToLibrary(const std::vector<CKXBaseStyle*>& styles)
{
    CKXProject* project = GetProject();
    CKXStylesTableMan* libraryStyles = KXTemplateManager::Get()->GetStylesTable();
    CKXResourcesTableMan* libraryResources = KXTemplateManager::Get()->GetResourcesTable();
    if (styles.empty() || !project || !libraryStyles)
        return;
    std::vector<CKXResourceItemInfo*> addedResources;
    std::vector<CKXBaseStyle*> addedStyles;
    for (CKXBaseStyle* source : styles) {
        auto copy = std::make_unique<CKXBaseStyle>(*source);
        // A copied preset becomes a style of its own, so it must not share the preset's uuid.
        if (source->IsBuiltIn())
            copy->SetUuid(kxNewUuid());
        KXResStyleMap map;
        // The map's keys are the resources the copy uses. The loop sets their replacements as
        // values, and RemapResources then applies them to the copy.
        copy->GetUsedResources(map);
        for (auto& [key, value] : map) {
            auto* item = static_cast<CKXResourceItemInfo*>(key);
            // Resources with ids 1 to 1999 are presets and need no copy, so their entries stay as
            // GetUsedResources left them.
            if (!item || (item->GetId() >= 1 && item->GetId() <= 1999))
                continue;
            CKXResourceItemInfo* replacement = nullptr;
            // Matching by uuid finds a resource the library already has, so that it is reused
            // instead of being stored twice.
            CKXResourceItemInfo* own = libraryResources ? libraryResources->GetItemByUuid(item->GetUuid()) : nullptr;
            if (!libraryResources) {
                replacement = nullptr;
            } else if (!own) {
                std::unique_ptr<CKXResourceItemInfo> clone(item->Clone());
                // The clone is released once the table has taken it. If it is refused, the clone
                // is deleted and the replacement stays null.
                if (libraryResources->AddItem(clone.get(), project->GetResourcesTable())) {
                    replacement = clone.release();
                    addedResources.push_back(replacement);
                }
            } else if (own->IsDeleted()) {
                // An item flagged as deleted is revived instead of cloned. It is reported as added
                // because the lists have to show it again.
                own->SetDeleted(false);
                replacement = own;
                addedResources.push_back(own);
            } else {
                replacement = own;
            }
            value = replacement;
        }
        copy->RemapResources(map);
        // A style the library refuses is left out of the notice and deleted with its unique_ptr,
        // and the loop goes on to the next.
        if (libraryStyles->AddBaseStyle(copy.get()))
            addedStyles.push_back(copy.release());
    }
    // The resources are announced before the styles that refer to them.
    kxSendLibraryNotice(kxLIBRARY_RESOURCES_ADDED, addedResources);
    kxSendLibraryStyleNotice(kxLIBRARY_STYLES_ADDED, addedStyles);
}

// Copies the styles into the project as one command with an action for each, so a single Undo
// removes them together.
void CKXLibStylePanel::CopyToProject(const std::vector<CKXBaseStyle*>& styles)
{
    CKXProject* project = GetProject();
    if (styles.empty() || !project || !project->GetStylesTable())
        return;
    auto command = std::make_unique<KXCommand>(GetDocument(), true, _("Add New Style"), nullptr);
    for (CKXBaseStyle* source : styles) {
        auto copy = std::make_unique<CKXBaseStyle>(*source);
        // The reverse of CopyToLibrary: a preset keeps its uuid here, and any other style gets a
        // new one, since its source may be in this very project.
        if (!source->IsBuiltIn())
            copy->SetUuid(kxNewUuid());
        command->ImportObjectResources(copy.get(), source->IsBuiltIn() ? nullptr : project);
        // A refused style is skipped and its copy deleted, while the others are still added.
        if (!project->GetStylesTable()->AddBaseStyle(copy.get()))
            continue;
        auto action = std::make_unique<CKXProjectCmdAction>(kxPROJECT_CMD_ADD_BASE_STYLES, true);
        action->AddBaseStyleParam(copy.release());
        command->AddAction(std::move(action));
    }
    GetDocument()->SubmitCommand(std::move(command));
}
