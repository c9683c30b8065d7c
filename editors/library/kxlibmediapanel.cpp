/*
 * Runs the commands of the media page and the export code behind them. Toolbar buttons, menu
 * entries and double clicks arrive at OnCommand, which passes the list's current selection on to
 * the import, delete, insert, export or properties method. Both exports ask kxMediaExportChoice
 * what an item may become, find the table that holds it by its id, and then either copy the stored
 * data or poll a converter through kxExportConvertMedia. Dropped files take a detour through the
 * base page's idle handler before they reach ImportMedia. Document hints are gathered in flags and
 * acted on when the closing hint comes.
 */
#include "editors/library/kxlibmediapanel.h"

#include <wx/aui/auibar.h>
#include <wx/choicdlg.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/settings.h>

#include "commands/kxcommand.h"
#include "commands/kxprojectcmdaction.h"
#include "document/kxdocumentui.h"
#include "editors/library/kxlibimagepanel.h"
#include "editors/library/kxlibraryhooks.h"
#include "editors/library/kxlibrarymanager.h"
#include "editors/library/kxmediaresourcepropdlg.h"
#include "editors/library/kxmediathumbnailctrl.h"
#include "media/kxmediaconverter.h"
#include "media/kxmediaformat.h"
#include "media/kxmediareader.h"
#include "media/kxmediasettings.h"
#include "model/library/kxtemplatemanager.h"
#include "model/objects/kxcontrolaudio.h"
#include "model/objects/kxcontrolvideo.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/resources/kxresourcedata.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "widgets/kxprogressdialog.h"
#include "widgets/toolbarex.h"

namespace {

// Shared by the whole process, since ExportMediaToFile is static and has no panel to ask. It
// starts out empty, which the export reads as "use the file dialog", and is returned by reference
// so that SetSavePathChooser can assign to it.
CKXLibMediaPanel::SavePathChooser& MediaSavePathChooser()
{
    static CKXLibMediaPanel::SavePathChooser chooser;
    return chooser;
}

int MediaMessage(const wxString& text, const wxString& caption, long style, wxWindow* parent)
{
    return kxGetDocumentUI().Message(text, caption, style, parent);
}

// The id alone tells the two kinds of resource apart: 1 and 9999 are still library ids, 0 and
// 10000 are not.
bool MediaIsLibraryId(int id)
{
    return id >= 1 && id <= 9999;
}

// The library file's table for library ids, else the open project's; null without one.
CKXResourcesTableMan* MediaTableOf(CKXResourceItemInfo* item, KXCommandDocument* document)
{
    // The item's own id decides here, not the source the page shows, so the canvas can export a
    // library item or a project item through the same call. The item must not be null.
    if (MediaIsLibraryId(item->GetId()))
        return KXTemplateManager::Get()->GetResourcesTable();
    CKXProject* project = document ? document->GetProject() : nullptr;
    return project && project->IsStorageOpen() ? project->GetResourcesTable() : nullptr;
}

// The question is put only when the file exists; a new path is accepted without one. Any answer
// but Yes counts as no.
bool MediaReplaceExisting(const wxString& path)
{
    return !wxFileExists(path) ||
           MediaMessage(wxString::Format(_("%s already exists.\nDo you want to replace it?"), path), "Pellora",
                        wxYES_NO | wxICON_WARNING, nullptr) == wxYES;
}

} // namespace

// An audio item of format "wav" gives the extension "wav", no forced conversion, and the filter
// "(*.wav)|*.wav|(*.MP3)|*.mp3|(*.OGG)|*.ogg", so that keeping its own format is the first offer.
// One of format "ogg" is in the list already and leaves the filter alone.
KXMediaExportChoice kxMediaExportChoice(CKXResourceItemInfo* item)
{
    KXMediaExportChoice choice;
    const bool video = item->GetType() == kxRESOURCE_VIDEO;
    choice.filter = video ? wxString("(*.AVI)|*.avi|(*.MP4)|*.mp4|(*.WMV)|*.wmv|(*.WebM)|*.webm|(*.FLV)|*.flv")
                          : wxString("(*.MP3)|*.mp3|(*.OGG)|*.ogg");
    choice.extension = item->GetFormat();
    const bool logical = item->GetLogicalMediaData() != nullptr;
    // Neither case has a single stored file whose data could be copied under a known extension, so
    // a default that the filter lists is set and conversion is forced.
    if (choice.extension.empty() || logical) {
        choice.extension = video ? "avi" : "mp3";
        choice.convert = true;
    }
    if (!logical && !choice.filter.Contains(choice.extension))
        choice.filter = wxString::Format("(*.%s)|*.%s|%s", choice.extension, choice.extension, choice.filter);
    return choice;
}

bool kxExportConvertMedia(CKXResourceItemInfo* item, CKXResourcesTableMan* table, const wxString& target,
                          CKXProgressDialog* progress, int start, int share, wxString& error)
{
    // The target's name alone picks the codecs; the item's own format plays no part here. The
    // caller must therefore have settled the extension before the call.
    const int format = kxGetMediaFormatKey(target);
    KXMediaSettings settings;
    settings.audioCodec = kxGetMediaFormatValue(format);
    // Key 5 does not take its video codec from the lookup but is given FLASHSV here.
    settings.videoCodec = format == 5 ? int(AV_CODEC_ID_FLASHSV) : kxGetMediaFormatVideoCodec(format);
    CKXMediaConverter converter;
    converter.SetOutputSettings(settings);
    // Kept open until the conversion is over.
    std::vector<CKXResourceFile> files;
    bool cancelled = false;
    if (!kxConvertResourceMedia(&converter, target, item, table, files)) {
        error = converter.GetLastError();
        if (error.empty())
            error = _("The conversion could not start.");
    } else {
        // A cancel does not leave this loop. It ends only when the state is no longer kConverting,
        // so the clean-up below does not start while the converter still reports that it is
        // working.
        while (converter.GetState() == CKXMediaConverter::kConverting) {
            wxMilliSleep(200);
            // Maps the converter's own percentage onto the caller's part of the bar: with start
            // 50, share 25 and a progress of 40 the bar shows 50 + 40 * 25 / 100 = 60. Multiplying
            // first keeps the integer division from dropping the fraction too early.
            if (progress && !progress->Update(start + converter.GetProgress() * share / 100)) {
                converter.StopThread();
                cancelled = true;
            }
        }
        error = converter.GetLastError();
    }
    // Reached whether the conversion started or not. The error text has been copied out before
    // this, and the files opened for the conversion are still held.
    converter.Reset();
    // The author is told by the export's own message; an error record would put a second box
    // on the screen with the same news.
    if (!error.empty())
        wxLogMessage("Media export to %s failed: %s", target, error);
    // What a stopped or failed conversion has written so far is no usable medium, so it is
    // removed.
    if (cancelled || !error.empty())
        wxRemoveFile(target);
    // True does not mean success: a failed conversion returns true with error set, and callers
    // have to look at both.
    return !cancelled;
}

// The paths are only stored here, and the base page's OnIdle imports them later. The drop can thus
// finish at once instead of waiting behind the progress dialog and messages of an import.
bool CKXLibMediaPanelFileDropTarget::OnDropFiles(wxCoord, wxCoord, const wxArrayString& paths)
{
    m_page->SetPendingPaths(paths);
    return true;
}

// Setting an empty function brings the file dialog back.
void CKXLibMediaPanel::SetSavePathChooser(SavePathChooser chooser)
{
    MediaSavePathChooser() = std::move(chooser);
}

// Builds toolbar and list first, hands both to BuildFrame, and only then binds commands and fills
// the list.
CKXLibMediaPanel::CKXLibMediaPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                   long style)
    : CKXLibraryPage(parent, id, pos, size, style, kxRESOURCE_AUDIO | kxRESOURCE_VIDEO)
{
    // The base page queues this id as a menu event on a double click in the list, so the click
    // ends up in OnCommand like the Properties button.
    m_propertiesId = kxLIBMEDIA_PROPERTIES;
    auto* toolbar = new wxAuiToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxAUI_TB_HORZ_LAYOUT);
    toolbar->SetArtProvider(new CKXAuiToolBarArt);
    toolbar->AddTool(kxLIBMEDIA_IMPORT, _("Import"), kxLibraryIcon("edit_add"), _("Import media from file"));
    toolbar->AddTool(kxLIBMEDIA_SELECT_UNUSED, _("Select unused items"), kxLibraryIcon("select_unused"),
                     _("Select unused items"));
    toolbar->AddTool(kxLIBMEDIA_DELETE, _("Delete"), kxLibraryIcon("edit_remove"), _("Delete"));
    toolbar->AddTool(kxLIBMEDIA_EXPORT, _("Export"), kxLibraryIcon("save_media"), _("Export media to file"));
    toolbar->AddTool(kxLIBMEDIA_PROPERTIES, _("Properties"), kxLibraryIcon("library_properties"),
                     _("Media Properties"));
    toolbar->AddSeparator();
    toolbar->AddTool(kxLIBMEDIA_SHOW_AUDIO, _("Audio"), kxLibraryIcon("insert_audio"), _("Hide audio"), wxITEM_CHECK);
    toolbar->AddTool(kxLIBMEDIA_SHOW_VIDEO, _("Video"), kxLibraryIcon("insert_video"), _("Hide video"), wxITEM_CHECK);
    toolbar->Realize();
    m_media = new CKXMediaThumbnailCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                        wxBORDER_NONE | 0x400 | kxTHUMB_TEXT_LABEL | 0x40 | kxTHUMB_EXTENSION_LABEL);
    m_media->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT));
    BuildFrame(toolbar, m_media, _("Show media in"), kxLIBMEDIA_LIBRARY, kxLIBMEDIA_PROJECT);
    // Covers the whole id range, gaps included; an id without a case falls through to the default
    // of both handlers. A new command must get an id within these bounds or it is not bound. The
    // two source ids are left out because they belong to the radio buttons, which BuildFrame binds
    // itself.
    for (int commandId = kxLIBMEDIA_IMPORT; commandId <= kxLIBMEDIA_SELECT_UNUSED; ++commandId) {
        if (commandId == kxLIBMEDIA_LIBRARY || commandId == kxLIBMEDIA_PROJECT)
            continue;
        Bind(wxEVT_MENU, &CKXLibMediaPanel::OnCommand, this, commandId);
        Bind(wxEVT_TOOL, &CKXLibMediaPanel::OnCommand, this, commandId);
        Bind(wxEVT_UPDATE_UI, &CKXLibMediaPanel::OnUpdateCommand, this, commandId);
    }
    m_media->Bind(wxEVT_RIGHT_UP, &CKXLibMediaPanel::OnContextMenu, this);
    // The window owns its drop target, so the target's plain pointer back to this page does not
    // outlive the page.
    SetDropTarget(new CKXLibMediaPanelFileDropTarget(this));
    // Has to follow BuildFrame, which gives the base page the list that is filled here.
    Refill();
}

// One command can send many hints. Comparing the list with the project for each would be wasteful,
// so the hints only leave a mark and the work is done once, at kxHINT_COMMAND_DONE.
void CKXLibMediaPanel::OnDocumentUpdated(const CKXUpdateViewInfo& hint)
{
    const bool project = GetShownSource() == kxLIB_SOURCE_PROJECT;
    switch (hint.GetCode()) {
    case 2:
    case 3:
    case 2018:
    case 3010:
    case 4015:
    case 4016:
    case 6001:
    case 6002:
    case 6003:
    case 7008:
    case 7010:
        // Only noted while the project is shown, because these changes do not touch the library's
        // list. The base page is not told of them.
        if (project)
            m_checkPending = true;
        return;
    // Only the first parameter is looked at, and a repaint is enough: the list keeps its items.
    case 5007: {
        const KXCommandParam* first = hint.GetParam(0);
        const CKXResourceItemInfo* item = first ? first->GetResourceItem() : nullptr;
        if (project && item && (item->GetType() & (kxRESOURCE_AUDIO | kxRESOURCE_VIDEO)))
            MarkRepaintPending();
        return;
    }
    case kxHINT_COMMAND_DONE:
        // The comparison is skipped when a reload is due anyway. The mark must be set before the
        // base method is called at the end, since that method does the reloading for this very
        // hint.
        if (m_checkPending && !IsReloadPending() && m_media->IsOutOfDate())
            MarkReloadPending();
        m_checkPending = false;
        break;
    default:
        break;
    }
    CKXLibraryPage::OnDocumentUpdated(hint);
}

// Called again and again while the program is idle, for toolbar buttons and menu entries alike, so
// it only reads state and changes a tooltip when it has to.
void CKXLibMediaPanel::OnUpdateCommand(wxUpdateUIEvent& event)
{
    const size_t selected = m_media->GetSelectedResources().size();
    const int mask = m_media->GetTypeFilter();
    auto filter = [&](int bit, const wxString& show, const wxString& hide) {
        const bool shown = mask & bit;
        wxAuiToolBar* toolbar = GetToolBar();
        // The button still has its old state here because event.Check comes afterwards. The
        // tooltip is therefore rewritten only on a change: on the first update a shown type finds
        // its button up, gets the "Hide" text and is then checked.
        if (toolbar && toolbar->GetToolToggled(event.GetId()) != shown)
            toolbar->SetToolShortHelp(event.GetId(), shown ? hide : show);
        event.Check(shown);
    };
    switch (event.GetId()) {
    case kxLIBMEDIA_IMPORT:
        event.Enable(true);
        break;
    case kxLIBMEDIA_EXPORT:
    case kxLIBMEDIA_DELETE:
    case kxLIBMEDIA_INSERT:
        event.Enable(selected > 0);
        break;
    case kxLIBMEDIA_PROPERTIES:
        // The dialog shows one resource, so neither an empty nor a multiple selection will do.
        event.Enable(selected == 1);
        break;
    case kxLIBMEDIA_SELECT_UNUSED:
        // Whether an item is unused is asked of the open project's list only.
        event.Enable(GetShownSource() == kxLIB_SOURCE_PROJECT);
        break;
    case kxLIBMEDIA_SHOW_AUDIO:
        filter(kxRESOURCE_AUDIO, _("Show audio"), _("Hide audio"));
        break;
    case kxLIBMEDIA_SHOW_VIDEO:
        filter(kxRESOURCE_VIDEO, _("Show video"), _("Hide video"));
        break;
    default:
        break;
    }
}

void CKXLibMediaPanel::OnCommand(wxCommandEvent& event)
{
    // Taken once at the start, so a command works on what was selected when it was chosen, even if
    // a dialog is open in between.
    const std::vector<CKXResourceItemInfo*> selected = m_media->GetSelectedResources();
    switch (event.GetId()) {
    case kxLIBMEDIA_IMPORT: {
        wxFileDialog dialog(
            this, _("Select media files..."), wxString(), wxString(),
            _("Media Files (*.mp4;*.mkv;*.wmv;*.flv;*.avi;*.webm;*.mp3;*.ogg;*.wma;*.wav)|*.mp4;*.mkv;*.wmv;*.flv;*.avi;"
              "*.webm;*.mp3;*.ogg;*.wma;*.wav|Audio Files (*.mp3;*.ogg;*.wma;*.wav)|*.mp3;*.ogg;*.wma;*.wav|Video Files "
              "(*.mp4;*.mkv;*.wmv;*.flv;*.avi;*.webm)|*.mp4;*.mkv;*.wmv;*.flv;*.avi;*.webm|All Files (*.*)|*.*"),
            wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_MULTIPLE);
        if (dialog.ShowModal() != wxID_OK)
            return;
        wxArrayString paths;
        dialog.GetPaths(paths);
        ImportMedia(paths);
        break;
    }
    case kxLIBMEDIA_EXPORT:
        // One item gets a file dialog where name and format can be chosen; several share a folder
        // and take their names from the items. With nothing selected neither runs.
        if (selected.size() == 1)
            ExportMediaToFile(selected.front(), GetDocument(), this);
        else if (selected.size() > 1)
            ExportToFolder(selected);
        break;
    case kxLIBMEDIA_DELETE:
        DeleteMedia(selected);
        break;
    case kxLIBMEDIA_PROPERTIES:
        // A double click comes in as a queued event that the disabled state of the button does not
        // hold back, so the selection may be empty or hold several items; then nothing or the
        // first one is shown.
        if (!selected.empty())
            ShowProperties(selected.front());
        break;
    case kxLIBMEDIA_INSERT:
        InsertMedia(selected);
        break;
    case kxLIBMEDIA_SELECT_UNUSED:
        m_media->SelectUnused();
        break;
    case kxLIBMEDIA_SHOW_AUDIO:
    case kxLIBMEDIA_SHOW_VIDEO: {
        const int bit = event.GetId() == kxLIBMEDIA_SHOW_AUDIO ? kxRESOURCE_AUDIO : kxRESOURCE_VIDEO;
        // The exclusive or flips this type's bit and leaves the other one as it is. Both may be
        // off, which filters out audio and video alike.
        const int mask = m_media->GetTypeFilter() ^ bit;
        m_media->SetTypeFilter(mask, true);
        if (wxAuiToolBar* toolbar = GetToolBar()) {
            const bool audio = bit == kxRESOURCE_AUDIO;
            // The text names what the next click will do, so it is "Hide" while the type is shown.
            // Setting it here saves waiting for the next update event.
            toolbar->SetToolShortHelp(event.GetId(), (mask & bit) ? (audio ? _("Hide audio") : _("Hide video"))
                                                                  : (audio ? _("Show audio") : _("Show video")));
        }
        break;
    }
    default:
        break;
    }
}

// The entries use the toolbar's ids, so OnCommand and OnUpdateCommand serve both. Insert To Slide
// is offered only here.
void CKXLibMediaPanel::OnContextMenu(wxMouseEvent& event)
{
    wxMenu menu(_("Media Resources"));
    menu.Append(kxLIBMEDIA_INSERT, _("Insert To Slide"));
    menu.Append(kxLIBMEDIA_IMPORT, _("Import From File..."));
    menu.Append(kxLIBMEDIA_EXPORT, _("Export To File..."));
    menu.AppendSeparator();
    menu.Append(kxLIBMEDIA_DELETE, _("Delete"));
    menu.Append(kxLIBMEDIA_SELECT_UNUSED, _("Select unused items"));
    menu.AppendSeparator();
    menu.Append(kxLIBMEDIA_PROPERTIES, _("Properties"));
    // The click is in the list's coordinates while the menu is opened by the page, which has the
    // bindings, so the position goes through screen coordinates.
    PopupMenu(&menu, ScreenToClient(m_media->ClientToScreen(event.GetPosition())));
}

// Probes each file with a media reader, turns it into a resource item and stores it in the table
// of the shown source. What was stored is announced in one go at the end, as one library notice or
// one undoable command.
void CKXLibMediaPanel::ImportMedia(const wxArrayString& paths)
{
    if (paths.empty())
        return;
    CKXProgressDialog progress(_("Import media from file"), _("Importing media..."), 100, nullptr);
    progress.CentreOnScreen();
    progress.Update(0);
    progress.Show();
    progress.SetFocus();
    const bool library = GetShownSource() == kxLIB_SOURCE_LIBRARY;
    CKXProject* project = GetProject();
    CKXResourcesTableMan* table = nullptr;
    if (library) {
        progress.SetTitle(_("Import media into library"));
        table = KXTemplateManager::Get()->GetResourcesTable();
    } else if (GetDocument() && project && project->IsStorageOpen()) {
        progress.SetTitle(_("Import media into project"));
        table = project->GetResourcesTable();
    }
    // The project is shown but none is open, so there is nowhere to store the files.
    if (!table)
        return;
    std::vector<CKXResourceItemInfo*> imported;
    wxArrayString failed;
    const int n = int(paths.size());
    for (int i = 0; i < n; ++i) {
        const wxString& path = paths[size_t(i)];
        // With three files the bar shows 0, 33 and 66; n cannot be 0 here. A cancel only ends the
        // loop: files stored before it are still announced below.
        if (!progress.Update(100 * i / n, wxString::Format(_("Importing media file %d/%d..."), i + 1, n)))
            break;
        // Mutes wx log output until the end of this pass, so that a file the reader rejects does
        // not raise its own message; it is listed in the summary instead.
        wxLogNull quiet;
        CKXMediaReader reader;
        if (!reader.Open(path) || (!reader.HasAudio() && !reader.HasVideo())) {
            failed.push_back(wxFileName(path).GetFullName());
            continue;
        }
        // A file with both kinds of stream counts as video; audio is what has no picture at all.
        const bool video = reader.HasVideo();
        auto item = std::make_unique<CKXResourceItemInfo>(video ? kxRESOURCE_VIDEO : kxRESOURCE_AUDIO, 0x7fff);
        if (video) {
            KXMediaSettings streams;
            reader.GetStreamInfo(streams, false);
            item->SetSize(streams.width, streams.height);
        }
        const wxFileName name(path);
        item->SetName(name.GetName());
        item->SetFormat(name.GetExt());
        item->SetDuration(wxInt64(reader.GetDuration()));
        // Lets go of the file before the table is given the same path to read from.
        reader.Close();
        // The unique_ptr gives the item up only once the table has taken it; a refused item is
        // deleted at the end of the pass.
        if (table->AddItem(item.get(), path, false))
            imported.push_back(item.release());
    }
    // The dialog is put away before the pages reload and before a message box may open.
    progress.Update(100);
    progress.Hide();
    AddImportedResources(imported, library, _("Import Media"));
    // Unreadable files are reported together after the good ones are in. The '\0' given to wxJoin
    // turns escaping off, so the names appear unchanged, one to a line.
    if (!failed.empty())
        MediaMessage(wxString::Format(_("Could not import %d file(s).\nFile format may not be supported."),
                                      int(failed.size())) +
                         "\n\n" + wxJoin(failed, '\n', '\0'),
                     "Pellora", wxOK | wxCENTRE, this);
}

void CKXLibMediaPanel::DeleteMedia(const std::vector<CKXResourceItemInfo*>& media)
{
    DeleteResources(media, _("Delete Media"));
}

// Puts one new object per resource on the current slide, all in a single command, so one undo
// takes the whole insertion back.
void CKXLibMediaPanel::InsertMedia(const std::vector<CKXResourceItemInfo*>& media)
{
    CKXProject* project = GetProject();
    CKXSlide* slide = project && project->IsStorageOpen() ? project->GetCurrentSlide() : nullptr;
    if (!slide || media.empty())
        return;
    auto command = std::make_unique<KXCommand>(GetDocument(), true, _("Insert Media"), nullptr);
    wxPoint point(0, 0);
    for (CKXResourceItemInfo* resource : media) {
        CKXResourceItemInfo* item = resource;
        // The object below must use item as it stands after this call, which is why it is tested
        // again and resource is not used any more.
        if (!command->ImportResource(item, nullptr) || !item)
            continue;
        std::unique_ptr<CKXControl> object;
        wxSize size(48, 48);
        if (item->GetType() == kxRESOURCE_AUDIO) {
            object = std::make_unique<CKXControlAudio>(project);
        } else if (item->GetType() == kxRESOURCE_VIDEO) {
            object = std::make_unique<CKXControlVideo>(project);
            size = item->GetSize();
            // A video whose width or height is unknown would make an object too small to see or
            // grab, so it gets 32 by 32. Audio keeps the 48 by 48 set above.
            if (size.x < 1 || size.y < 1)
                size = wxSize(32, 32);
        } else {
            continue;
        }
        object->SetRect(wxRect(point, size));
        object->SetResource(item);
        command->AddInsertControlAction(object.release(), slide, nullptr);
        // Each object is shifted so that it does not hide the one before: (0,0), (10,10), (20,20).
        // A skipped resource does not use up a place.
        point += wxPoint(10, 10);
    }
    // If every resource was skipped, nothing is submitted, and no empty step lands in the undo
    // history.
    if (!command->GetActions().empty())
        GetDocument()->SubmitCommand(std::move(command));
}

// Only a failure the user has been told about gives false. A cancelled dialog, a refused overwrite
// and a cancelled conversion give true, as does a null item.
bool CKXLibMediaPanel::ExportMediaToFile(CKXResourceItemInfo* item, KXCommandDocument* document, wxWindow* parent)
{
    if (!item)
        return true;
    const KXMediaExportChoice choice = kxMediaExportChoice(item);
    const wxString defaultName = item->MakeDefaultName();
    const wxString path = MediaSavePathChooser()
                              ? MediaSavePathChooser()(parent, defaultName, choice.extension, choice.filter)
                              : wxFileSelector(_("Select file path"), wxString(), defaultName, choice.extension,
                                               choice.filter, wxFD_SAVE, parent);
    // The dialog is opened without wxFD_OVERWRITE_PROMPT, so the overwrite question comes from
    // here, once, and also covers a path from the chooser.
    if (path.empty() || !MediaReplaceExisting(path))
        return true;
    CKXResourcesTableMan* table = MediaTableOf(item, document);
    wxString error;
    // For a stored "wav" item, picking song.wav copies the data as it is, while song.mp3 sends it
    // through the converter.
    if (!choice.convert && wxFileName(path).GetExt() == choice.extension) {
        if (!table || !table->SaveItemToFile(item, path))
            error = _("The data could not be written.");
    } else {
        if (!table)
            return true;
        // Local to this branch, so the progress dialog is gone before the failure message opens.
        CKXProgressDialog progress(_("Export media to file"), _("Exporting..."), 100, parent);
        progress.CentreOnScreen();
        progress.Update(0);
        progress.Show();
        progress.SetFocus();
        // A single item has the whole bar, 0 to 100. False means the user cancelled and needs no
        // message.
        if (!kxExportConvertMedia(item, table, path, &progress, 0, 100, error))
            return true;
    }
    if (error.empty())
        return true;
    // Why it failed goes with the message: a user can act on a missing codec or a full disk.
    MediaMessage(_("Media export failed!") + "\n\n" + error, wxString(), wxOK | wxCENTRE, nullptr);
    return false;
}

// Exports the items one after the other; a cancel or a refusal to go on leaves the files already
// written in place.
void CKXLibMediaPanel::ExportToFolder(const std::vector<CKXResourceItemInfo*>& media)
{
    const wxString folder = wxDirSelector(_("Location to export to"), wxString(), wxDD_CHANGE_DIR, wxDefaultPosition, this);
    if (folder.empty() || !wxDirExists(folder))
        return;
    CKXProgressDialog progress(_("Export media to file"), _("Exporting..."), 100, nullptr);
    progress.CentreOnScreen();
    progress.Update(0);
    progress.Show();
    progress.SetFocus();
    const int n = int(media.size());
    for (int i = 0; i < n; ++i) {
        CKXResourceItemInfo* item = media[size_t(i)];
        // With four items, item 2 starts at 50 and may use 100 / 4 = 25 points of the bar for its
        // conversion.
        const int start = 100 * i / n;
        if (!progress.Update(start))
            return;
        const KXMediaExportChoice choice = kxMediaExportChoice(item);
        wxString extension = choice.extension;
        // There is no file dialog here in which to choose a format, so a composed video asks for
        // it. Composed audio and items without a format take the default extension of the choice.
        if (item->GetLogicalMediaData() && item->GetType() == kxRESOURCE_VIDEO) {
            const wxString formats[] = {"avi", "mp4", "wmv", "webm", "flv"};
            wxSingleChoiceDialog ask(&progress,
                                     wxString::Format(_("Please choose the format to save [%s]"), item->MakeDefaultName()),
                                     "Pellora", 5, formats);
            ask.SetSelection(0);
            // Cancelling this question skips the one item; the others are still exported.
            if (ask.ShowModal() != wxID_OK)
                continue;
            extension = ask.GetStringSelection();
        }
        const wxString path = kxImageExportPath(folder, item->MakeDefaultName(), extension);
        if (path.empty() || !MediaReplaceExisting(path))
            continue;
        CKXResourcesTableMan* table = MediaTableOf(item, GetDocument());
        wxString error;
        // No comparison of extensions is needed as in ExportMediaToFile: the extension differs
        // from the item's own only where convert is set.
        if (!choice.convert) {
            if (!table || !table->SaveItemToFile(item, path))
                error = _("The data could not be written.");
        } else {
            if (!table)
                continue;
            // A cancelled conversion ends the export of all remaining items, not just of this one.
            if (!kxExportConvertMedia(item, table, path, &progress, start, 100 / n, error))
                return;
        }
        // Asked for each failed item, so one bad resource does not stop the rest unless the user
        // says so.
        if (!error.empty() &&
            MediaMessage(wxString::Format(_("Failed to export resource item to file: %s.\nDo you want to continue?"), path),
                         "Pellora", wxYES_NO, this) != wxYES)
            return;
    }
}

// The item must not be null, since its type picks the title. The answer of ShowModal is not used;
// whatever is to be applied is the dialog's own affair.
void CKXLibMediaPanel::ShowProperties(CKXResourceItemInfo* item)
{
    CKXMediaResourcePropDlg dialog(this, wxID_ANY,
                                   item->GetType() == kxRESOURCE_AUDIO ? _("Audio Resource Properties")
                                                                       : _("Video Resource Properties"),
                                   wxDefaultPosition, wxSize(460, 420), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    dialog.SetDocument(GetDocument());
    dialog.SetResource(item);
    dialog.CentreOnScreen();
    dialog.ShowModal();
}
