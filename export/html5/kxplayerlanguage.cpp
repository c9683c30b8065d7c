/*
 * Fills a JSON object with the texts the exported player shows, each under the key the player
 * looks it up by. The table holds plain English literals that wxTRANSLATE only marks for the
 * message catalogues, so nothing is translated when the program starts. The function walks the
 * table on every call, skips texts meant for another player kind and looks the others up in the
 * translations at hand, so an export can be in another language than the program. The table is
 * constant; only the caller's object is written.
 */
#include "export/html5/kxplayerlanguage.h"

#include <wx/intl.h>
#include <wx/translation.h>

namespace {

// One row of the table. Rows may share a text: "CorrectCount" and "Correct" both hold "Correct"
// and so get the same translation. A repeated key, however, would overwrite the member set by the
// earlier row.
struct PlayerText
{
    // Goes into the output unchanged and is not translated. It may differ from the text: "Date1"
    // holds "Date" and "Demo" holds "Demonstration", so rewording a text leaves the player's
    // lookup intact.
    const char* key;
    // The English source text in UTF-8, and at the same time what the catalogues are searched for:
    // changing one letter here loses its translations until the catalogues follow. Marks such as
    // {0} are not filled in here, so a translation has to carry them too.
    const char* text;
    // Rows that leave it out get 0 from this initialiser; a row limited to one kind gives it as a
    // third value, as "NeedWebServer" does with 3.
    int kind = 0; // 0 every player, else the one player kind it is for
};

// Keys as the player looks them up; texts keep their placeholders, markup and line feeds.
const PlayerText kPlayerTexts[] = {
    {"Presentation", wxTRANSLATE("Presentation")},
    {"Description", wxTRANSLATE("Description")},
    {"Author", wxTRANSLATE("Author")},
    {"Copyright", wxTRANSLATE("Copyright")},
    {"Homepage", wxTRANSLATE("Homepage")},
    {"Date1", wxTRANSLATE("Date")},
    {"Slide", wxTRANSLATE("Slide")},
    {"Slides", wxTRANSLATE("Slides")},
    {"TotalTime", wxTRANSLATE("Total Time")},
    {"TotalSlides", wxTRANSLATE("Total Slides")},
    {"TakenSlides", wxTRANSLATE("Taken Slides")},
    {"TotalInteractions", wxTRANSLATE("Total Interactions")},
    {"TakenInteractions", wxTRANSLATE("Taken Interactions")},
    {"Percentage", wxTRANSLATE("Percentage")},
    {"Passed", wxTRANSLATE("Passed")},
    {"Failed", wxTRANSLATE("Failed")},
    {"Taken", wxTRANSLATE("Taken")},
    {"NotTaken", wxTRANSLATE("Not Taken")},
    {"Report", wxTRANSLATE("Report")},
    {"SlideIndex", wxTRANSLATE("Slide Index")},
    {"Attempts", wxTRANSLATE("Attempts")},
    {"Result", wxTRANSLATE("Result")},
    {"Results", wxTRANSLATE("Results")},
    {"Details", wxTRANSLATE("Details")},
    {"CorrectCount", wxTRANSLATE("Correct")},
    {"IncorrectCount", wxTRANSLATE("Incorrect")},
    {"Correct", wxTRANSLATE("Correct")},
    {"Incorrect", wxTRANSLATE("Incorrect")},
    {"PartialCorrect", wxTRANSLATE("Partial Correct")},
    {"Incomplete", wxTRANSLATE("Incomplete")},
    {"Points", wxTRANSLATE("Points")},
    {"MaxPoints", wxTRANSLATE("Max Points")},
    {"RequireNone", wxTRANSLATE("No requirements!")},
    {"RequirePoints", wxTRANSLATE("At least {0} points required")},
    {"RequirePercent", wxTRANSLATE("At least {0} % required")},
    {"RequireAnswers", wxTRANSLATE("At least {0} correct answers required")},
    {"UserID", wxTRANSLATE("UserID")},
    {"EnterUserID", wxTRANSLATE("Please enter your name or user ID")},
    {"SendReport", wxTRANSLATE("Send Report")},
    {"Restart", wxTRANSLATE("Restart")},
    {"Finish", wxTRANSLATE("Finish")},
    {"Demo", wxTRANSLATE("Demonstration")},
    {"Tutorial", wxTRANSLATE("Tutorial")},
    {"Practice", wxTRANSLATE("Practice")},
    {"Test", wxTRANSLATE("Test")},
    {"DemoIntro", wxTRANSLATE("Play presentation automatically")},
    {"TutorialIntro", wxTRANSLATE("Tutorial mode")},
    {"PracticeIntro", wxTRANSLATE("Choose this mode to practise more")},
    {"TestIntro", wxTRANSLATE("Choose this mode to do a test")},
    {"ConfirmQuit", wxTRANSLATE("Do you really want to quit?")},
    {"MaxSlideTimeReached", wxTRANSLATE("Maximum allowed time for this slide has passed!")},
    {"MaxPrezTimeReached", wxTRANSLATE("Total maximum allowed time has passed!")},
    {"MaxAttemptsReachedPractice", wxTRANSLATE("You have tried {0} attempts out of {1} attempts allowed!\nWould you like to switch to Tutorial mode for further practice?")},
    {"MaxAttemptsReachedTest", wxTRANSLATE("You have tried {0} attempts out of {1} attempts allowed!")},
    {"ConfirmRestart", wxTRANSLATE("\n - Click OK to restart.\n - Click Cancel to close.")},
    {"EndDemoMsg", wxTRANSLATE("You are at end of the Demonstration.")},
    {"EndTutorialMsg", wxTRANSLATE("You are at end of the Tutorial.")},
    {"EndPracticeMsg", wxTRANSLATE("You are at end of the Practice.")},
    {"EndTestMsg", wxTRANSLATE("You are at end of the Test.")},
    {"OfferHint", wxTRANSLATE("Incorrect action!\nDo you need help?")},
    {"ConfirmHint", wxTRANSLATE("Are you sure you want to show hint?")},
    {"CouldnotRunAction", wxTRANSLATE("Could not perform specified action: ")},
    {"CouldnotOpenWeb", wxTRANSLATE("Could not open webpage: ")},
    {"CouldnotSendMail", wxTRANSLATE("Could not send email to: ")},
    {"CouldnotSendReport", wxTRANSLATE("Could not send report to: ")},
    {"SuccessSendReport", wxTRANSLATE("Send report successfully.")},
    {"SendingReport", wxTRANSLATE("Sending report...<br>Please wait...")},
    {"DisablePopupBlocker", wxTRANSLATE("<br>Please disable popup blocker for this page!<br><p/>Or you can <b>click the link below</b> to open:<br>")},
    {"TurnoffPopupBlocker", wxTRANSLATE("It seems that your browser has popup-blocker activated.\nPlease turn it off and try again")},
    {"OpenPrezError", wxTRANSLATE("Could not open presentation.\nError: ")},
    {"NoSlide", wxTRANSLATE("This presentation does not contain any slide!")},
    {"NoSlideWithID", wxTRANSLATE("There is no slide with specified ID: ")},
    {"NoSlideWithIndex", wxTRANSLATE("There is no slide with specified index: ")},
    {"ShowSlideList", wxTRANSLATE("Show Slide List")},
    {"HideSlideList", wxTRANSLATE("Hide Slide List")},
    {"LoadImgError", wxTRANSLATE("Error loading image: {0}.")},
    {"LoadImgErrorConfirm", wxTRANSLATE("Error loading slide image: {0}.\nAdvance to next slide?")},
    {"NeedFlash", wxTRANSLATE("Adobe Flash Player 9 or above is required to display this content properly")},
    {"NeedSilverlight", wxTRANSLATE("Microsoft Silverlight is required to display this content properly")},
    {"LoadingSlide", wxTRANSLATE("Loading slide {0}...")},
    {"Loading", wxTRANSLATE("Loading...")},
    {"FirstSlide", wxTRANSLATE("First Slide")},
    {"LastSlide", wxTRANSLATE("Last Slide")},
    {"PreviousSlide", wxTRANSLATE("Previous Slide")},
    {"NextSlide", wxTRANSLATE("Next Slide")},
    {"PausePrez", wxTRANSLATE("Pause")},
    {"PlayPrez", wxTRANSLATE("Play")},
    {"ShowCC", wxTRANSLATE("Show Closed Caption")},
    {"HideCC", wxTRANSLATE("Hide Closed Caption")},
    {"About", wxTRANSLATE("Information")},
    {"BuiltWith", wxTRANSLATE("Built with")},
    {"ConfirmNextSlide", wxTRANSLATE("Do you want to go to next slide?")},
    {"Mute", wxTRANSLATE("Mute Audio")},
    {"Unmute", wxTRANSLATE("Unmute Audio")},
    {"AdjustVolume", wxTRANSLATE("Adjust Volume")},
    {"Answer", wxTRANSLATE("Answer")},
    {"InteractionType", wxTRANSLATE("Interaction Type")},
    {"MouseClick", wxTRANSLATE("Mouse Click")},
    {"KeyStroke", wxTRANSLATE("Key Stroke")},
    {"TextBox", wxTRANSLATE("Text Box")},
    {"Button", wxTRANSLATE("Button")},
    {"MultipleChoice", wxTRANSLATE("Multiple Choice")},
    {"MultipleResponse", wxTRANSLATE("Multiple Response")},
    {"TrueFalse", wxTRANSLATE("True - False")},
    {"FillBlank", wxTRANSLATE("Fill Blank")},
    {"Essay", wxTRANSLATE("Essay")},
    {"Sequence", wxTRANSLATE("Sequence")},
    {"FillMultipleBlank", wxTRANSLATE("Fill Multiple Blank")},
    {"AutoFit", wxTRANSLATE("AutoFit")},
    {"ActualSize", wxTRANSLATE("Actual Size")},
    {"SlideList", wxTRANSLATE("Slide List")},
    {"SlideNotes", wxTRANSLATE("Slide Notes")},
    {"JumpToSlide", wxTRANSLATE("Jump To Slide: ( {0} )")},
    {"Close", wxTRANSLATE("Close")},
    {"Float", wxTRANSLATE("Float")},
    {"Dock", wxTRANSLATE("Dock")},
    {"More", wxTRANSLATE("More")},
    {"Minimize", wxTRANSLATE("Minimize")},
    {"Restore", wxTRANSLATE("Restore")},
    {"ClickEffect", wxTRANSLATE("Click effect")},
    {"Cursor", wxTRANSLATE("Cursor")},
    {"Collapsed", wxTRANSLATE("Collapsed")},
    {"Expanded", wxTRANSLATE("Expanded")},
    {"NotVisited", wxTRANSLATE("Not Visited")},
    {"Completed", wxTRANSLATE("Completed")},
    {"Current", wxTRANSLATE("Current")},
    {"PrezProgress", wxTRANSLATE("Progress")},
    {"HighLevelSteps", wxTRANSLATE("High Level Steps ({0}):")},
    {"StepsPaneTitle", wxTRANSLATE("Steps")},
    // The Flash launch page's, where the browser keeps the SWF player from reading the files.
    {"NeedWebServer",
     wxTRANSLATE("This simulation cannot play from a folder on this computer: the browser does not let its "
                 "player read the files there. Copy the whole folder to a web server and open this page from "
                 "there, or upload it to your learning management system."),
     3},
};

} // namespace

// Adds to the object given without clearing it: a member with the same key is replaced, others
// stay. Kind 3 takes in the whole table, while kind 2, or a number no row names, gets just the
// rows of kind 0.
void kxGetPlayerLanguageEntries(wxJSONValue& entries, int kind, const wxTranslations* translations)
{
    // Get() can itself return null when the program has set no translations, which is why the
    // pointer is tested again in the loop.
    if (!translations)
        translations = wxTranslations::Get();
    for (const PlayerText& entry : kPlayerTexts) {
        // For kind 2 the row "NeedWebServer" is passed over, as its 3 is neither 0 nor 2; for kind
        // 3 it is kept.
        if (entry.kind != 0 && entry.kind != kind)
            continue;
        // Decoded explicitly, because building a wxString from a plain char pointer would follow
        // the current locale instead.
        const wxString text = wxString::FromUTF8(entry.text);
        // The lookup gives a null pointer, not an empty string, when no catalogue has the text. A
        // found string belongs to the translations object, so it is only read here and must not be
        // freed.
        const wxString* translated = translations ? translations->GetTranslatedString(text) : nullptr;
        // The English text stands in for a missing translation, so no accepted row is left without
        // a member: if "Mute Audio" is not in the catalogue, "Mute" still gets "Mute Audio".
        entries[entry.key] = translated ? *translated : text;
    }
}
