/*
 * Lets the user choose where and how a project is exported as a plain or Flash video, and keeps
 * the choices as one JSON record per kind of export. The constructor shapes the controls through
 * Init, and the init-dialog event then fills them from LoadParams through InitFromParams.
 * ApplyFormat rebuilds the audio lists to suit the chosen container, so it has to run before
 * stored audio values are selected. The update handlers enable fields from the current state of
 * other controls. OnOK checks the path, asks its questions, and only then gathers the record with
 * GetOptions, stores it with SaveParams and closes the dialog.
 */
#include "export/video/kxexportvideodialog.h"

#include <algorithm>

#include <wx/arrstr.h>
#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filename.h>
#include <wx/filepicker.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/wupdlock.h>

#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "core/kxfileutils.h"
#include "core/kxtextutils.h"
#include "core/kxvaluetext.h"
#include "document/kxdocumentui.h"
#include "export/video/kxvideogenerator.h"
#include "model/project/kxproject.h"
#include "widgets/kxdialogfit.h"

namespace {

// The order matters: the index is what the record stores as video_format, and the lower-cased text
// is the file extension. Index 1 is MP4 and gives "mp4", so moving an entry would change the
// meaning of records already stored.
const wxString kFormats[] = {"AVI", "MP4", "WMV", "WebM"};

// Plain and Flash exports keep separate records, and the same key serves both the project's table
// and the global configuration.
wxString ParamsKey(int flash)
{
    return flash ? "export.flv.params" : "export.avi.params";
}

// Matches the whole text with its case. An empty or unlisted text leaves the selection alone, and
// callers rely on this: they select a default first and then try the wanted value over it.
void SelectText(wxChoice* choice, const wxString& text)
{
    const int index = text.empty() ? wxNOT_FOUND : choice->FindString(text, true);
    if (index != wxNOT_FOUND)
        choice->SetSelection(index);
}

} // namespace

// Any nonzero flash becomes 1. The project may be null: the slide list is then empty and settings
// come from the global configuration. Stored values are not loaded yet; that waits for
// OnInitDialog.
CKXExportVideoDialog::CKXExportVideoDialog(CKXProject* project, int flash, wxWindow* parent, wxWindowID id,
                                           const wxString& title, const wxPoint& pos, const wxSize& size, long style)
    : CKXExportVideoDialogUI(parent, id, title, pos, size, style), m_project(project), m_flash(flash ? 1 : 0)
{
    Init();
}

// Hides the controls the other kind of export uses and fills the lists that do not depend on the
// format. The audio lists are left to ApplyFormat.
void CKXExportVideoDialog::Init()
{
    if (m_flash) {
        SetTitle(_("Export To Flash Video"));
        m_formatLabel->Hide();
        m_format->Hide();
        m_videoFile->Hide();
    } else {
        SetTitle(_("Export To Video"));
        m_embed->Hide();
        m_flashFile->Hide();
        // The page's thumbnail means nothing without a page.
        m_advancedPage->GetSizer()->Hide(m_thumbnailGroup, true);
    }
    // Eleven entries, 50% to 150%. InitFromParams finds a stored ratio by this text and
    // GetVideoRatio parses it back, so a ratio between the steps, such as 75, matches nothing and
    // leaves the selection as it was.
    for (int percent = 50; percent <= 150; percent += 10)
        m_videoSize->Append(wxString::Format(_("%d%%"), percent));
    // The entries show slide numbers from 1, while the record keeps the zero-based selection: the
    // entry "3" is stored as 2.
    const int slides = m_project ? m_project->GetSlideCount() : 0;
    for (int i = 1; i <= slides; ++i)
        m_slideIndex->Append(wxString::Format(_("%d"), i));
    for (const wxString& format : kFormats)
        m_format->Append(format);
    m_ok->SetLabel(_("&OK"));
    m_cancel->SetLabel(_("&Cancel"));

    // The pages' sizes were worked out with every control shown; the ones hidden above no
    // longer count, and the ones left must keep their full height.
    m_generalPage->InvalidateBestSize();
    m_advancedPage->InvalidateBestSize();
    const wxSize general = m_generalPage->GetBestSize();
    const wxSize advanced = m_advancedPage->GetBestSize();
    const wxSize page(std::max(general.x, advanced.x), std::max(general.y, advanced.y));
    // The notebook needs room for its tabs as well as the taller page. Its width is kept to at
    // least 5/4 of that height: with h = 400, a page 450 wide still gets 500.
    const int h = m_notebook->GetHeightForPageHeight(page.y);
    m_notebook->SetMinSize(wxSize(std::max(page.x, h * 5 / 4), std::max(page.y, h)));
    m_notebook->SetSelection(0);
    kxFitDialog(this);
}

// Sets defaults first and lays the stored record over them, so a missing or unusable member leaves
// a usable value. The stored output_file is not read: the path is worked out from the project each
// time, as are the two SCORM titles.
void CKXExportVideoDialog::InitFromParams()
{
    wxWindowUpdateLocker freeze(this);
    const wxString projectPath = m_project ? m_project->GetFilePath() : wxString();
    const wxString base = kxGetFileBaseName(projectPath);
    // With the project in /work and the base name Demo, this gives /work/Demo/Video/Demo.avi, or
    // /work/Demo/FlashVideo/Demo.flv for Flash.
    wxFileName output(wxFileName(projectPath).GetPath(), base);
    output.AppendDir(base);
    output.AppendDir(m_flash ? "FlashVideo" : "Video");
    output.SetExt(m_flash ? "flv" : "avi");
    ActivePicker()->SetPath(output.GetFullPath());
    if (!m_flash)
        m_format->SetSelection(0);

    wxJSONValue record;
    LoadParams(record, m_flash, m_project, true);

    m_cursorPath->SetValue(kxJsonGetBool(record, "show_cursor_path", true));
    m_zoom->SetValue(kxJsonGetBool(record, "show_zoom_area", true));
    m_showCaptions->SetValue(kxJsonGetBool(record, "show_closed_caption", true));
    m_subtitle->SetValue(kxJsonGetBool(record, "closed_caption_as_subtitle", true));
    SelectText(m_videoSize, wxString::Format("%d%%", kxJsonGetInt(record, "video_ratio", 100)));
    m_quality->SetValue(kxJsonGetInt(record, "video_quality", 30));
    m_frameRate->SetValue(kxJsonGetInt(record, "video_framerate", 24));
    m_keyFrame->SetValue(kxJsonGetInt(record, "video_pics_group", 72));
    // The index comes from stored data, so it is checked against the list before use; otherwise
    // the first format stays selected.
    if (record.ItemAt("video_format").IsInt()) {
        const int format = record.ItemAt("video_format").AsInt();
        if (format >= 0 && format < static_cast<int>(m_format->GetCount()))
            m_format->SetSelection(format);
    }
    // Must come after the format is selected and before the audio values are, because it empties
    // and refills those three lists. A stored value the format does not offer then leaves the
    // choice made in ApplyFormat.
    ApplyFormat();
    SelectText(m_bitRate, kxFormatBitrate(kxJsonGetInt(record, "audio_bitrate", 64000)));
    SelectText(m_sampleRate, kxFormatSampleRate(kxJsonGetInt(record, "audio_samplerate", 44100)));
    SelectText(m_channels, kxFormatChannels(kxJsonGetInt(record, "audio_channels", 2)));

    // Entry 0 means no SCORM package; the other methods treat any selection above 0 as a SCORM
    // version. ChangeValue fills the text fields without sending text events.
    m_scorm->SetSelection(0);
    m_packageVersion->ChangeValue("1.0");
    m_packageId->ChangeValue("SCORM_PACKAGE");
    const wxString name = m_project && !m_project->GetName().empty() ? m_project->GetName() : base;
    m_organizationTitle->ChangeValue(name);
    m_itemTitle->ChangeValue(name);
    if (record.HasMember("scorm_options")) {
        const wxJSONValue& scorm = record.ItemAt("scorm_options");
        const int version = kxJsonGetInt(scorm, "scorm_version", 0);
        if (version >= 0 && version < static_cast<int>(m_scorm->GetCount()))
            m_scorm->SetSelection(version);
        if (scorm.ItemAt("package_version").IsString())
            m_packageVersion->ChangeValue(scorm.ItemAt("package_version").AsString());
        if (scorm.ItemAt("package_id").IsString())
            m_packageId->ChangeValue(scorm.ItemAt("package_id").AsString());
    }

    if (m_flash) {
        m_embed->SetValue(true);
        const wxJSONValue& embed = record.ItemAt("embed_in_html");
        if (embed.IsObject()) {
            m_embed->SetValue(kxJsonGetBool(embed, "embed", m_embed->GetValue()));
            if (embed.ItemAt("from_file").IsBool())
                m_thumbFile->SetValue(embed.ItemAt("from_file").AsBool());
            if (embed.ItemAt("from_project").IsBool())
                m_thumbSlide->SetValue(embed.ItemAt("from_project").AsBool());
            // A missing index reads as -1, which fails the range check and leaves the slide list
            // as it is. The same check drops an index past the end when the project now has fewer
            // slides.
            const int slide = kxJsonGetInt(embed, "slide_index", -1);
            if (slide >= 0 && slide < static_cast<int>(m_slideIndex->GetCount()))
                m_slideIndex->SetSelection(slide);
            if (embed.ItemAt("image_file").IsString())
                m_imageFile->SetPath(embed.ItemAt("image_file").AsString());
        }
    }
}

// Gives the output file the format's extension and refills the audio lists with what that format
// allows, keeping the user's audio choices where they are still offered.
void CKXExportVideoDialog::ApplyFormat()
{
    wxWindowUpdateLocker freeze(this);
    // Read before the lists are cleared, since clearing loses the selection. On the first call
    // they may be empty, which SelectText ignores.
    const wxString sampleRate = m_sampleRate->GetStringSelection();
    const wxString bitRate = m_bitRate->GetStringSelection();
    const wxString channels = m_channels->GetStringSelection();
    m_sampleRate->Clear();
    m_bitRate->Clear();
    m_channels->Clear();

    wxString extension;
    // For Flash the extension stays empty, so neither of the format limits below applies and every
    // rate and channel count is listed.
    if (!m_flash) {
        extension = m_format->GetStringSelection().Lower();
        wxFileName path(m_videoFile->GetPath());
        if (!path.GetName().empty() && !extension.empty()) {
            path.SetExt(extension);
            m_videoFile->SetPath(path.GetFullPath());
        }
    }
    // MP4 is offered with 44100 Hz only, and WebM with two channels only.
    const bool mp4 = extension == "mp4";
    const bool webm = extension == "webm";
    for (int rate : kxGetSampleRates())
        if (!mp4 || rate == 44100)
            m_sampleRate->Append(kxFormatSampleRate(rate));
    for (int rate : kxGetBitrates())
        m_bitRate->Append(kxFormatBitrate(rate));
    for (int count : kxGetChannelCounts())
        if (!webm || count == 2)
            m_channels->Append(kxFormatChannels(count));

    // Defaults go first and the earlier choices second. If 48000 Hz was chosen and the format
    // becomes MP4, the second selection finds no entry and 44100 Hz stays.
    SelectText(m_sampleRate, kxFormatSampleRate(44100));
    SelectText(m_bitRate, kxFormatBitrate(96000));
    SelectText(m_channels, kxFormatChannels(2));
    SelectText(m_sampleRate, sampleRate);
    SelectText(m_bitRate, bitRate);
    SelectText(m_channels, channels);
}

// "120%" becomes 120. With nothing selected the text is empty, the conversion fails and the result
// is 100.
int CKXExportVideoDialog::GetVideoRatio() const
{
    wxString text = m_videoSize->GetStringSelection();
    text.Replace("%", wxString());
    long value = 0;
    return text.ToLong(&value, 10) ? static_cast<int>(value) : 100;
}

wxString CKXExportVideoDialog::GetOutputPath() const
{
    return ActivePicker()->GetPath();
}

// Writes the members InitFromParams reads, under the same names and with the same units, so a
// change to one needs the other. Hidden controls are written too, which gives both kinds of export
// a record of the same shape.
void CKXExportVideoDialog::GetOptions(wxJSONValue& record) const
{
    record["output_file"] = GetOutputPath();
    record["show_cursor_path"] = m_cursorPath->GetValue();
    record["show_zoom_area"] = m_zoom->GetValue();
    record["show_closed_caption"] = m_showCaptions->GetValue();
    record["closed_caption_as_subtitle"] = m_subtitle->GetValue();
    record["video_ratio"] = GetVideoRatio();
    record["video_framerate"] = m_frameRate->GetValue();
    record["video_quality"] = m_quality->GetValue();
    record["video_pics_group"] = m_keyFrame->GetValue();
    // An empty or unreadable selection that parses to zero or less is replaced by the default
    // InitFromParams uses for a missing member.
    const auto positive = [](int value, int fallback) { return value > 0 ? value : fallback; };
    record["audio_bitrate"] = positive(kxParseBitrate(m_bitRate->GetStringSelection()), 64000);
    record["audio_samplerate"] = positive(kxParseSampleRate(m_sampleRate->GetStringSelection()), 44100);
    record["audio_channels"] = positive(kxParseChannels(m_channels->GetStringSelection()), 2);
    record["video_format"] = m_format->GetSelection();
    // Derived from the version list, so the flag and scorm_version cannot disagree: selection 0
    // gives false, 1 gives true.
    record["generate_scorm"] = m_scorm->GetSelection() > 0;
    wxJSONValue& scorm = record["scorm_options"];
    scorm["scorm_version"] = m_scorm->GetSelection();
    scorm["package_version"] = m_packageVersion->GetValue();
    scorm["package_id"] = m_packageId->GetValue();
    scorm["organization_title"] = m_organizationTitle->GetValue();
    scorm["item_title"] = m_itemTitle->GetValue();
    wxJSONValue& embed = record["embed_in_html"];
    embed["embed"] = m_embed->GetValue();
    embed["from_file"] = m_thumbFile->GetValue();
    embed["from_project"] = m_thumbSlide->GetValue();
    embed["slide_index"] = m_slideIndex->GetSelection();
    embed["image_file"] = m_imageFile->GetPath();
}

// Whatever the caller's record held is discarded. The project's own record wins; the global one is
// used only if fallBack is set and the project has no object under the key.
void CKXExportVideoDialog::LoadParams(wxJSONValue& record, int flash, CKXProject* project, bool fallBack)
{
    const wxString key = ParamsKey(flash);
    record = wxJSONValue();
    if (project && project->GetConfigsTable())
        record = project->GetConfigsTable()->GetJSONValue(key);
    if (fallBack && !record.IsObject())
        record = KXSingleton<KXConfig>::Get()->GetJSONValue(key);
    // A stored text that is no record counts as nothing stored: every member's default.
    if (!record.IsObject())
        record = wxJSONValue();
}

// The global copy serves as the starting point for projects without a record of their own.
void CKXExportVideoDialog::SaveParams(const wxJSONValue& record, int flash, CKXProject* project, bool global)
{
    const wxString key = ParamsKey(flash);
    if (global)
        KXSingleton<KXConfig>::Get()->GetConfigTable()->SetJSON(key, record);
    if (project && project->GetConfigsTable()) {
        // Compared first so that exporting again with the same settings does not mark the project
        // as modified.
        const wxJSONValue stored = project->GetConfigsTable()->GetJSONValue(key);
        if (!(stored == record)) {
            project->GetConfigsTable()->SetJSON(key, record);
            project->SetModified(true);
        }
    }
}

void CKXExportVideoDialog::OnInitDialog(wxInitDialogEvent& event)
{
    // Skipping the event afterwards lets the default dialog initialisation run as well.
    InitFromParams();
    event.Skip();
}

// Without captions there can be no subtitle file, so the tick is removed as well as disabled, and
// it does not return by itself when captions are switched on again. Testing the value first avoids
// setting it on every update event.
void CKXExportVideoDialog::OnUpdateSubtitleOption(wxUpdateUIEvent& event)
{
    const bool captions = m_showCaptions->GetValue();
    event.Enable(captions);
    if (!captions && m_subtitle->GetValue())
        m_subtitle->SetValue(false);
}

void CKXExportVideoDialog::OnFormatChanged(wxCommandEvent&)
{
    ApplyFormat();
}

// An extension that names a format selects it whatever its case: clip.Mp4 selects MP4. A missing
// or unknown extension leaves the format as it is.
void CKXExportVideoDialog::OnOutputFileChanged(wxFileDirPickerEvent& event)
{
    event.Skip();
    if (m_flash)
        return;
    const wxString extension = wxFileName(event.GetPath()).GetExt();
    for (unsigned i = 0; i < m_format->GetCount(); ++i)
        if (!extension.empty() && m_format->GetString(i).IsSameAs(extension, false))
            m_format->SetSelection(static_cast<int>(i));
}

void CKXExportVideoDialog::OnUpdateScormFields(wxUpdateUIEvent& event)
{
    event.Enable(m_scorm->GetSelection() > 0);
}

void CKXExportVideoDialog::OnUpdateThumbnailPanel(wxUpdateUIEvent& event)
{
    event.Enable(m_flash && m_embed->GetValue());
}

// The slide list is usable only while its own radio button is chosen; the image file picker below
// follows the other button in the same way.
void CKXExportVideoDialog::OnUpdateSlideImage(wxUpdateUIEvent& event)
{
    event.Enable(m_flash && m_embed->GetValue() && m_thumbSlide->GetValue());
}

void CKXExportVideoDialog::OnUpdateImageFile(wxUpdateUIEvent& event)
{
    event.Enable(m_flash && m_embed->GetValue() && m_thumbFile->GetValue());
}

// Returns the button pressed. Callers go on only for wxYES, so closing the question in some other
// way counts as a refusal.
int CKXExportVideoDialog::Ask(const wxString& text, long style) const
{
    return kxGetDocumentUI().Message(text, GetTitle(), style, nullptr);
}

// Each early return leaves the dialog open with no settings saved, so the user can correct the
// choice and press OK again.
void CKXExportVideoDialog::OnOK(wxCommandEvent&)
{
    wxString path = GetOutputPath();
    const wxFileName name(path);
    // A name the file system cannot take, or none at all ("/", ".avi"), is refused before
    // anything is written.
    // (".avi" alone is a name that is only an extension.)
    const bool onlyExtension = name.GetName().empty() || (name.GetExt().empty() && name.GetName().StartsWith("."));
    if (path.empty() || path.Find(wxUniChar(0)) != wxNOT_FOUND || !name.IsOk() || onlyExtension ||
        path.EndsWith("/")) {
        Ask(_("Please specify output file!"), wxOK | wxCENTRE);
        return;
    }
    if (m_flash && !path.EndsWith(".flv"))
        path += ".flv";
    // GetOptions reads the path from the picker again, so an extension added above has to be put
    // back there to reach the record.
    ActivePicker()->SetPath(path);

    // The question can be turned off in the configuration and is asked by default. Name and folder
    // are tested apart because the messages differ.
    if (KXSingleton<KXConfig>::Get()->GetConfigTable()->GetBool("export.warning_none_ansi_path", true)) {
        const wxFileName full(path);
        const bool nameOutside = kxHasNonAscii(full.GetName());
        const bool folderOutside = kxHasNonAscii(full.GetPath());
        const bool scorm = m_scorm->GetSelection() > 0;
        const bool embedded = m_embed->GetValue();
        wxString warning;
        // For Flash, a non-ASCII name matters only with SCORM or a page, and a non-ASCII folder
        // only with a page. An accented name with the page on and SCORM off gets the browser
        // message; with both off there is no question.
        if (m_flash) {
            if (nameOutside && scorm && embedded)
                warning = _("The file name contains non-ASCII characters which may be invalid in Flash and SCORM "
                            "package.\n");
            else if (nameOutside && scorm)
                warning = _("The file name contains non-ASCII characters which may be invalid in SCORM package.\n");
            else if (nameOutside && embedded)
                warning = _("Some web browsers cannot embed Flash Video which has non-ANSI name or location.\n");
            else if (!nameOutside && folderOutside && embedded)
                warning = _("Some web browsers cannot embed Flash Video stored in non-ANSI location.\n");
        } else if (nameOutside && scorm) {
            warning = _("The file name contains non-ASCII characters which are possible invalid in SCORM package.\n");
        }
        if (!warning.empty() && Ask(warning + _("Do you want to continue?"), wxYES_NO) != wxYES)
            return;
    }

    // A folder that cannot be made is refused here, with the dialog still open.
    if (!kxCanMakeFolder(wxFileName(path).GetPath())) {
        Ask(_("Could not create specified file path."), wxOK | wxCENTRE);
        return;
    }
    // One question for every file the export will replace: the video, its subtitle file and,
    // beside a Flash video in a page, the page and the player's files.
    const wxFileName target(path);
    wxArrayString replaced;
    const auto note = [&replaced](const wxString& file) {
        if (wxFileName::FileExists(file))
            replaced.Add(file);
    };
    note(path);
    const bool subtitles = m_showCaptions->GetValue() && m_subtitle->GetValue();
    if (subtitles)
        note(wxFileName(target.GetPath(), target.GetName(), "srt").GetFullPath());
    // The page's file names do not depend on the video's name, so a second video exported to the
    // same folder meets the files of the first. With subtitles, clip.flv also brings clip.vtt
    // beside clip.srt.
    if (m_flash && m_embed->GetValue()) {
        for (const wxString& name : CKXVideoGenerator::GetPageFileNames())
            note(wxFileName(target.GetPath(), name).GetFullPath());
        if (subtitles)
            note(wxFileName(target.GetPath(), target.GetName(), "vtt").GetFullPath());
    }
    // The zero escape character makes wxJoin put the names together unchanged, one to a line.
    if (!replaced.empty() &&
        Ask(wxString::Format(_("%s already exists.\nDo you want to replace it?"), wxJoin(replaced, '\n', '\0')),
            wxYES_NO | wxICON_WARNING) != wxYES)
        return;

    // Stored before the dialog ends, so LoadParams already returns these settings when the modal
    // call comes back with wxID_OK.
    wxJSONValue record;
    GetOptions(record);
    SaveParams(record, m_flash, m_project, true);
    EndModal(wxID_OK);
}
