// Row labels fitted to their box: what text reaches the context, and that the clip and the
// context's state are set and restored around it.
#include "timeline/kxtimelinelabel.h"

#include "graphics/context/graphicscontext_cairo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every character 10 pixels wide, so the shortening arithmetic is exact.
class RecordingContext : public CKXGraphicsContextWin
{
public:
    // Draws on a real bitmap, so the calls passed on to the base class have a surface.
    explicit RecordingContext(CKXGraphicsBitmap& bitmap) : CKXGraphicsContextWin(bitmap) {}

    using CKXGraphicsContextWin::Clip;
    using CKXGraphicsContextWin::DrawText;
    void GetTextExtent(const wxString& text, double* width, double* height, double* descent,
                       double* externalLeading) const override
    {
        *width = 10.0 * static_cast<double>(text.length());
        *height = 12;
        // Both of these may be null; width and height may not.
        if (descent)
            *descent = 2;
        if (externalLeading)
            *externalLeading = 0;
    }
    void PushState() override { ++depth; CKXGraphicsContextWin::PushState(); }
    void PopState() override { --depth; CKXGraphicsContextWin::PopState(); }
    void Clip(double x, double y, double w, double h) override
    {
        clip = {x, y, w, h};
        // Notes how deep the state stack was when the clip was set: 1 means inside the pushed
        // state, so the matching pop removes the clip again.
        clipDepth = depth;
        CKXGraphicsContextWin::Clip(x, y, w, h);
    }
    // Records the text instead of painting it, so the result does not depend on installed fonts.
    void DrawText(const wxString& text, double x, double y) override
    {
        drawn.push_back(text.ToStdString());
        at = {x, y};
        drawDepth = depth;
    }

    int depth = 0;
    // -1 means never called, which differs from 0, a call outside any pushed state.
    int clipDepth = -1;
    int drawDepth = -1;
    std::vector<double> clip;
    std::vector<double> at;
    std::vector<std::string> drawn;
};

} // namespace

// At 10 px a character, "Audio track of slide 1!" is 230 px wide. In a box of 116 there is room
// for 11.6 characters; three go to the dots and 8 remain.
TEST(TimelineLabel, FitsTheTextToItsBox)
{
    struct Case
    {
        const char* text;
        int width;
        const char* expected;
    } const cases[] = {
        {"Slide 1", 116, "Slide 1"},
        {"thirteen char", 130, "thirteen char"},          // as wide as the box: whole
        {"Audio track of slide 1!", 116, "Audio tr..."},  // 116*23/230 - 3 = 8.6 -> 8
        {"abcdefgh", 35, "abcdefgh"},                     // 35*8/80 - 3 = 0.5 -> 0: whole, clipped
        {"abc", 5, "abc"},                                // negative: whole, clipped
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        CKXGraphicsBitmap bitmap(8, 8);
        // A new context for each case starts with empty records and depth 0.
        RecordingContext gc(bitmap);
        kxDrawTextInBox(c.text, 10, 4, c.width, 19, gc);
        // Exactly one draw call, checked fatally because the next line reads the first entry.
        ASSERT_EQ(gc.drawn.size(), 1u);
        EXPECT_EQ(gc.drawn[0], c.expected);
        EXPECT_EQ(gc.at, (std::vector<double>{10, 4}));
        // The clip is the full box, even when the text is narrower.
        EXPECT_EQ(gc.clip, (std::vector<double>{10, 4, static_cast<double>(c.width), 19}));
        EXPECT_EQ(gc.clipDepth, 1);
        EXPECT_EQ(gc.drawDepth, 1);
        // Back at 0: each pushed state was popped.
        EXPECT_EQ(gc.depth, 0);
    }
}
