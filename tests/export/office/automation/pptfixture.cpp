/*
 * Builds a two-slide presentation in PowerPoint through the wrappers and saves it, with a
 * generated WAV as its sound. Most property writes are joined into one flag with &&, so the first
 * refusal skips the later writes in that chain, while objects made in statements of their own are
 * still requested. The flag is looked at once, just before the save. The WAV is put beside the
 * picture, so that folder has to be writable.
 */
#include "tests/export/office/automation/pptfixture.h"

#include <fstream>

#include "export/office/automation/kxppt.h"

namespace kxtest {

void WriteWav(const std::filesystem::path& path, int samples)
{
    // 8 kHz mono 8-bit PCM: a 44-byte header and a square wave.
    auto le = [](std::ofstream& out, unsigned long v, int bytes) {
        // Sends the lowest byte first, as RIFF wants on any host: 8000 is 0x1F40 and goes out as
        // 40 1F 00 00.
        for (int i = 0; i < bytes; ++i)
            out.put(char((v >> (8 * i)) & 0xFF));
    };
    std::ofstream out(path, std::ios::binary);
    out << "RIFF";
    // The RIFF size leaves out its own first 8 bytes, so it is 44 - 8 = 36 plus the data; 4000
    // samples give 4036 in a file of 4044 bytes.
    le(out, 36 + samples, 4);
    out << "WAVEfmt ";
    le(out, 16, 4);
    le(out, 1, 2);
    le(out, 1, 2);
    le(out, 8000, 4);
    // The byte rate equals the sample rate because a mono 8-bit sample is one byte.
    le(out, 8000, 4);
    le(out, 1, 2);
    le(out, 8, 2);
    out << "data";
    le(out, samples, 4);
    // Ten samples low, then ten high: a period of 20 samples, or 400 Hz. Unsigned 8-bit sound
    // rests at 128, and 56 and 200 lie 72 to either side.
    for (int i = 0; i < samples; ++i)
        out.put(char(i / 10 % 2 ? 200 : 56));
}

bool WriteSamplePresentation(const std::filesystem::path& pptx, const std::filesystem::path& png, long format)
{
    KXPptApplication app;
    if (!app.CreateInstance())
        return false;
    KXPptPresentation pres(app.GetPresentations().Add(0));
    KXPptPageSetup page(pres.GetPageSetup());
    bool ok = page.SetSlideWidth(720) && page.SetSlideHeight(540);
    KXPptSlides slides(pres.GetSlides());

    KXPptSlide first(slides.Add(1, 11));
    KXPptShapes shapes(first.GetShapes());
    ok = ok && KXPptShape(shapes.GetTitle()).GetTextFrame().GetTextRange().SetText("Lesson One");
    KXPptShape box(shapes.AddShape(1, 40, 150, 200, 100));
    KXPptFillFormat fill(box.GetFill());
    ok = ok && fill.GetForeColor().SetRGB(255) && fill.SetTransparency(0.5);
    KXPptShadowFormat shadow(box.GetShadow());
    ok = ok && shadow.SetVisible(-1) && shadow.SetBlur(40) && shadow.SetOffsetX(3) && shadow.SetOffsetY(4);
    ok = ok && box.GetTextFrame().GetTextRange().SetText("Boxed");
    KXPptLineFormat line(box.GetLine());
    ok = ok && line.SetDashStyle(4) && line.SetWeight(2) && line.GetForeColor().SetRGB(0x808080);

    KXPptShape text(shapes.AddTextbox(1, 300, 150, 300, 200));
    KXPptTextRange range(text.GetTextFrame().GetTextRange());
    // InsertAfter returns the inserted piece, so the formatting that follows applies to this item
    // and not to the whole box.
    KXPptTextRange item1(range.InsertAfter("First point"));
    ok = ok && item1.GetParagraphFormat().GetBullet().SetType(1) && item1.GetParagraphFormat().GetBullet().SetCharacter(8226);
    range.InsertAfter("\r\n");
    KXPptTextRange item2(range.InsertAfter("Second point"));
    ok = ok && item2.SetIndentLevel(2) && item2.GetFont().SetBold(-1) && item2.GetFont().GetColor().SetRGB(0x00FF00);
    range.InsertAfter("\r\n");
    KXPptTextRange link(range.InsertAfter("Visit us"));
    ok = ok && link.GetActionSettings().Item(1).GetHyperlink().SetAddress("https://example.com/");

    KXPptShape picture(shapes.AddPicture(png.string(), 0, -1, 100, 300, -1, -1));
    KXPptEffect fade(first.GetTimeLine().GetMainSequence().AddEffect(picture, 10, 0, 2));
    KXPptTiming timing(fade.GetTiming());
    ok = ok && picture.IsOk() && fade.SetExit(0) && timing.SetTriggerDelayTime(2) && timing.SetDuration(0.5);
    KXPptSlideShowTransition transition(first.GetSlideShowTransition());
    ok = ok && transition.SetEntryEffect(2820) && transition.SetSpeed(2) && transition.SetDuration(1.5);

    KXPptSlide second(slides.Add(2, 12));
    // The slide has to stop following its master before it can show a background of its own, so
    // this comes before the picture fill.
    ok = ok && second.SetFollowMasterBackground(0);
    KXPptFillFormat(second.GetBackground().GetFill()).UserPicture(png.string());
    KXPptShapes more(second.GetShapes());
    KXPptShape table(more.AddTable(2, 2, 50, 50, 400, 100));
    ok = ok && KXPptTable(table.GetTable()).Cell(2, 1).GetShape().GetTextFrame().GetTextRange().SetText("Cell text");
    ok = ok && more.AddShape(9, 100, 300, 80, 80).IsOk() && more.AddShape(4, 250, 300, 80, 80).IsOk();
    wxArrayInt pair;
    // Shapes count from 1 in the order added: the table is 1, and the two shapes to be grouped are
    // 2 and 3. A shape added before them would shift these numbers.
    pair.Add(2);
    pair.Add(3);
    ok = ok && KXPptShapeRange(more.Range(pair)).Group().IsOk();
    const auto wav = png.parent_path() / "click.wav";
    // Half a second of sound; the file is closed when WriteWav returns, so it is complete before
    // PowerPoint opens it.
    WriteWav(wav, 4000);
    KXPptShape sound(more.AddMediaObject2(wav.string(), 0, -1, 600, 20, -1, -1));
    KXPptMainSequence sequence(second.GetTimeLine().GetMainSequence());
    ok = ok && sound.IsOk() && sequence.AddEffect(sound, 83, 0, 2).GetTiming().SetTriggerDelayTime(1) &&
         sequence.AddEffect(sound, 85, 0, 2).GetTiming().SetTriggerDelayTime(3);
    KXPptSlideShowTransition timed(second.GetSlideShowTransition());
    ok = ok && timed.SetAdvanceOnTime(-1) && timed.SetAdvanceTime(5);
    if (!ok)
        return false;
    pres.SaveAs(pptx.string(), format);
    // The result of the save is read from the file's presence.
    return std::filesystem::exists(pptx);
}

} // namespace kxtest
