// One presentation import run: the private working folder with the working copy the import
// opens and changes (the author's file is only copied), the one export file every picture and
// sound of the run passes through, the project that receives the slides, the scales from
// points to project pixels, the progress dialog, the error text and the caller's lists.
// GUI thread only; one context per run.
#pragma once

#include <memory>
#include <vector>

#include <wx/string.h>

#include "export/office/automation/kxppt.h"

class CKXProgressDialog;
class CKXProject;
class CKXResourceItemInfo;
class CKXSlide;
class wxWindow;

// Result codes of the slide loop and of the per-slide and per-shape steps.
enum : int
{
    kxPPT_IMPORT_DONE = 0,
    kxPPT_IMPORT_CANCELLED = 1,
    kxPPT_IMPORT_FAILED = 2,
};

class KXPptImportContext
{
public:
    // Makes the working folder (only the user may enter it) and the export file in it.
    explicit KXPptImportContext(wxWindow* parent);
    // Closes the working copy without saving, then removes the working folder with everything in it.
    ~KXPptImportContext();
    KXPptImportContext(const KXPptImportContext&) = delete;
    KXPptImportContext& operator=(const KXPptImportContext&) = delete;

    // A copy of path in the working folder, with the source's lower-case extension; false with the
    // error text set when it cannot be made.
    bool MakeWorkingCopy(const wxString& path);
    // Closes the working copy without saving and deletes it, drops the progress dialog and starts
    // the insert index anew.
    void ResetWorkingCopy();

    const wxString& GetWorkingFolder() const { return m_workingFolder; }
    const wxString& GetWorkingCopy() const { return m_workingCopy; }
    const wxString& GetExportFile() const { return m_exportFile; }

    // Points to project pixels.
    static constexpr double kPointsToPixels = 1.3333333333333333;

    KXPptApplication application;
    KXPptPresentation presentation;
    CKXProject* project = nullptr;
    CKXSlide* currentSlide = nullptr;
    int version = -1;
    std::unique_ptr<CKXProgressDialog> progressDialog;
    int progress = 0;
    double horizontalScale = 1.0;
    double verticalScale = 1.0;
    // Where the deck's slide lies on the project's slide, in project pixels: a deck of
    // another shape is fitted whole and centred, not stretched.
    double offsetX = 0.0;
    double offsetY = 0.0;
    bool newProject = true;
    int insertIndex = 0;
    wxString errorText;
    // What the project could not keep as the deck has it, a line each, told after the run.
    std::vector<wxString> notices;
    // The deck's number of the slide being imported, 1-based.
    int deckSlide = 0;
    wxWindow* parent = nullptr;
    std::vector<CKXSlide*>* slides = nullptr;
    std::vector<CKXResourceItemInfo*>* resources = nullptr;

private:
    wxString m_workingFolder;
    wxString m_workingCopy;
    wxString m_exportFile;
};
