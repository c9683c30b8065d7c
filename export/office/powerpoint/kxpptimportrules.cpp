/*
 * Answers the import's fixed questions from plain values: which effect, outline, size or format
 * belongs to a number, a name or the first bytes of a file. The functions share no state and need
 * no order of calls. Input without an answer gives false, -1 or an empty string, which leaves the
 * fallback to the caller.
 */
#include "export/office/powerpoint/kxpptimportrules.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include <gdk/gdk.h>
#include <gtk/gtk.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "core/kxfileutils.h"

namespace {

struct EntryEffectRow
{
    int entryEffect;
    KXPptEntranceEffect effect;
};

// Pairs of type and direction for a transition number; several numbers may share one pair, as 1281
// and 3331 both give {2, 3}. The table is searched from the front and needs no sorting.
constexpr EntryEffectRow kEntryEffects[] = {
    {1281, {2, 3}}, {1282, {2, 1}}, {1283, {2, 2}}, {1284, {2, 4}}, {1285, {2, 6}}, {1286, {2, 5}},
    {1287, {2, 8}}, {1288, {2, 7}}, {1793, {1, 0}}, {2561, {4, 6}}, {2562, {4, 5}}, {2563, {4, 8}},
    {2564, {4, 7}}, {2565, {4, 6}}, {2566, {4, 5}}, {2567, {4, 8}}, {2568, {4, 7}}, {2817, {4, 3}},
    {2818, {4, 1}}, {2819, {4, 2}}, {2820, {4, 4}}, {3329, {2, 2}}, {3330, {2, 4}}, {3331, {2, 3}},
    {3332, {2, 1}}, {3333, {2, 7}}, {3334, {2, 8}}, {3335, {2, 5}}, {3337, {2, 2}}, {3338, {2, 1}},
    {3339, {2, 3}}, {3340, {2, 4}}, {3341, {2, 2}}, {3342, {2, 4}}, {3343, {2, 3}}, {3344, {2, 1}},
    {3849, {1, 0}},
};

} // namespace

// When the number is not in the table, effect is left as the caller passed it.
bool kxMapPptEntryEffect(int entryEffect, KXPptEntranceEffect& effect)
{
    for (const EntryEffectRow& row : kEntryEffects) {
        if (row.entryEffect == entryEffect) {
            effect = row.effect;
            return true;
        }
    }
    return false;
}

int kxMapAutoShapeType(int autoShapeType)
{
    switch (autoShapeType) {
    case 1: return 0;
    case 4: return 11;
    case 5: return 1;
    case 9: return 10;
    case 11: return 9;
    case 105: return 2;
    case 106: return 3;
    case 107: return 8;
    default: return -1;
    }
}

wxSize kxFitSlideSizeToDisplay(int w0, int h0, const wxSize& display)
{
    // The 64-bit type keeps the products below from overflowing. A deck of 1920 x 1080 on a
    // display of 1280 x 1024 becomes 1280 x 720 here, and the height test then changes nothing.
    // One of 960 x 720 on 1024 x 600 passes the width test and becomes 800 x 600 in the second.
    long long w = w0, h = h0;
    if (display.x > 0 && w > display.x) {
        h = w > 0 ? display.x * h / w : h;
        w = display.x;
    }
    if (display.y > 0 && h > display.y) {
        w = h > 0 ? display.y * w / h : w;
        h = display.y;
    }
    return wxSize(int(w), int(h));
}

wxSize kxGetImportDisplaySize(wxWindow* window)
{
    GdkDisplay* display = gdk_display_get_default();
    GdkMonitor* monitor = nullptr;
    if (display) {
        if (window && window->GetHandle()) {
            if (GdkWindow* gdkWindow = gtk_widget_get_window(window->GetHandle()))
                monitor = gdk_display_get_monitor_at_window(display, gdkWindow);
        }
        // A window without a GdkWindow yet leaves monitor null, and a display need not have a
        // primary monitor, hence the two further attempts.
        if (!monitor)
            monitor = gdk_display_get_primary_monitor(display);
        if (!monitor && gdk_display_get_n_monitors(display) > 0)
            monitor = gdk_display_get_monitor(display, 0);
    }
    if (!monitor)
        return wxGetDisplaySize();
    GdkRectangle geometry{};
    gdk_monitor_get_geometry(monitor, &geometry);
    if (geometry.width <= 0 || geometry.height <= 0)
        return wxGetDisplaySize();
    return wxSize(geometry.width, geometry.height);
}

wxString kxPptFormatFromName(const wxString& name)
{
    // The search runs from the end, so "a.b.MP4" gives "mp4"; a name that ends in a dot gives an
    // empty string.
    const int dot = name.Find('.', true);
    if (dot == wxNOT_FOUND)
        return wxString();
    const wxString ext = name.Mid(size_t(dot) + 1).Lower();
    if (ext.empty() || ext.length() > 8)
        return wxString();
    for (wxUniChar c : ext) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return wxString();
    }
    return ext;
}

bool kxIsBinaryPresentation(const wxString& path)
{
    static constexpr unsigned char kMagic[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::ifstream in(kxToFsPath(path), std::ios::binary);
    unsigned char head[8] = {};
    // A file that cannot be opened or has fewer than eight bytes fails this read and counts as not
    // binary.
    if (!in.read(reinterpret_cast<char*>(head), sizeof head))
        return false;
    return std::equal(std::begin(kMagic), std::end(kMagic), head);
}
