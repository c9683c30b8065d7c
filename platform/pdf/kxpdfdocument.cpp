/*
 * Draws pages with Cairo in millimetres, lays out text with Pango, and hands the result to qpdf
 * for saving. Drawing calls share a cursor, margins and the current font; each makes sure a page
 * exists, and cells may start a new one, which runs the footer of the old page and the header of
 * the new. Cairo streams its output into a temporary file. Saving or discarding first finishes the
 * document once, after which the drawing context is gone and no page can be added; saving then
 * rereads that temporary file, sets the information entries and password, and renames the result
 * into place.
 */
#include "platform/pdf/kxpdfdocument.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>
#include <unistd.h>

#include <wx/filename.h>
#include <wx/log.h>

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;
constexpr double kA4Width = 210.0;
constexpr double kA4Height = 297.0;
// Room between a cell's border and its text.
constexpr double kCellMargin = 1.0;
// The face of a family nobody added.
const char* const kDefaultFace = "serif";

// Cairo calls this for each piece of output. A missing spool or a short write becomes an error
// that stays on the surface, where Finish picks it up.
cairo_status_t WriteToFile(void* closure, const unsigned char* data, unsigned int length)
{
    auto* file = static_cast<std::FILE*>(closure);
    return file && std::fwrite(data, 1, length, file) == length ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

// Width and height from a JPEG's frame header; false when there is none.
bool JpegSize(const std::string& data, int& width, int& height)
{
    // The cast matters where char is signed: a plain 0xFF byte would compare as -1 and no marker
    // would match.
    const auto byte = [&data](size_t i) { return static_cast<unsigned char>(data[i]); };
    if (data.size() < 4 || byte(0) != 0xFF || byte(1) != 0xD8)
        return false;
    size_t i = 2;
    // Each step needs four bytes, the marker and its length field, so a truncated file ends the
    // walk instead of reading past the data.
    while (i + 4 <= data.size()) {
        if (byte(i) != 0xFF)
            return false;
        const unsigned char marker = byte(i + 1);
        // Any number of 0xFF fill bytes may precede a marker; moving one byte at a time leaves the
        // last of them paired with the marker code.
        if (marker == 0xFF) {
            ++i;
            continue;
        }
        // These markers stand alone, with no length field, so only their two bytes are skipped.
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            i += 2;
            continue;
        }
        // The length is big-endian and counts its own two bytes but not the marker: 00 10 means
        // 16, and the next marker is 18 bytes on. A value below 2 is malformed.
        const size_t length = (size_t(byte(i + 2)) << 8) | byte(i + 3);
        if (length < 2)
            return false;
        // C0 to CF are the frame headers, except C4 (Huffman tables), C8 (reserved) and CC
        // (arithmetic coding tables), which carry no picture size.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // Nine bytes reach the end of the width: marker 2, length 2, sample precision 1,
            // height 2, width 2. Height comes first, so bytes 04 38 07 80 give 1080 high and 1920
            // wide.
            if (i + 9 > data.size())
                return false;
            height = int((size_t(byte(i + 5)) << 8) | byte(i + 6));
            width = int((size_t(byte(i + 7)) << 8) | byte(i + 8));
            return width > 0 && height > 0;
        }
        i += 2 + length;
    }
    return false;
}

// Reads the whole file as bytes. An empty file succeeds with empty data, and Image then turns it
// down because it is neither JPEG nor PNG.
bool ReadFile(const wxString& file, std::string& data)
{
    std::ifstream in(file.fn_str(), std::ios::binary);
    if (!in)
        return false;
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

} // namespace

// The C handles of one document, released in reverse order.
struct KXPdfDocument::Cairo
{
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    PangoFontMap* fontMap = nullptr;
    PangoContext* context = nullptr;

    // Each handle is tested because Finish releases the drawing context and surface early and sets
    // them to null. For a document never finished, destroying the surface here makes Cairo write
    // out the rest.
    ~Cairo()
    {
        if (context)
            g_object_unref(context);
        if (fontMap)
            g_object_unref(fontMap);
        if (cr)
            cairo_destroy(cr);
        if (surface)
            cairo_surface_destroy(surface);
    }
};

// Owns one Pango layout for the length of a scope. Copying is disabled since two owners would drop
// the same reference twice.
struct KXPdfDocument::Layout
{
    PangoLayout* layout;
    explicit Layout(PangoContext* context) : layout(pango_layout_new(context)) {}
    ~Layout() { g_object_unref(layout); }
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;
};

// Any value other than kLandscape means portrait. The page size initialisers read m_orientation,
// which works because the class declares it before them. No page exists yet; the page number stays
// 0 until AddPage.
KXPdfDocument::KXPdfDocument(int orientation)
    : m_spool(std::tmpfile()),
      m_cairo(std::make_unique<Cairo>()),
      m_orientation(orientation == kLandscape ? kLandscape : kPortrait),
      m_pageWidth(m_orientation == kLandscape ? kA4Height : kA4Width),
      m_pageHeight(m_orientation == kLandscape ? kA4Width : kA4Height)
{
    // The document goes to a nameless file as Cairo writes it, and qpdf reads it back from
    // there: a handout of screenshots runs to hundreds of megabytes, which memory would hold
    // twice over while qpdf rewrote it.
    m_cairo->surface = cairo_pdf_surface_create_for_stream(WriteToFile, m_spool.get(), m_pageWidth * kPointsPerMm,
                                                           m_pageHeight * kPointsPerMm);
    m_cairo->cr = cairo_create(m_cairo->surface);
    // Every length the callers give is in millimetres.
    cairo_scale(m_cairo->cr, kPointsPerMm, kPointsPerMm);

    // A font configuration of the document's own, so the fonts it adds reach no one else.
    m_cairo->fontMap = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    FcConfig* config = FcInitLoadConfigAndFonts();
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(m_cairo->fontMap), config);
    // The font map holds its own reference to the configuration, so the one obtained here is given
    // up.
    FcConfigDestroy(config);
    m_cairo->context = pango_font_map_create_context(m_cairo->fontMap);
    pango_cairo_update_context(m_cairo->cr, m_cairo->context);
    // A point is 1/72 inch and the user unit a millimetre: 25.4 units to the inch.
    pango_cairo_context_set_resolution(m_cairo->context, 25.4);
    // Widths must be those of the outlines: hinted metrics would round advances to whole
    // millimetres.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(m_cairo->context, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(m_cairo->context, FALSE);
}

KXPdfDocument::~KXPdfDocument()
{
    std::fill(m_password.begin(), m_password.end(), '\0');
}

void KXPdfDocument::AddFontSearchPath(const wxString& folder)
{
    m_fontPath.push_back(folder);
}

// Folders are tried in the order added, and the first one holding the file decides: if that file
// is no usable font, later folders are not searched. The family is tied to the name read from the
// font, since that is what Pango looks up.
bool KXPdfDocument::AddFont(const wxString& family, const wxString& file)
{
    for (const wxString& folder : m_fontPath) {
        const wxString path = wxFileName(folder, file).GetFullPath();
        if (!wxFileName::FileExists(path))
            continue;
        const wxCharBuffer name = path.fn_str();
        int count = 0;
        FcPattern* pattern = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(name.data()), 0, nullptr, &count);
        if (!pattern)
            return false;
        FcChar8* faceName = nullptr;
        wxString face;
        // The string returned belongs to the pattern, so it is copied before the pattern is
        // destroyed.
        if (FcPatternGetString(pattern, FC_FAMILY, 0, &faceName) == FcResultMatch)
            face = wxString::FromUTF8(reinterpret_cast<const char*>(faceName));
        FcPatternDestroy(pattern);
        FcConfig* config = pango_fc_font_map_get_config(PANGO_FC_FONT_MAP(m_cairo->fontMap));
        if (face.empty() || !FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(name.data())))
            return false;
        // Both the font map and the context cache lookups; telling them of the change lets layouts
        // made from now on find the new face.
        pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(m_cairo->fontMap));
        pango_context_changed(m_cairo->context);
        m_faces.emplace_back(family, face);
        return true;
    }
    return false;
}

bool KXPdfDocument::HasFont(const wxString& family) const
{
    return std::any_of(m_faces.begin(), m_faces.end(), [&](const auto& entry) { return entry.first == family; });
}

// The first entry wins, so adding a family a second time does not change the face it draws with.
wxString KXPdfDocument::GetFontFace(const wxString& family) const
{
    for (const auto& [name, face] : m_faces)
        if (name == family)
            return face;
    return kDefaultFace;
}

// Nothing is looked up here. ApplyFont resolves the family at each use, so the font may be added
// after it is selected.
void KXPdfDocument::SetFont(const wxString& family, double sizePt)
{
    m_family = family;
    m_fontSize = sizePt;
}

void KXPdfDocument::SetFontSize(double sizePt)
{
    m_fontSize = sizePt;
}

// Takes components from 0 to 255 and keeps them as Cairo's 0 to 1: 51 becomes 0.2.
void KXPdfDocument::SetTextColour(int red, int green, int blue)
{
    m_textColour[0] = red / 255.0;
    m_textColour[1] = green / 255.0;
    m_textColour[2] = blue / 255.0;
}

// A negative right margin copies the left one. The cursor stays where it is until something
// returns it to a margin.
void KXPdfDocument::SetMargins(double left, double top, double right)
{
    m_left = left;
    m_top = top;
    m_right = right < 0 ? left : right;
}

void KXPdfDocument::SetAutoPageBreak(bool on, double bottomMargin)
{
    m_autoBreak = on;
    m_bottom = bottomMargin;
}

// The flag turns off automatic breaks while the footer draws. Its cells usually lie below the
// break line, and a break there would end the page again and call Footer without end.
void KXPdfDocument::EndPage()
{
    m_inFooter = true;
    Footer();
    m_inFooter = false;
}

void KXPdfDocument::AddPage(int orientation)
{
    if (m_finished)
        return;
    const int wanted = orientation == kLandscape || orientation == kPortrait ? orientation : m_orientation;
    // The footer runs before the size and orientation change, so it still sees the geometry of the
    // page it belongs to.
    if (m_page > 0) {
        EndPage();
        cairo_show_page(m_cairo->cr);
    }
    m_orientation = wanted;
    m_pageWidth = wanted == kLandscape ? kA4Height : kA4Width;
    m_pageHeight = wanted == kLandscape ? kA4Width : kA4Height;
    // Cairo applies a new size to the current page only if nothing has been drawn on it, so this
    // comes after the old page is shown and before Header.
    cairo_pdf_surface_set_size(m_cairo->surface, m_pageWidth * kPointsPerMm, m_pageHeight * kPointsPerMm);
    // Counted before Header runs: the header then sees its own page number, and its cells find a
    // page in EnsurePage rather than starting another.
    ++m_page;
    m_x = m_left;
    m_y = m_top;
    Header();
}

void KXPdfDocument::EnsurePage()
{
    if (m_page == 0)
        AddPage();
}

// A negative x counts from the right edge: -30 on a 210 mm page is 180.
void KXPdfDocument::SetX(double x)
{
    m_x = x >= 0 ? x : m_pageWidth + x;
}

void KXPdfDocument::SetY(double y)
{
    m_x = m_left;
    m_y = y >= 0 ? y : m_pageHeight + y;
}

void KXPdfDocument::SetXY(double x, double y)
{
    // SetY resets x to the left margin, so it has to come before SetX.
    SetY(y);
    SetX(x);
}

void KXPdfDocument::Ln(double h)
{
    m_x = m_left;
    m_y += h < 0 ? m_lastHeight : h;
}

void KXPdfDocument::ApplyFont(Layout& layout) const
{
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, GetFontFace(m_family).utf8_str());
    // Pango takes sizes in 1/1024 of a point, so 10.5 becomes 10752.
    pango_font_description_set_size(description, static_cast<gint>(m_fontSize * PANGO_SCALE));
    pango_layout_set_font_description(layout.layout, description);
    pango_font_description_free(description);
}

void KXPdfDocument::Cell(double w, double h, const wxString& text, int border, int ln, Align align)
{
    EnsurePage();
    // With a 297 mm page and a bottom margin of 20 the line is at 277: a cell 6 high at y 271 just
    // fits, one at 272 moves to the next page.
    if (m_autoBreak && !m_inFooter && m_y + h > m_pageHeight - m_bottom) {
        // AddPage puts x at the left margin; restoring it keeps a row or column going at the same
        // place on the new page.
        const double x = m_x;
        AddPage(m_orientation);
        m_x = x;
    }
    if (w <= 0)
        w = m_pageWidth - m_right - m_x;
    cairo_t* cr = m_cairo->cr;
    if (border == kFrame) {
        cairo_set_source_rgb(cr, m_drawColour[0], m_drawColour[1], m_drawColour[2]);
        cairo_set_line_width(cr, 0.2);
        cairo_rectangle(cr, m_x, m_y, w, h);
        cairo_stroke(cr);
    }
    if (!text.empty()) {
        Layout layout(m_cairo->context);
        ApplyFont(layout);
        const wxScopedCharBuffer utf8 = text.utf8_str();
        pango_layout_set_text(layout.layout, utf8.data(), static_cast<int>(utf8.length()));
        PangoRectangle logical;
        pango_layout_get_extents(layout.layout, nullptr, &logical);
        const double width = double(logical.width) / PANGO_SCALE;
        const double height = double(logical.height) / PANGO_SCALE;
        // For a box 50 wide and text 20 wide the offset is 1 at the left, 15 centred and 29 at the
        // right. Nothing clips or wraps, so longer text runs over the box.
        double dx = kCellMargin;
        if (align == kAlignCentre)
            dx = (w - width) / 2;
        else if (align == kAlignRight)
            dx = w - kCellMargin - width;
        cairo_set_source_rgb(cr, m_textColour[0], m_textColour[1], m_textColour[2]);
        cairo_move_to(cr, m_x + dx, m_y + (h - height) / 2);
        pango_cairo_show_layout(cr, layout.layout);
        cairo_new_path(cr);
    }
    m_lastHeight = h;
    if (ln == kRight) {
        m_x += w;
    } else {
        m_y += h;
        if (ln == kNextLine)
            m_x = m_left;
    }
}

// Returns the wrapped lines for MultiCell and LineCount, which keeps the two in agreement. One
// trailing newline is dropped, so "a\n" is one line and "a\n\n" two; empty text still gives one
// blank line.
std::vector<wxString> KXPdfDocument::SplitLines(double w, const wxString& text)
{
    wxString plain = text;
    plain.Replace("\r", wxString());
    if (plain.EndsWith("\n"))
        plain.RemoveLast();
    if (plain.empty())
        return {wxString()};
    Layout layout(m_cairo->context);
    ApplyFont(layout);
    // Pango reports line starts and lengths in UTF-8 bytes, so the lines are cut from this byte
    // string and not from the wxString.
    const std::string utf8 = plain.utf8_string();
    pango_layout_set_text(layout.layout, utf8.data(), static_cast<int>(utf8.size()));
    // Leaves the margin Cell keeps on both sides: a width of 50 wraps at 48. The floor of zero
    // matters because Pango reads a width of -1 as no wrapping.
    pango_layout_set_width(layout.layout, static_cast<int>(std::max(0.0, w - 2 * kCellMargin) * PANGO_SCALE));
    pango_layout_set_wrap(layout.layout, PANGO_WRAP_WORD_CHAR);
    std::vector<wxString> lines;
    for (GSList* item = pango_layout_get_lines_readonly(layout.layout); item; item = item->next) {
        const auto* line = static_cast<const PangoLayoutLine*>(item->data);
        std::string part = utf8.substr(static_cast<size_t>(line->start_index), static_cast<size_t>(line->length));
        // The space at a wrap point would otherwise count towards the width and shift centred or
        // right-aligned lines.
        while (!part.empty() && (part.back() == '\n' || part.back() == ' '))
            part.pop_back();
        lines.push_back(wxString::FromUTF8(part));
    }
    return lines;
}

int KXPdfDocument::LineCount(double w, const wxString& text)
{
    if (w <= 0)
        w = m_pageWidth - m_right - m_x;
    return static_cast<int>(SplitLines(w, text).size());
}

void KXPdfDocument::MultiCell(double w, double h, const wxString& text, int border, Align align)
{
    EnsurePage();
    if (w <= 0)
        w = m_pageWidth - m_right - m_x;
    // Each line is a cell of its own, so the text can break across pages between lines, and a
    // frame is drawn around each line. kBelow holds x until the last line is done.
    for (const wxString& line : SplitLines(w, text))
        Cell(w, h, line, border, kBelow, align);
    m_x = m_left;
}

// Places the picture at absolute coordinates; the cursor does not move and no page break is
// triggered. The file's contents, not its name, decide whether it is taken as JPEG.
bool KXPdfDocument::Image(const wxString& file, double x, double y, double w, double h)
{
    EnsurePage();
    std::string data;
    if (!ReadFile(file, data))
        return false;
    cairo_surface_t* picture = nullptr;
    int width = 0;
    int height = 0;
    const bool jpeg = JpegSize(data, width, height);
    if (jpeg) {
        // The JPEG goes into the document as it is. The surface carrying it is one pixel: the
        // document keeps every picture's surface to the end, and full-size pixels nobody
        // reads would cost megabytes a page.
        picture = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
        auto* copy = static_cast<unsigned char*>(std::malloc(data.size()));
        if (!copy) {
            cairo_surface_destroy(picture);
            return false;
        }
        std::memcpy(copy, data.data(), data.size());
        // Cairo frees the copy itself once it no longer needs it, which is why it was allocated
        // with malloc.
        cairo_surface_set_mime_data(picture, CAIRO_MIME_TYPE_JPEG, copy, data.size(), std::free, copy);
    } else {
        picture = cairo_image_surface_create_from_png(file.fn_str());
    }
    // A failed PNG load returns a surface in an error state, not null, so the status is tested and
    // the surface still has to be destroyed.
    if (cairo_surface_status(picture) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(picture);
        return false;
    }
    if (!jpeg) {
        width = cairo_image_surface_get_width(picture);
        height = cairo_image_surface_get_height(picture);
    }
    if (width <= 0 || height <= 0 || w <= 0 || h <= 0) {
        cairo_surface_destroy(picture);
        return false;
    }
    const int surfaceWidth = cairo_image_surface_get_width(picture);
    const int surfaceHeight = cairo_image_surface_get_height(picture);
    cairo_t* cr = m_cairo->cr;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // Scales from the surface's own pixels to the box: a PNG 1800 pixels wide in a 90 mm box gives
    // 0.05, while the one-pixel JPEG surface gives 90.
    cairo_scale(cr, w / surfaceWidth, h / surfaceHeight);
    cairo_set_source_surface(cr, picture, 0, 0);
    // Painted whole and unpadded, so the PDF surface can take a JPEG's own data.
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(picture);
    return true;
}

void KXPdfDocument::Bookmark(const wxString& title, int level, double y)
{
    EnsurePage();
    if (level < 0)
        level = 0;
    // A level can be at most one deeper than the last entry: after a single top-level entry, level
    // 3 is taken as 1.
    if (level > static_cast<int>(m_outlines.size()))
        level = static_cast<int>(m_outlines.size());
    const int parent = level == 0 ? CAIRO_PDF_OUTLINE_ROOT : m_outlines[static_cast<size_t>(level - 1)];
    const double at = (y < 0 ? m_y : y) * kPointsPerMm;
    // Whole points, so the attribute text reads the same in every locale.
    const std::string link =
        "page=" + std::to_string(m_page) + " pos=[0 " + std::to_string(static_cast<long>(at)) + "]";
    const int id = cairo_pdf_surface_add_outline(m_cairo->surface, parent, title.utf8_str(), link.c_str(),
                                                 CAIRO_PDF_OUTLINE_FLAG_OPEN);
    // Cutting the list drops the deeper entries of the previous branch. After levels 0, 1, 2 and
    // then 1, the next level 2 entry nests under the newer level 1.
    m_outlines.resize(static_cast<size_t>(level) + 1);
    m_outlines[static_cast<size_t>(level)] = id;
}

// Keys reach qpdf unchanged, so they need the leading slash of a PDF name, as in /Title. For a
// repeated key the later value replaces the earlier.
void KXPdfDocument::SetInfoEntry(const wxString& key, const wxString& value)
{
    m_info.emplace_back(key, value);
}

void KXPdfDocument::SetProtection(const wxString& password)
{
    std::fill(m_password.begin(), m_password.end(), '\0');
    m_password = password.utf8_string();
}

bool KXPdfDocument::Finish()
{
    if (m_finished)
        return m_error.empty();
    // A document nobody drew on still gets one page, with its header and footer.
    EnsurePage();
    EndPage();
    cairo_destroy(m_cairo->cr);
    m_cairo->cr = nullptr;
    cairo_surface_finish(m_cairo->surface);
    // Read after the surface is finished, which writes the remaining output, and before it is
    // destroyed, so errors from any earlier write show up here.
    const cairo_status_t status = cairo_surface_status(m_cairo->surface);
    cairo_surface_destroy(m_cairo->surface);
    m_cairo->surface = nullptr;
    m_finished = true;
    if (status != CAIRO_STATUS_SUCCESS) {
        m_error = wxString::FromUTF8(cairo_status_to_string(status));
        return false;
    }
    if (!m_spool) {
        m_error = "No temporary file could be made for the document.";
        return false;
    }
    // Bytes may still sit in the stdio buffer; flushing now reports a full disk here.
    if (std::fflush(m_spool.get()) != 0) {
        m_error = wxString::FromUTF8(std::strerror(errno));
        return false;
    }
    return true;
}

void KXPdfDocument::Discard()
{
    // Finishing comes first so that Cairo has nothing left to write when the spool closes.
    Finish();
    m_spool.reset();
}

bool KXPdfDocument::SaveAsFile(const wxString& path)
{
    if (!Finish())
        return false;
    if (!m_spool) {
        m_error = "The document was discarded.";
        return false;
    }
    const wxFileName target(path);
    // Being in the target's own folder keeps the rename within one file system. For report.pdf and
    // process 42 the name is .report.pdf.42.part.
    const wxString temp =
        wxFileName(target.GetPath(), wxString::Format(".%s.%ld.part", target.GetFullName(), static_cast<long>(getpid())))
            .GetFullPath();
    const std::string tempName(temp.fn_str());
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        // Writing left the position at the end of the spool. The false in the next call tells qpdf
        // not to close the file, which m_spool still owns.
        std::rewind(m_spool.get());
        pdf.processFile("document", m_spool.get(), false);
        QPDFObjectHandle info = QPDFObjectHandle::newDictionary();
        for (const auto& [key, value] : m_info)
            info.replaceKey(key.utf8_string(), QPDFObjectHandle::newUnicodeString(value.utf8_string()));
        pdf.getTrailer().replaceKey("/Info", pdf.makeIndirectObject(info));
        QPDFWriter writer(pdf, tempName.c_str());
        if (!m_password.empty())
            writer.setR6EncryptionParameters(m_password.c_str(), m_password.c_str(), false, true, false, true, false,
                                             true, qpdf_r3p_low, true);
        writer.write();
    } catch (const std::exception& e) {
        // qpdf reports failures by throwing. The writer has already been destroyed by now, so the
        // partial file can be removed.
        m_error = wxString::FromUTF8(e.what());
        std::remove(tempName.c_str());
        return false;
    }
    std::error_code error;
    std::filesystem::rename(tempName, std::string(path.fn_str()), error);
    if (error) {
        m_error = wxString::FromUTF8(error.message());
        std::remove(tempName.c_str());
        return false;
    }
    return true;
}
