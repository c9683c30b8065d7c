// The options of one Flash export: what steers the movie's generation (rate, zoom,
// compression, colour depth, modes, language, SCORM) and what only travels to the player.
// Stored as compact JSON under "export.flash.options" (settings store and project); the
// player receives a second, ActionScript form of the same record.
//
// A plain value: the dialog fills it and the generator keeps a copy for the whole export.
// Values are taken as stored; the dialog keeps them inside its ranges.
#pragma once

#include <wx/string.h>

#include "export/html5/kxajaxoptions.h"

// A row of a Flash choice list; the lists are the HTML5 export's (same values and labels).
using KXChoiceItem = KXAjaxChoiceEntry;

inline const KXChoiceItem* kxGetReportMethodItems() { return kxGetReportMethodTable(); }
inline const KXChoiceItem* kxGetEmailReportFormatItems() { return kxGetEmailFormatTable(); }
inline const KXChoiceItem* kxGetHttpReportFormatItems() { return kxGetHttpFormatTable(); }
inline const KXChoiceItem* kxGetPassConditionItems() { return kxGetPassConditionTable(); }

class KXFlashOptions
{
public:
    KXFlashOptions() = default;

    // The stored form. False, with every member untouched, when the text does not parse.
    bool FromJSON(const wxString& text);
    // The stored form with style 0 and template false; the template form (SCORM block as
    // "GenerateScorm") is meant for wxJSONWRITER_STYLED | wxJSONWRITER_UNQUOTED_KEYS, which
    // makes it an ActionScript object literal.
    wxString ToJSON(int style, bool forTemplate) const;

    bool operator==(const KXFlashOptions&) const = default;

    int FrameRate = 25;
    int ZoomRatio = 100;
    int CompressionLevel = 5; // 0 uncompressed movie, 1..9 zlib level
    int ColorDepth = 0;       // 0 true colour, 1 256 colours, 2 greyscale
    int OperationModes = 15;  // 1 Demonstration, 2 Tutorial, 4 Practice, 8 Test
    int MaxTestDuration = 0;  // minutes, 0 no limit
    int LanguageID = 0;
    int ReportMethod = 0; // 0 none, 1 e-mail, 2 HTTP
    int ReportFormat = 0; // 0 plain text, 1 CSV, 2 XML, 3 JSON
    int PassCondition = 0; // 0 percent correct, 1 points, 2 correct answers
    int ConditionValue = 80;
    wxString ReportAddress;
    int FlashABSpeed = 0; // ms, 0 no flashing
    int scorm_ver = 0;    // 0 none, 1 SCORM 1.2, 2 SCORM 2004
    wxString scorm_package_ver;
    wxString scorm_package_id;
    wxString scorm_org;
    wxString scorm_item;
    bool ConfirmRestart = true;
    bool ShowReport = true;
};
