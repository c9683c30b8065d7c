/*
 * Runs the XLIFF export and import as the user meets them: ask, hand the work to a
 * CKXProjectTranslator, report. Export takes path and options from a dialog, writes the file, then
 * offers to open it. Import takes a path from a hook or the file selector and turns the
 * translator's counts into one closing message. The last two functions carry a project's texts to
 * and from a JSON value through a translator made for that one call. The hooks are one
 * process-wide object, looked up at each use.
 */
#include "export/xliff/kxxliffentry.h"


#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/utils.h>

#include "document/kxdocumentui.h"
#include "document/kxexportoffer.h"
#include "export/xliff/kxxliffdialog.h"
#include "export/xliff/kxxlifftranslator.h"
#include "model/project/kxproject.h"
#include "platform/json/jsonvalue.h"

namespace {

int Ask(const wxString& text, const wxString& caption, long style, wxWindow* parent)
{
    return kxGetDocumentUI().Message(text, caption, style, parent);
}

void Open(const wxString& path)
{
    // An empty std::function throws when called, so the hook is tested first.
    if (kxXliffHooks().open)
        kxXliffHooks().open(path);
    else
        kxShowOrSay(path, nullptr);
}

} // namespace

KXXliffHooks& kxXliffHooks()
{
    // Made on the first call and shared from then on; a hook set through the returned reference
    // stays until it is replaced.
    static KXXliffHooks hooks;
    return hooks;
}

void kxExportProjectToXliff(wxWindow* parent, CKXProject* project)
{
    if (!project)
        return;
    const wxString caption = _("Export To XLIFF");
    wxString path;
    // Path and options are declared outside the block so that they outlive the dialog, which is
    // destroyed before the export starts or a message appears.
    KXExportXliffOptions options;
    {
        KXExportXliffDialog dialog(parent, wxID_ANY, caption, wxDefaultPosition, wxSize(451, 259),
                                   wxDEFAULT_DIALOG_STYLE);
        dialog.SetOutputPath(kxDefaultXliffPath(project->GetFilePath()));
        if (dialog.ShowModal() != wxID_OK)
            return;
        path = dialog.GetOutputPath();
        if (path.empty())
            return;
        // Reset has to come before GetOptions; after it, it would act on the choices just read.
        options.Reset();
        dialog.GetOptions(options);
    }
    CKXProjectTranslator translator(project);
    if (!translator.ExportFile(path, options)) {
        Ask(translator.GetError(), caption, wxOK, parent);
        return;
    }
    // Open goes along as the callback, so a hook that is set also serves this offer.
    kxOfferExportedOutput(path, wxString(), caption, Open);
}

bool kxImportProjectFromXliff(wxWindow* parent, CKXProject* project, bool& cancelled)
{
    // Cleared first, so a failed import returns false with cancelled false, while the ways out
    // that change nothing return true with cancelled true. A caller has to look at both.
    cancelled = false;
    if (!project) {
        cancelled = true;
        return true;
    }
    // Splits the project path for the proposal: "/work/deck.abc" gives the folder "/work" and the
    // name "deck", without its extension.
    const wxFileName projectFile(project->GetFilePath());
    const wxString path =
        kxXliffHooks().chooseFile
            ? kxXliffHooks().chooseFile(parent, projectFile.GetPath(), projectFile.GetName())
            : wxFileSelector(_("Select file path"), projectFile.GetPath(), projectFile.GetName(), "xml",
                             "(*.xlf)|*.xlf|(*.xml)|*.xml|(*.*)|*.*", wxFD_OPEN, parent);
    if (path.empty()) {
        cancelled = true;
        return true;
    }
    const wxString caption = _("Import From XLIFF");
    CKXProjectTranslator translator(project);
    if (!translator.ImportFile(path)) {
        Ask(translator.GetError(), caption, wxOK, parent);
        return false;
    }
    // A file that translates nothing is no import: nothing changed, so nothing is recorded.
    if (translator.GetApplied() == 0) {
        // The count is passed twice: wxPLURAL picks the wording by it, and Format puts it in for
        // %d.
        Ask(wxString::Format(wxPLURAL("The file holds no translation for this project: nothing was imported (%d unit "
                                      "is untranslated).",
                                      "The file holds no translation for this project: nothing was imported (%d units "
                                      "are untranslated).",
                                      translator.GetUntranslated()),
                             translator.GetUntranslated()),
            caption, wxOK, parent);
        cancelled = true;
        return true;
    }
    wxString done = _("File is imported successfully");
    // With 12 applied and 3 untranslated the line reads "12 units were translated; 3 units were
    // left untranslated."
    done += "\n" + wxString::Format(wxPLURAL("%d unit was translated", "%d units were translated", translator.GetApplied()),
                                    translator.GetApplied());
    done += "; " + wxString::Format(wxPLURAL("%d unit was left untranslated.", "%d units were left untranslated.",
                                             translator.GetUntranslated()),
                                    translator.GetUntranslated());
    if (const int skipped = translator.GetSkipped(); skipped > 0)
        done += "\n" + wxString::Format(wxPLURAL("%d text group names a slide or object the project no longer has; it "
                                                 "was skipped.",
                                                 "%d text groups name slides or objects the project no longer has; "
                                                 "they were skipped.",
                                                 skipped),
                                        skipped);
    if (const std::vector<wxString>& lost = translator.GetUnformatted(); !lost.empty()) {
        done += "\n" + wxString::Format(wxPLURAL("%d translation lost the bold, italic, link or line break codes of "
                                                 "its source; its formatting is gone:",
                                                 "%d translations lost the bold, italic, link or line break codes of "
                                                 "their sources; their formatting is gone:",
                                                 int(lost.size())),
                                        int(lost.size()));
        constexpr size_t shown = 10;
        // Lists at most ten texts, so 13 lost ones give ten bullets and "and 3 more". A text of 60
        // characters stays whole; a longer one is cut to 59 plus an ellipsis.
        for (size_t i = 0; i < lost.size() && i < shown; ++i)
            done += "\n" + wxString(wxUniChar(0x2022)) + " " +
                    (lost[i].length() > 60 ? lost[i].Left(59) + wxUniChar(0x2026) : lost[i]);
        if (lost.size() > shown)
            done += "\n" + wxString::Format(_("and %d more"), int(lost.size() - shown));
    }
    Ask(done, caption, wxOK, parent);
    return true;
}

void kxTakeProjectTexts(CKXProject* project, wxJSONValue& value)
{
    // Replaces whatever the caller's value held, so a null project leaves no earlier record in it.
    value = wxJSONValue();
    if (project)
        CKXProjectTranslator(project).TakeTexts(value);
}

void kxApplyProjectTexts(CKXProject* project, const wxJSONValue& value)
{
    // A value that is not an object is ignored and the project keeps its texts.
    if (project && value.IsObject())
        CKXProjectTranslator(project).ApplyTexts(value);
}
