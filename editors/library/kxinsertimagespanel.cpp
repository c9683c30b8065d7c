/*
 * Collects image files in a list, lets the user reorder, flip and rotate them, and turns each into
 * a slide centred on the project's area. The entries are the real data: row i of the list control
 * shows entry i, and every change of order or count is made in the entries first, after which the
 * list is rebuilt. Rebuilding drops the selection, so a row is then selected again, and that
 * selection event updates the current index and the preview. InsertImages gathers the whole result
 * into one command and submits it to the document. The dialog at the end wraps the panel and hands
 * it the document.
 */
#include "editors/library/kxinsertimagespanel.h"

#include <algorithm>

#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/settings.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include "commands/kxcommand.h"
#include "commands/kxprojectcmdaction.h"
#include "commands/kxslidecmdaction.h"
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "document/kxdocumentui.h"
#include "widgets/kximagepreview.h"
#include "editors/library/kxlibraryhooks.h"
#include "graphics/image/kximageheader.h"
#include "model/objects/kxcontrolimage.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "widgets/kxbusyinfo.h"
#include "widgets/kxprogressdialog.h"
#include "widgets/kxdialogfit.h"

namespace {

constexpr const char* kAsObjectsKey = "ui.insert_images_as_slides.insert_as_controls";

// Null when there is no configuration; both users test for that, one falling back to an unchecked
// box and the other skipping the save.
CKXConfigsTableMan* InsertSettings()
{
    KXConfig* config = KXConfig::Get();
    return config ? config->GetConfigTable() : nullptr;
}

wxBitmapButton* InsertButton(wxWindow* parent, const char* icon, const wxString& tip)
{
    // At the size the toolkit draws it: a fixed 24 pixels squeezed the picture.
    auto* button = new wxBitmapButton(parent, wxID_ANY, kxLibraryIcon(icon));
    button->SetToolTip(tip);
    return button;
}

// One chooser shared by all panels, created on first use. While it is empty, OnAddFiles shows the
// toolkit's file dialog instead.
CKXInsertImagesPanel::FileChooser& InsertFileChooser()
{
    static CKXInsertImagesPanel::FileChooser chooser;
    return chooser;
}

} // namespace

void CKXInsertImagesPanel::SetFileChooser(FileChooser chooser)
{
    InsertFileChooser() = std::move(chooser);
}

CKXInsertImagesPanel::CKXInsertImagesPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                           long style)
    : wxPanel(parent, id, pos, size, style)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    m_list = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT);
    m_list->AppendColumn(_("File name"));
    m_list->AppendColumn(_("Size"));
    // Its columns are stretched to fill it, and the list then asks to be as wide as they are:
    // its size as made is all it needs, or the dialog's minimum would follow every resize.
    m_list->SetMinSize(m_list->GetBestSize());
    left->Add(m_list, 1, wxEXPAND | wxALL, 5);
    m_asObjects = new wxCheckBox(this, wxID_ANY, _("Use images as objects"));
    m_asObjects->SetToolTip(_("Use images as objects instead of background images."));
    CKXConfigsTableMan* settings = InsertSettings();
    m_asObjects->SetValue(settings && settings->GetBool(kAsObjectsKey, false));
    left->Add(m_asObjects, 0, wxALL, 5);
    row->Add(left, 1, wxEXPAND);

    auto* middle = new wxBoxSizer(wxVERTICAL);
    auto* up = InsertButton(this, "up", _("Move selected image up"));
    auto* add = InsertButton(this, "edit_add", _("Add images from file"));
    auto* remove = InsertButton(this, "edit_remove", _("Remove selected images"));
    auto* down = InsertButton(this, "down", _("Move selected image down"));
    middle->AddStretchSpacer();
    for (wxWindow* button : {up, add, remove, down})
        middle->Add(button, 0, wxALL, 2);
    middle->AddStretchSpacer();
    row->Add(middle, 0, wxEXPAND);

    auto* right = new wxBoxSizer(wxVERTICAL);
    m_preview = new CKXImagePreview(wxImage(), this, wxID_ANY, wxDefaultPosition, wxSize(160, 120),
                                    wxBORDER_SIMPLE);
    right->Add(m_preview, 1, wxEXPAND | wxALL, 5);
    auto* tools = new wxBoxSizer(wxHORIZONTAL);
    const wxUniChar degree(176);
    wxBitmapButton* transforms[] = {
        InsertButton(this, "flip_horizontal", _("Flip Horizontal")),
        InsertButton(this, "flip_vertical", _("Flip Vertical")),
        InsertButton(this, "rotate_right", wxString::Format(_("Rotate Right 90%c"), degree)),
        InsertButton(this, "rotate_left", wxString::Format(_("Rotate Left 90%c"), degree)),
    };
    // The array index goes to TransformCurrent as the operation, so the order of these buttons
    // must agree with the constants its switch tests.
    for (int i = 0; i < 4; ++i) {
        tools->Add(transforms[i], 0, wxALL, 2);
        transforms[i]->Bind(wxEVT_BUTTON, [this, i](wxCommandEvent&) { TransformCurrent(i); });
        // The cast folds two tests into one: a current index of -1 becomes the largest unsigned
        // value and fails the comparison, just as an index past the end does.
        transforms[i]->Bind(wxEVT_UPDATE_UI,
                            [this](wxUpdateUIEvent& e) { e.Enable(unsigned(m_current) < m_entries.size()); });
    }
    right->Add(tools, 0, wxALIGN_CENTER_HORIZONTAL);
    row->Add(right, 1, wxEXPAND);
    SetSizer(row);

    up->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { MoveSelected(-1); });
    // FirstSelected gives -1 without a selection and 0 for the top row, so a test for more than 0
    // rules out both.
    up->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(FirstSelected() > 0 && m_current > 0); });
    down->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { MoveSelected(1); });
    down->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) {
        e.Enable(FirstSelected() >= 0 && m_current < int(m_entries.size()) - 1);
    });
    add->Bind(wxEVT_BUTTON, &CKXInsertImagesPanel::OnAddFiles, this);
    remove->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RemoveSelected(); });
    remove->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(FirstSelected() >= 0); });
    m_list->Bind(wxEVT_LIST_ITEM_SELECTED, &CKXInsertImagesPanel::OnItemSelected, this);
    m_list->Bind(wxEVT_SIZE, &CKXInsertImagesPanel::OnListSize, this);
}

CKXInsertImagesPanel::~CKXInsertImagesPanel() = default;

wxArrayString CKXInsertImagesPanel::GetPaths() const
{
    wxArrayString paths;
    for (const Entry& entry : m_entries)
        paths.push_back(entry.path);
    return paths;
}

int CKXInsertImagesPanel::FirstSelected() const
{
    // The search starts after the given row, so -1 makes it begin at row 0. The result is -1 when
    // nothing is selected.
    return int(m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
}

// Besides marking the row, this raises the list's selection event, and OnItemSelected then sets
// the current index and the preview. Other rows that are already selected stay so.
void CKXInsertImagesPanel::SelectRow(int row)
{
    m_list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                         wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
}

// Rebuilds the rows from the entries, in the same order. Deleting the rows loses the selection
// while the current index keeps its old value, so callers select a row afterwards. The freeze
// avoids repainting for each inserted row.
void CKXInsertImagesPanel::RefreshList()
{
    m_list->Freeze();
    m_list->DeleteAllItems();
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const long row = m_list->InsertItem(long(i), m_entries[i].name);
        const wxImage& image = m_entries[i].image;
        m_list->SetItem(row, 1, wxString::Format("%dx%d", image.GetWidth(), image.GetHeight()));
    }
    FitColumns();
    m_list->Thaw();
}

void CKXInsertImagesPanel::AddFiles(const wxArrayString& paths)
{
    for (const wxString& path : paths) {
        wxImage image;
        // A file that cannot be read is logged and passed over; the others are still added.
        if (!kxLoadCheckedImage(path, image)) {
            wxLogWarning("%s", wxString::Format(_("Could not read image %s"), path));
            continue;
        }
        // The name drops folder and extension, so "pics/beach.jpg" is listed as "beach". It later
        // names both the resource and the slide.
        m_entries.push_back({path, wxFileName(path).GetName(), image});
    }
    RefreshList();
    if (FirstSelected() < 0 && !m_entries.empty())
        SelectRow(0);
}

void CKXInsertImagesPanel::OnAddFiles(wxCommandEvent&)
{
    wxArrayString paths;
    if (InsertFileChooser()) {
        paths = InsertFileChooser()(this);
    } else {
        wxFileDialog dialog(this, _("Select images to insert"), wxString(), wxString(),
                            wxImage::GetImageExtWildcard(), wxFD_OPEN | wxFD_MULTIPLE);
        if (dialog.ShowModal() == wxID_OK)
            dialog.GetPaths(paths);
    }
    if (!paths.empty()) {
        // Lets the windows behind the closed file dialog repaint before the reading blocks the GUI
        // thread; wxSafeYield keeps user input disabled meanwhile.
        wxSafeYield();
        KXBusyInfo busy(_("Reading image files..."), this);
        wxBusyCursor cursor;
        AddFiles(paths);
    }
    // Chosen or not, the list comes back with a current image whenever it has one.
    if (FirstSelected() < 0 && !m_entries.empty())
        SelectRow(0);
}

void CKXInsertImagesPanel::RemoveSelected()
{
    // Goes from the last row to the first, so that an erase never shifts an entry still to be
    // visited: with rows 1 and 3 selected, 3 goes first and 1 is still the right index. The list
    // control is left alone until the loop ends, because its rows supply the selection states.
    for (long row = m_list->GetItemCount() - 1; row >= 0; --row)
        if (m_list->GetItemState(row, wxLIST_STATE_SELECTED))
            m_entries.erase(m_entries.begin() + row);
    RefreshList();
    // The old index may now be past the end or belong to another image. It stays -1 for an empty
    // list; otherwise selecting row 0 sets it again.
    m_current = -1;
    if (m_entries.empty())
        m_preview->SetImage(wxImage());
    else
        SelectRow(0);
}

void CKXInsertImagesPanel::MoveSelected(int step)
{
    const int row = FirstSelected();
    const int target = row + step;
    // The row needs its own test: with nothing selected it is -1, and a step of 1 would give the
    // valid-looking target 0.
    if (row < 0 || target < 0 || target >= int(m_entries.size()))
        return;
    std::swap(m_entries[size_t(row)], m_entries[size_t(target)]);
    RefreshList();
    // Selects the image at its new place, so pressing the same button again moves the same image
    // on.
    SelectRow(target);
}

void CKXInsertImagesPanel::TransformCurrent(int how)
{
    if (unsigned(m_current) >= m_entries.size())
        return;
    Entry& entry = m_entries[size_t(m_current)];
    // A wxImage copy shares its pixel data by reference count, so this is cheap and keeps the
    // source alive while the entry receives the result.
    const wxImage image = entry.image;
    if (!image.IsOk()) {
        kxGetDocumentUI().Message(_("Could not operate this action, image data is invalid"), wxString(),
                                  wxOK | wxCENTRE, nullptr);
        return;
    }
    // Only the image in memory changes, not the file on disk. Operations add up, since each starts
    // from the entry's present image, and InsertImages uses the final one.
    switch (how) {
    case kFlipHorizontal:
        entry.image = image.Mirror(true);
        break;
    case kFlipVertical:
        entry.image = image.Mirror(false);
        break;
    case kRotateRight:
        entry.image = image.Rotate90(true);
        break;
    default:
        entry.image = image.Rotate90(false);
        break;
    }
    // A quarter turn swaps the sides, so 1920x1080 has to be shown as 1080x1920.
    m_list->SetItem(m_current, 1, wxString::Format("%dx%d", entry.image.GetWidth(), entry.image.GetHeight()));
    m_preview->SetImage(entry.image);
}

void CKXInsertImagesPanel::OnItemSelected(wxListEvent& event)
{
    m_current = int(event.GetIndex());
    if (unsigned(m_current) < m_entries.size())
        m_preview->SetImage(m_entries[size_t(m_current)].image);
}

void CKXInsertImagesPanel::OnListSize(wxSizeEvent& event)
{
    FitColumns();
    // Without Skip the list's own size handling would not run.
    event.Skip();
}

void CKXInsertImagesPanel::FitColumns()
{
    const wxSize client = m_list->GetClientSize();
    // Leaves the columns alone while the list is too small for a useful split.
    if (client.x > 50 && client.y > 50) {
        // The sizes as wide as their longest text (the heading's included), the names the rest:
        // a share of the width cut "1920 x 1080" to its first digits.
        const int padding = 2 * m_list->GetCharWidth() + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, m_list);
        int sizes = m_list->GetTextExtent(_("Size")).x;
        for (long i = 0; i < m_list->GetItemCount(); ++i)
            sizes = std::max(sizes, m_list->GetTextExtent(m_list->GetItemText(i, 1)).x);
        // The size column gets at least 34 percent of the width. In a client 400 wide, a text
        // needing 90 gets 136 and the names 264.
        sizes = std::max(sizes + padding, int(client.x * 1.7 / 5));
        // The names keep at least a third, even against a long size text: if that wants 300 of
        // 400, the names get 133 and the sizes the remaining 267. The two widths always add up to
        // the client width.
        const int names = std::max(client.x - sizes, client.x / 3);
        m_list->SetColumnWidth(0, names);
        m_list->SetColumnWidth(1, client.x - names);
    }
}

// Returns false only when an image could not be made into a resource. Having nothing to insert and
// a cancel from the progress dialog both return true.
bool CKXInsertImagesPanel::InsertImages(KXCommandDocument* document)
{
    CKXProject* project = document ? document->GetProject() : nullptr;
    if (!project || !project->GetResourcesTable() || m_entries.empty())
        return true;
    const bool asObjects = m_asObjects->GetValue();
    if (CKXConfigsTableMan* settings = InsertSettings())
        settings->SetBool(kAsObjectsKey, asObjects);
    const int W = project->GetWidth(), H = project->GetHeight();
    auto command = std::make_unique<KXCommand>(document, true, _("Insert Image"), nullptr);
    int index = 0;
    CKXSlide* reference = project->GetCurrentSlide();
    // New slides go right after the current one: with index 2 current, the first gets 3. Without a
    // current slide they are appended, and the last slide, if there is one, becomes the reference
    // to deselect.
    if (reference) {
        index = project->GetSlideIndex(reference) + 1;
    } else {
        index = project->GetSlideCount();
        reference = index > 0 ? project->GetSlide(index - 1) : nullptr;
    }
    if (reference) {
        auto deselect = std::make_unique<CKXSlideCmdAction>(kxSLIDE_CMD_SELECT, false);
        deselect->AddSlideParam(reference, false);
        deselect->AddBoolParam(false);
        command->AddAction(std::move(deselect));
    }
    command->AddAction(std::make_unique<CKXProjectCmdAction>(kxPROJECT_CMD_RESET_SLIDE_SELECTION, false));
    auto resources = std::make_unique<CKXProjectCmdAction>(kxPROJECT_CMD_ADD_RESOURCES, true);
    // The command owns the action from the next line on. Moving the unique_ptr does not move the
    // object, so this pointer stays usable for adding resources in the loop, until the command is
    // submitted.
    CKXProjectCmdAction* added = resources.get();
    // Placed ahead of the slide insertions, because those slides refer to the resources it
    // carries.
    command->AddAction(std::move(resources));

    CKXProgressDialog progress(_("Insert images as slides"), _("Inserting images"), 100, this);
    progress.CentreOnScreen();
    progress.Update(0, wxString());
    progress.Show();
    progress.SetFocus();
    KXSlideDefaults defaults;
    kxGetSlideDefaults(defaults);
    bool ok = true;
    const int n = int(m_entries.size());
    for (int i = 0; i < n; ++i) {
        // With four images the bar shows 0, 25, 50 and 75. A false result ends the loop but leaves
        // the return value true, and the slides made so far are still submitted.
        if (!progress.Update(i * 100 / n, wxString::Format(_("Inserting image %d/%d..."), i + 1, n))) {
            progress.Hide();
            break;
        }
        const Entry& entry = m_entries[size_t(i)];
        const wxImage& image = entry.image;
        auto item = std::make_unique<CKXResourceItemInfo>(kxRESOURCE_IMAGE, 17);
        item->SetName(entry.name);
        // The picture is stored as PNG whatever type the file had, so the format name must match
        // the type passed to AddImageItem.
        item->SetFormat("png");
        if (!image.IsOk() || !project->GetResourcesTable()->AddImageItem(item.get(), image, wxBITMAP_TYPE_PNG, 5)) {
            kxGetDocumentUI().Message(_("Could not insert image to project!"), wxString(), wxOK | wxCENTRE, nullptr);
            ok = false;
            break;
        }
        // Released only after the table accepted the image; on the failure path above, the
        // unique_ptr still deletes the item.
        CKXResourceItemInfo* resource = item.release();
        added->AddResourceItemParam(resource, false);
        auto slide = std::make_unique<CKXSlide>();
        slide->ApplyDefaults(defaults);
        slide->SetName(entry.name);
        // Centres the image without scaling it. In a 1280x720 project a 640x480 image starts at
        // 320,120, while a 1920x1080 one starts at -320,-180 and overhangs on all sides.
        const wxRect rect((W - image.GetWidth()) / 2, (H - image.GetHeight()) / 2, image.GetWidth(),
                          image.GetHeight());
        if (asObjects) {
            auto object = std::make_unique<CKXControlImage>(project);
            object->SetRect(rect);
            object->SetImage(resource);
            // A result of 0 or more means the slide took the object, so it is released; after a
            // negative one the unique_ptr deletes it.
            if (slide->AddTopLevelControl(object.get(), -1) >= 0)
                object.release();
            slide->SetBgImageAndRect(nullptr, wxRect(0, 0, W, H));
        } else {
            slide->SetBgImageAndRect(resource, rect);
        }
        // Kept because the insert action receives the released pointer, and the select action
        // below must name the same slide.
        CKXSlide* raw = slide.get();
        auto insert = std::make_unique<CKXProjectCmdAction>(kxPROJECT_CMD_INSERT_SLIDE, false);
        // The position rises with each slide, so they end up in list order: 3, 4, 5 for three
        // images after slide index 2.
        insert->AddLongParam(index++);
        insert->AddSlideParam(slide.release(), true);
        command->AddAction(std::move(insert));
        // Comes after the insertion of the same slide, and as each new slide gets one, the
        // inserted slides are selected together.
        auto select = std::make_unique<CKXSlideCmdAction>(kxSLIDE_CMD_SELECT, false);
        select->AddSlideParam(raw, false);
        select->AddBoolParam(true);
        command->AddAction(std::move(select));
    }
    progress.Update(100, wxString());
    // Also after a cancel or a failure: what was made up to then is in the project already.
    document->SubmitCommand(std::move(command));
    return ok;
}

CKXInsImageSlideDialog::CKXInsImageSlideDialog(KXCommandDocument* document, wxWindow* parent, wxWindowID id,
                                               const wxString& title, const wxPoint& pos, const wxSize& size,
                                               long style)
    : wxDialog(parent, id, title, pos, size, style), m_document(document)
{
    // The document may be null: the label then reads 0 x 0, and InsertImages returns true without
    // doing anything.
    CKXProject* project = document ? document->GetProject() : nullptr;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* label = new wxStaticText(this, wxID_ANY,
                                   wxString::Format(_("Project size: %d x %d"), project ? project->GetWidth() : 0,
                                                    project ? project->GetHeight() : 0));
    wxFont bold = wxNORMAL_FONT->Bold();
    label->SetFont(bold);
    sizer->Add(label, 0, wxALL, 10);
    m_panel = new CKXInsertImagesPanel(this);
    sizer->Add(m_panel, 1, wxEXPAND);
    sizer->Add(new wxStaticLine(this), 0, wxEXPAND | wxALL, 5);
    auto* buttons = new wxStdDialogButtonSizer;
    auto* ok = new wxButton(this, wxID_OK);
    ok->SetDefault();
    buttons->AddButton(ok);
    buttons->AddButton(new wxButton(this, wxID_CANCEL));
    // Arranges the buttons in the platform's order, so it has to follow the AddButton calls.
    buttons->Realize();
    sizer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 5);
    SetSizer(sizer);
    kxFitDialog(this);
    // The keyboard starts in the image list: left to the toolkit no control of the dialog had
    // it, and Escape reached nothing.
    m_panel->SetFocus();
}

bool CKXInsImageSlideDialog::InsertImages()
{
    return m_panel->InsertImages(m_document);
}
