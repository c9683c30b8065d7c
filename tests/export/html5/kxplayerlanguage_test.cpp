// The player's text table: every key with its English text when no catalogue translates it.
#include <gtest/gtest.h>
#include <wx/translation.h>

#include "export/html5/kxplayerlanguage.h"

// The empty translations object is passed in, so the expected English does not depend on what the
// process has loaded. The second argument picks the output kind: 2 gives the shared table and 3
// adds the sentence for Flash.
TEST(kxGetPlayerLanguageEntries, WithoutACatalogueEveryKeyHasItsEnglishText)
{
    wxTranslations none; // no language, no catalogue
    wxJSONValue entries(wxJSONTYPE_OBJECT);
    // A member that is already present must be overwritten, not kept. It is also one of the 129
    // counted below, so filling the table must not add it twice.
    entries["TotalTime"] = "stale";
    kxGetPlayerLanguageEntries(entries, 2, &none);
    EXPECT_EQ(entries.Size(), 129);
    // Keys and texts are separate: Date1 reads Date. Line breaks, markup and trailing spaces have
    // to come through unchanged.
    const struct
    {
        const char* key;
        const char* text;
    } cases[] = {
        {"TotalTime", "Total Time"},
        {"ShowSlideList", "Show Slide List"},
        {"Slide", "Slide"},
        {"UserID", "UserID"},
        {"AutoFit", "AutoFit"},
        {"Date1", "Date"},
        {"Demo", "Demonstration"},
        {"MaxAttemptsReachedPractice",
         "You have tried {0} attempts out of {1} attempts allowed!\nWould you like to switch to Tutorial mode for "
         "further practice?"},
        {"ConfirmRestart", "\n - Click OK to restart.\n - Click Cancel to close."},
        {"DisablePopupBlocker",
         "<br>Please disable popup blocker for this page!<br><p/>Or you can <b>click the link below</b> to open:<br>"},
        {"CouldnotRunAction", "Could not perform specified action: "},
        {"NoSlideWithIndex", "There is no slide with specified index: "},
        {"StepsPaneTitle", "Steps"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(entries[c.key].AsString(), wxString::FromUTF8(c.text)) << c.key;

    EXPECT_FALSE(entries.HasMember("NeedWebServer")) << "the Flash page's own";

    // Flash output gets the same table, and the sentence of its launch page opened from disk.
    wxJSONValue flash(wxJSONTYPE_OBJECT);
    kxGetPlayerLanguageEntries(flash, 3, &none);
    // The 129 shared entries plus the one for Flash.
    EXPECT_EQ(flash.Size(), 130);
    EXPECT_EQ(flash["TotalTime"].AsString(), "Total Time");
    EXPECT_TRUE(flash["NeedWebServer"].AsString().StartsWith("This simulation cannot play from a folder"));
}
