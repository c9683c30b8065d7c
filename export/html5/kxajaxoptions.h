// The options of one HTML5, AJAX or Handbook export: template, operation modes, images,
// media player, SCORM package, reporting, pass condition, accessibility and the Handbook
// thumbnail. Stored as one JSON text under "export.html5.options" (ExportHTML5 set) or
// "export.ajax.options" in a project's settings table and in the settings store.
//
// A plain value: the dialog fills it on the GUI thread and the generator works on a copy.
// Numbers read from stored options are kept within the export dialog's ranges, so a damaged
// or hand-edited project cannot drive the export outside them.
#pragma once

#include <wx/string.h>

#include "platform/json/jsonvalue.h"

class CKXProject;

struct KXHandbookThumbnail
{
    int thumb_type = 0; // 0 none, 1 a slide's image, 2 an image file
    int thumb_slide_idx = 0;
    wxString thumb_file;

    void ToJSON(wxJSONValue& json) const;
    void FromJSON(const wxJSONValue& json);
};

// One row of a choice table; a table ends with the row whose label is empty.
struct KXAjaxChoiceEntry
{
    int value;
    wxString key;
    wxString label;
};

// Labels translated on first use, kept until exit.
const KXAjaxChoiceEntry* kxGetReportMethodTable();
const KXAjaxChoiceEntry* kxGetEmailFormatTable();
const KXAjaxChoiceEntry* kxGetHttpFormatTable();
const KXAjaxChoiceEntry* kxGetPassConditionTable();

class KXAjaxOptions
{
public:
    KXAjaxOptions() = default;

    // The stored form; "hcz" only for a Handbook record.
    bool ToJSON(wxJSONValue& json) const;
    // False, with nothing changed, for an invalid or null value.
    bool FromJSON(const wxJSONValue& json);
    bool WritePlayerKeys(wxJSONValue& json) const;
    // The player keys plus "image_format" as "png" or "jpg".
    bool ToPlayerJSON(wxJSONValue& json) const;
    // ToPlayerJSON as compact JSON text.
    wxString GetPlayerOptionsText() const;

    wxString GetStorageKey() const { return ExportHTML5 ? "export.html5.options" : "export.ajax.options"; }

    wxString GetReportValue() const { return report_value; }
    wxString GetScormPackageVersion() const { return scorm_package_ver; }
    wxString GetScormPackageId() const { return scorm_package_id; }
    wxString GetScormOrganization() const { return scorm_org; }
    wxString GetScormItemTitle() const { return scorm_item; }
    int GetZoomPercent() const { return zoom_percent; }
    void SetZoomPercent(int percent) { zoom_percent = percent; }
    double GetZoomScale() const { return zoom_percent / 100.0; }
    double GetZoomFactor() const { return GetZoomScale(); }

    bool operator==(const KXAjaxOptions&) const = default;

    wxString template_path; // stored as "template"
    int opmodes = 15;       // 1 Demonstration, 2 Tutorial, 4 Practice, 8 Test
    int report_method = 0;  // 0 none, 1 e-mail, 2 HTTP
    int report_format = 3;  // 0 plain text, 1 CSV, 2 XML, 3 JSON
    int pass_condition = 0; // 0 percent correct, 1 points, 2 correct answers
    wxString report_value;
    int test_max_time = 0; // minutes, 0 no limit
    int language_id = 0;
    int FlashABSpeed = 0; // ms, 0 no flashing
    int pass_value = 80;
    int zoom_percent = 100;
    int image_format = 15; // wxBITMAP_TYPE_PNG 15, wxBITMAP_TYPE_JPEG 17
    int jpeg_quality = 80;
    int png_level = 0;
    bool usehtml = false;
    int color_depth = 0; // 0 true colour, 1 256 colours, 2 greyscale
    int scorm_ver = 0;   // 0 none, 1 SCORM 1.2, 2 SCORM 2004
    wxString scorm_package_ver = "1.0";
    wxString scorm_package_id;
    wxString scorm_org;
    wxString scorm_item;
    bool ConfirmRestart = true;
    bool ShowReport = true;
    bool ExportHTML5 = false;
    bool UseFlashPlayer = true;
    bool UseSilverlight = false;
    bool UseAccText = true;
    bool AllowNavigate = false;
    bool HilightFocus = true;
    bool handbook = false; // never stored; decides whether "hcz" is written
    KXHandbookThumbnail thumbnail;
};

inline bool operator==(const KXHandbookThumbnail& a, const KXHandbookThumbnail& b)
{
    return a.thumb_type == b.thumb_type && a.thumb_slide_idx == b.thumb_slide_idx && a.thumb_file == b.thumb_file;
}

// Reads the stored options of the project (and, when asked and the project has none, of the
// settings store) into the record; ExportHTML5 keeps its value. The project may be null.
void kxLoadAjaxOptions(KXAjaxOptions& options, CKXProject* project, bool fromSettingsStore);
// Stores the options; the project is marked modified only when its stored value changes.
void kxSaveAjaxOptions(const KXAjaxOptions& options, CKXProject* project, bool toSettingsStore);
