/*
 * Drives the presentation program through its wrappers to make a test deck: start it, add and size
 * a presentation, fill the slides, let the caller's function change it, then save and close. A
 * failed start or an unusable presentation ends it early with false.
 */
#include "tests/export/office/powerpoint/pptdeck.h"

namespace kxtest {

bool WritePptDeck(const std::filesystem::path& path, int count, const std::function<void(KXPptPresentation&)>& extra)
{
    KXPptApplication application;
    if (!application.CreateInstance())
        return false;
    KXPptPresentation deck = application.GetPresentations().Add(0);
    if (!deck.IsOk())
        return false;
    KXPptPageSetup setup = deck.GetPageSetup();
    setup.SetSlideWidth(720);
    setup.SetSlideHeight(540);
    KXPptSlides slides = deck.GetSlides();
    for (int i = 1; i <= count; ++i) {
        KXPptSlide slide = slides.Add(i, 12);
        KXPptShape box = slide.GetShapes().AddTextbox(1, 36, 36, 300, 60);
        box.GetTextFrame().GetTextRange().SetText(wxString::Format("Slide %d", i));
    }
    if (extra)
        extra(deck);
    deck.SaveAs(wxString::FromUTF8(path.string()), 24);
    deck.Close();
    return std::filesystem::exists(path);
}

} // namespace kxtest
