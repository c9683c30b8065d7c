// The shapes of a slide as slide objects: pictures as images, sounds and movies as media
// objects, the outlines notes have as notes with their text, outline and fill, other shapes
// with text as notes filled with the shape's picture, and the rest as pictures. Every shape
// handled is hidden in the working copy, so the slide's background shows only what is left.
#include "export/office/powerpoint/kxpptimport.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>
#include <memory>

#include <wx/image.h>
#include <wx/intl.h>

#include "export/office/powerpoint/kxpptimportrules.h"
#include "export/office/powerpoint/kxppttextxhtml.h"
#include "core/kxgeometry.h"
#include "media/kxmediareader.h"
#include "media/kxmediasettings.h"
#include "model/objects/kxcontrolaudio.h"
#include "model/objects/kxcontrolimage.h"
#include "model/objects/kxcontrolvideo.h"
#include "model/objects/kxnote.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "model/styles/kxeffect.h"
#include "model/styles/kxfillstyle.h"
#include "model/styles/kxlinestyle.h"
#include "model/styles/kxstyle.h"
#include "model/styles/kxtextstyle.h"
#include "widgets/kxprogressdialog.h"

namespace {

constexpr double kPx = KXPptImportContext::kPointsToPixels;
constexpr char kResourceError[] = "Error while adding resource into project";
constexpr char kInsertError[] = "Error while inserting object to slide";

// Counts the members below a group and is 0 for other shapes; type 6 is a group. A nested group
// counts as a member itself and adds its own members: a group of three, one of them a group of
// two, gives 5.
int GroupMembers(const KXPptShape& shape)
{
    if (shape.GetType() != 6)
        return 0;
    KXPptGroupItems items = shape.GetGroupItems();
    if (!items.IsOk())
        return 0;
    const int count = int(items.GetCount());
    int total = count;
    for (int i = 1; i <= count; ++i) {
        const KXPptShape member = items.Item(i);
        if (member.IsOk())
            total += GroupMembers(member);
    }
    return total;
}

// The stored ARGB of a colour format and a transparency.
std::uint32_t Argb(const KXPptColorFormat& colour, double transparency)
{
    // Office keeps red in the lowest byte and blue in the third, while the project wants alpha,
    // red, green, blue from the top, so red and blue change places. Pure red, 0x0000FF, with a
    // transparency of 0.2 becomes 0xCCFF0000. A colour that cannot be read counts as black, and
    // the clamp keeps a transparency outside 0 to 1 from spilling into the other bytes.
    const long rgb = colour.IsOk() ? long(colour.GetRGB()) : 0;
    const std::uint32_t alpha = std::uint32_t(std::clamp(kxRoundHalfAway((1 - transparency) * 255), 0, 255));
    return (alpha << 24) | (std::uint32_t(rgb & 0xFF) << 16) | (std::uint32_t((rgb >> 8) & 0xFF) << 8) |
           std::uint32_t((rgb >> 16) & 0xFF);
}

// Exports the shape at project scale into the export file and loads it; false when nothing came.
bool ExportShapePicture(KXPptImportContext& context, KXPptShape& shape, wxImage& picture)
{
    // With the ratio locked, each of the two scale calls would change both sides and the factor
    // would be applied twice. The scaling changes the shape in the working copy, so callers must
    // read its position and size before they come here.
    shape.SetLockAspectRatio(0);
    // The horizontal scale both ways, so the picture keeps the shape's proportions.
    shape.ScaleWidth(context.horizontalScale * kPx, 0, 0);
    shape.ScaleHeight(context.horizontalScale * kPx, 0, 0);
    // Format 2 is PNG, the type the next line loads. The export file is shared by the whole run,
    // so the picture has to be handed to the resource table before another shape is exported.
    shape.Export(context.GetExportFile(), 2, 0, 0, 4);
    return picture.LoadFile(context.GetExportFile(), wxBITMAP_TYPE_PNG) && picture.IsOk();
}

// The picture as an image resource of the project, listed for the caller; null (error text set)
// when the project refused it.
CKXResourceItemInfo* AddPictureResource(KXPptImportContext& context, const KXPptShape& shape, const wxImage& picture)
{
    auto* item = new CKXResourceItemInfo(4, 16);
    item->SetName(shape.GetName());
    item->SetFormat("png");
    item->SetSize(picture.GetWidth(), picture.GetHeight());
    CKXResourcesTableMan* table = context.project->GetResourcesTable();
    // The item is still owned here while the table may refuse it, hence the delete. After success
    // the pointer goes on to the caller's list and to the object that shows the picture.
    if (!table || !table->AddItem(item, context.GetExportFile(), false)) {
        delete item;
        context.errorText = kResourceError;
        return nullptr;
    }
    if (context.resources)
        context.resources->push_back(item);
    return item;
}

// The last step for the objects made in this file. It takes ownership of control: after a failure
// the object is deleted here, so callers release theirs and must not touch it again.
int AddToSlide(KXPptImportContext& context, CKXControl* control)
{
    // What the deck drew comes without the project's default shadow; a shadow of the deck's
    // own is set by the caller, or is part of the shape's picture.
    if (!control->GetStyle().GetOwn().GetShadow()) {
        // Set when the object has no shadow of its own yet, so the one that kxImportShapeAsNote
        // has chosen stays.
        auto none = std::make_unique<CKXDropShadow>();
        none->SetType(kxSHADOW_HIDDEN);
        control->GetStyle().GetOwn().SetShadow(std::move(none));
    }
    if (!context.currentSlide || context.currentSlide->AddTopLevelControl(control, -1) < 0) {
        delete control;
        context.errorText = kInsertError;
        return kxPPT_IMPORT_FAILED;
    }
    return kxPPT_IMPORT_DONE;
}

std::unique_ptr<CKXLineStyle> LineOf(KXPptImportContext& context, const KXPptLineFormat& line)
{
    // Office tells true as -1, so a test for 1 would miss visible lines.
    if (!line.IsOk() || line.GetVisible() != -1)
        return std::make_unique<CKXLineNoneStyle>();
    auto solid = std::make_unique<CKXLineSolidStyle>();
    solid->SetColour(Argb(line.GetForeColor(), line.GetTransparency()));
    // A visible line of no weight is the thinnest line the deck's program draws.
    double width = line.GetWeight() * kPx * (context.horizontalScale + context.verticalScale) / 2;
    // The mean of the two scales gives one width for horizontal and vertical sides alike. With
    // both scales at 1, a line of 2.25 points is 3 pixels wide, and one of 0.5 points comes to
    // 0.67 and is raised to 1.
    if (width < 1)
        width = 1;
    solid->SetWidth(kxRoundHalfAway(width));
    // The numbers are Office dash styles: 1 solid, 3 round dots, 4 dashes, 5 dash and dot. For
    // other numbers the dash and the cap stay as the new line style has them.
    switch (line.GetDashStyle()) {
    case 1:
        solid->SetDashStyle(kxLINE_DASH_SOLID);
        solid->SetCap(kxLINE_CAP_SQUARE);
        break;
    case 3:
        solid->SetDashStyle(kxLINE_DASH_DOT);
        solid->SetCap(kxLINE_CAP_ROUND);
        break;
    case 4:
        solid->SetDashStyle(kxLINE_DASH_DASH);
        solid->SetCap(kxLINE_CAP_SQUARE);
        break;
    case 5:
        solid->SetDashStyle(kxLINE_DASH_DASHDOT);
        solid->SetCap(kxLINE_CAP_SQUARE);
        break;
    default:
        break;
    }
    return solid;
}

std::unique_ptr<CKXLineStyle> OutlineOf(KXPptImportContext& context, const KXPptShape& shape)
{
    return LineOf(context, shape.GetLine());
}

// A cell's note has one outline for its four borders: the heaviest the cell shows, or none
// when it shows none. Where the program tells nothing of borders, the cells have the grid's
// lines, thin and grey, so that they still read as a table.
std::unique_ptr<CKXLineStyle> CellOutline(KXPptImportContext& context, const KXPptCell& cell)
{
    KXPptBorders borders = cell.GetBorders();
    std::unique_ptr<CKXLineStyle> heaviest;
    double weight = -1;
    bool any = false;
    // Sides 1 to 4 are top, left, bottom and right; the diagonal borders that follow them are not
    // asked for.
    for (long side = 1; borders.IsOk() && side <= 4; ++side) {
        KXPptLineFormat border = borders.Item(side);
        if (!border.IsOk())
            continue;
        // Records that a border could be read at all, whether shown or not. This later tells a
        // cell without visible borders, which gets no line, from a program that tells nothing,
        // where the grey grid line is used.
        any = true;
        // The start value of -1 lets a visible border of weight 0 win too. On equal weights the
        // earlier side stays: top 1, left 3 and bottom 3 give the left border.
        if (border.GetVisible() == -1 && border.GetWeight() > weight) {
            weight = border.GetWeight();
            heaviest = LineOf(context, border);
        }
    }
    if (heaviest)
        return heaviest;
    if (any)
        return std::make_unique<CKXLineNoneStyle>();
    auto grid = std::make_unique<CKXLineSolidStyle>();
    grid->SetColour(0xFF808080u);
    grid->SetWidth(1);
    return grid;
}

// A table becomes a note for each cell, laid out as the table's grid with the cell's text and
// fill: the text stays editable, as the table's own would be.
int ImportTable(KXPptImportContext& context, KXPptShape& shape)
{
    KXPptTable table = shape.GetTable();
    KXPptColumns columns = table.GetColumns();
    KXPptRows rows = table.GetRows();
    // Without its table, columns or rows the shape is still kept, as one picture.
    if (!table.IsOk() || !columns.IsOk() || !rows.IsOk())
        return kxImportShapeAsPicture(context, shape);
    const long columnCount = columns.GetCount(), rowCount = rows.GetCount();
    std::vector<double> widths, heights;
    for (long c = 1; c <= columnCount; ++c)
        widths.push_back(columns.Item(c).GetWidth());
    for (long r = 1; r <= rowCount; ++r)
        heights.push_back(rows.Item(r).GetHeight());
    // The heights as the deck gives them are kept beside the adjusted ones: cell shapes report
    // their place and size in these, while the notes are drawn with the others.
    const std::vector<double> given = heights;
    // Rows the deck leaves to their text share the frame's height.
    double fixed = 0;
    long open = 0;
    for (double h : heights) {
        fixed += h;
        open += h <= 0;
    }
    // In a frame 100 high with rows of 40, 0 and 0, the spare 60 is split into 30 for each open
    // row. If the given rows already exceed the frame, the spare is 0 and open rows stay at 0.
    const double spare = std::max(0.0, shape.GetHeight() - fixed);
    for (double& h : heights)
        if (h <= 0)
            h = open > 0 ? spare / double(open) : 0;
    const auto px = [&context](double points, bool horizontal) {
        return points * kPx * (horizontal ? context.horizontalScale : context.verticalScale);
    };
    // How many of sides, from first on, make up extent: a merged cell's box spans them.
    const auto spanOf = [](const std::vector<double>& sides, size_t first, double extent) {
        // The first side is taken whatever its size, and 0.01 point absorbs rounding in the
        // reported sizes. With sides of 50, 50 and 80 and an extent of 100 from the first one, the
        // sum reaches 100 after two sides and the result is 2.
        size_t n = 0;
        for (double sum = 0; first + n < sides.size() && (n == 0 || sum < extent - 0.01); ++n)
            sum += sides[first + n];
        return std::max<size_t>(1, n);
    };
    // top follows the rows as drawn; givenTop as the deck gives them, which is where a cell's
    // shape says it stands.
    double top = shape.GetTop(), givenTop = shape.GetTop();
    for (long r = 1; r <= rowCount; ++r) {
        double left = shape.GetLeft();
        for (long c = 1; c <= columnCount; ++c) {
            double w = widths[size_t(c - 1)], h = heights[size_t(r - 1)];
            KXPptShape cell = table.Cell(r, c).GetShape();
            // A cell merged into another shows that one's box: the area is one note, made at
            // its first cell, with the text the deck shows across it.
            if (cell.IsOk() && cell.GetWidth() > 0) {
                // A cell whose shape stands elsewhere is covered by a merged cell that has its
                // note already. It makes no note, but its column width must still be added, or the
                // rest of the row would slide to the left.
                if (std::abs(cell.GetLeft() - left) > 0.01 || std::abs(cell.GetTop() - givenTop) > 0.01) {
                    left += w;
                    continue;
                }
                const size_t across = spanOf(widths, size_t(c - 1), cell.GetWidth());
                // Rows are matched against the given heights, because the cell's own height is
                // told in them. The note's height is then summed from the adjusted heights over
                // the same number of rows.
                const size_t down = spanOf(given, size_t(r - 1), cell.GetHeight());
                w = std::accumulate(widths.begin() + long(c - 1), widths.begin() + long(c - 1 + long(across)), 0.0);
                h = std::accumulate(heights.begin() + long(r - 1), heights.begin() + long(r - 1 + long(down)), 0.0);
            }
            auto note = std::make_unique<CKXNote>(kxNOTE_SHAPE, context.project);
            note->SetShapeType(0);
            // Edges are rounded, not sizes, so neighbouring notes meet without gaps or overlaps.
            // At a scale of 1, columns with edges at 0, 10 and 20 points have them at 0, 13 and 27
            // pixels, which makes widths of 13 and 14; two rounded widths of 13 would end at 26.
            const int x = kxRoundHalfAway(px(left, true) + context.offsetX);
            const int y = kxRoundHalfAway(px(top, false) + context.offsetY);
            note->SetRect(wxRect(x, y, std::max(1, kxRoundHalfAway(px(left + w, true) + context.offsetX) - x),
                                 std::max(1, kxRoundHalfAway(px(top + h, false) + context.offsetY) - y)));
            if (cell.IsOk() && cell.GetHasTextFrame()) {
                KXPptTextRange range = cell.GetTextFrame().GetTextRange();
                if (range.IsOk())
                    note->SetHtmlText(kxConvertTextFrameToXHTML(context, range));
            }
            KXPptFillFormat fill = cell.IsOk() ? cell.GetFill() : KXPptFillFormat();
            // Type 1 is a solid fill. Cells with another kind of fill, or with none, become notes
            // without a fill.
            if (fill.IsOk() && fill.GetVisible() == -1 && fill.GetType() == 1)
                note->GetStyle().GetOwn().SetFill(
                    std::make_unique<CKXFillSolidStyle>(Argb(fill.GetForeColor(), fill.GetTransparency())));
            else
                note->GetStyle().GetOwn().SetFill(std::make_unique<CKXFillNoneStyle>());
            note->GetStyle().GetOwn().SetLine(CellOutline(context, table.Cell(r, c)));
            if (const int result = AddToSlide(context, note.release()); result != kxPPT_IMPORT_DONE)
                return result;
            // The width of the column and not w, which may by now span several columns of a merged
            // cell; the covered cells add their own widths when the loop reaches them.
            left += widths[size_t(c - 1)];
        }
        // Both tops move on together, one by the drawn height and the other by the given one.
        top += heights[size_t(r - 1)];
        givenTop += given[size_t(r - 1)];
    }
    return kxPPT_IMPORT_DONE;
}

} // namespace

// Reads the shape type from the note, so the note must have its final type before this call. Note
// types that are not listed below keep their adjust values.
void kxApplyCalloutAdjustments(KXPptImportContext& context, CKXNote& note, KXPptAdjustments adjustments)
{
    if (!adjustments.IsOk())
        return;
    // A shape the deck left at its outline's defaults keeps the note's own.
    const long count = adjustments.GetCount();
    if (count < 1)
        return;
    const int version = kxGetPptMajorVersion(context);
    const double a1 = adjustments.GetItem(1), a2 = count >= 2 ? adjustments.GetItem(2) : 0.5;
    const auto set = [&](int i, double value) { note.SetAdjust(i, value); };
    switch (note.GetShapeType()) {
    case 1:
    case 9:
        set(0, 2 * a1);
        break;
    case 2:
    case 3:
    case 8:
        // The project counts a tip from the centre in half sizes. From version 12 on the value is
        // an offset from the centre already and is just doubled; before that it runs from the
        // corner, where the centre is 0.5. A tip at -0.2 in the newer count is 0.3 in the older
        // one, and both give -0.4.
        if (version >= 12) {
            set(0, 2 * a1);
            set(1, 2 * a2);
        } else {
            set(0, 2 * a1 - 1);
            set(1, 2 * a2 - 1);
        }
        break;
    default:
        break;
    }
}

// Adds the members of groups to the count of the shapes themselves; the group counts as a shape as
// well. The collections of the presentation program are numbered from 1.
int kxCountPptShapes(KXPptShapes shapes)
{
    if (!shapes.IsOk())
        return 0;
    const int count = int(shapes.GetCount());
    int total = count;
    for (int i = 1; i <= count; ++i) {
        const KXPptShape shape = shapes.Item(i);
        if (shape.IsOk())
            total += GroupMembers(shape);
    }
    return total;
}

int kxImportPptShapes(KXPptImportContext& context, KXPptShapes shapes)
{
    if (!shapes.IsOk())
        return kxPPT_IMPORT_DONE;
    const int count = int(shapes.GetCount());
    // Handled shapes are hidden and not deleted, so the count and the numbers stay valid during
    // the loop. The first result other than done ends it and is passed up, which is how a cancel
    // or a failure gets out of the slide.
    for (int i = 1; i <= count; ++i) {
        const int result = kxImportPptShape(context, shapes.Item(i));
        if (result != kxPPT_IMPORT_DONE)
            return result;
    }
    return kxPPT_IMPORT_DONE;
}

// Chooses the way a shape is imported by its kind and hides it afterwards. Groups come back into
// this function for each member, so members go through the same choice and the same hiding at
// whatever depth they lie.
int kxImportPptShape(KXPptImportContext& context, KXPptShape shape)
{
    // The progress value is not moved on here; the call keeps the dialog alive and learns of a
    // cancel before work on the shape begins.
    if (context.progressDialog && !context.progressDialog->Update(context.progress, wxString()))
        return kxPPT_IMPORT_CANCELLED;
    if (!shape.IsOk())
        return kxPPT_IMPORT_DONE;
    int result = kxPPT_IMPORT_DONE;
    // The numbers are Office shape types: 3 chart, 6 group, 13 picture, 14 placeholder, 16 media,
    // 19 table. The remaining kinds take the note path, which itself falls back to a picture where
    // a note does not fit.
    switch (shape.GetType()) {
    case 6: {
        KXPptGroupItems items = shape.GetGroupItems();
        if (items.IsOk()) {
            const int count = int(items.GetCount());
            for (int i = 1; i <= count && result == kxPPT_IMPORT_DONE; ++i)
                result = kxImportPptShape(context, items.Item(i));
        }
        break;
    }
    case 3:
        // The project has no charts: the chart comes as its picture, and the author is told.
        context.notices.push_back(
            shape.GetName().empty()
                ? wxString::Format(_("Slide %d: a chart is a picture now; its data is not kept."), context.deckSlide)
                : wxString::Format(_("Slide %d: the chart \"%s\" is a picture now; its data is not kept."),
                                   context.deckSlide, shape.GetName()));
        result = kxImportShapeAsPicture(context, shape);
        break;
    case 13: result = kxImportShapeAsPicture(context, shape); break;
    case 14: result = kxImportPptPlaceholder(context, shape); break;
    case 16: result = kxImportMediaShape(context, shape); break;
    case 19: result = ImportTable(context, shape); break;
    default: result = kxImportShapeAsNote(context, shape); break;
    }
    // Comes last, when the step above has read and exported what it needs, and runs whatever that
    // step returned. A group is hidden after its members.
    shape.SetVisible(0);
    return result;
}

int kxImportPptPlaceholder(KXPptImportContext& context, KXPptShape& shape)
{
    const KXPptPlaceholderFormat placeholder = shape.GetPlaceholderFormat();
    if (!placeholder.IsOk())
        return kxPPT_IMPORT_DONE;
    // These are PowerPoint's placeholder types, a different numbering from the shape types: 9 is a
    // bitmap and 10 a media clip.
    const long type = placeholder.GetType();
    if (type == 9)
        return kxImportShapeAsPicture(context, shape);
    if (type == 10)
        return kxImportMediaShape(context, shape);
    // Titles and body text are among these, but so are charts (8) and tables (12). The note path
    // can take them too, since it turns a shape without text and without a known outline into a
    // picture.
    if (type == -2 || (type >= 1 && type <= 8) || (type >= 11 && type <= 16))
        return kxImportShapeAsNote(context, shape);
    return kxPPT_IMPORT_DONE;
}

// Places the shape's picture, centred on the area the shape covers on the project slide. A shape
// that yields no picture makes no object and the run goes on; a resource or an object that is
// refused ends it.
int kxImportShapeAsPicture(KXPptImportContext& context, KXPptShape& shape)
{
    if (!shape.IsOk())
        return kxPPT_IMPORT_DONE;
    // L, T, W and H are the box before rotation. They have to be read before the export below,
    // which scales the shape itself.
    const int L = int(shape.GetLeft() * kPx * context.horizontalScale + context.offsetX);
    const int T = int(shape.GetTop() * kPx * context.verticalScale + context.offsetY);
    const int W = int(shape.GetWidth() * kPx * context.horizontalScale);
    const int H = int(shape.GetHeight() * kPx * context.verticalScale);
    // Turns the box about its centre and finds the upright box around it; the absolute values make
    // this hold for angles in all four quadrants. A shape of 100 x 50 at 0, 0 turned by 90 degrees
    // covers 50 x 100, about 25 pixels further right and 25 higher.
    const double a = shape.GetRotation() * 3.14159265 / 180, c = std::fabs(std::cos(a)), s = std::fabs(std::sin(a));
    const int x = int(L - (c * W + s * H - W) / 2);
    const int y = int(T - (s * W + c * H - H) / 2);
    const int w = int(s * H + c * W);
    const int h = int(s * W + c * H);

    wxImage picture;
    if (!ExportShapePicture(context, shape, picture))
        return kxPPT_IMPORT_DONE;
    CKXResourceItemInfo* item = AddPictureResource(context, shape, picture);
    if (!item)
        return kxPPT_IMPORT_FAILED;
    auto* image = new CKXControlImage(context.project);
    image->SetImage(item);
    // The picture is not stretched to the box. It keeps its own size, and the difference is shared
    // between the two sides: one 60 wide in a box of 50 starts 5 pixels further left.
    image->SetRect(wxRect(x + (w - picture.GetWidth()) / 2, y + (h - picture.GetHeight()) / 2, picture.GetWidth(),
                          picture.GetHeight()));
    return AddToSlide(context, image);
}

// Exports the sound or movie into the run's export file, adds that file as a resource and puts a
// media object on the slide. Up to the resource table, a step that yields nothing returns done
// without an object, so one unreadable clip does not stop the import.
int kxImportMediaShape(KXPptImportContext& context, KXPptShape& shape)
{
    if (!shape.IsOk())
        return kxPPT_IMPORT_DONE;
    // 2 is a sound and 3 a movie.
    const long mediaType = shape.GetMediaType();
    if (mediaType != 2 && mediaType != 3)
        return kxPPT_IMPORT_DONE;
    KXPptSoundFormat sound = shape.GetSoundFormat();
    if (!sound.IsOk() || sound.Export(context.GetExportFile()) == 0)
        return kxPPT_IMPORT_DONE;
    CKXMediaReader reader;
    if (!reader.Open(context.GetExportFile()))
        return kxPPT_IMPORT_DONE;
    // The exported file itself says whether there is a picture stream, and that sets the
    // resource's kind and whether it gets a size.
    const bool video = reader.HasVideo();
    auto* item = new CKXResourceItemInfo(video ? 16 : 2, 0x7fff);
    item->SetDuration(wxInt64(reader.GetDuration()));
    if (video) {
        KXMediaSettings settings;
        reader.GetStreamInfo(settings, false);
        item->SetSize(settings.width, settings.height);
    }
    // The one name serves twice, as the resource's name and as the source of its format:
    // "Intro.WAV" gives the format "wav", and a name without an extension leaves it empty.
    const wxString name = shape.GetName();
    item->SetName(name);
    // Names come from the presentation: only a plain extension becomes the format.
    item->SetFormat(kxPptFormatFromName(name));
    // The reader lets go of the export file before the resource table is given it.
    reader.Close();
    CKXResourcesTableMan* table = context.project->GetResourcesTable();
    if (!table || !table->AddItem(item, context.GetExportFile(), false)) {
        delete item;
        context.errorText = kResourceError;
        return kxPPT_IMPORT_FAILED;
    }
    if (context.resources)
        context.resources->push_back(item);

    const int x = kxRoundHalfAway(shape.GetLeft() * kPx * context.horizontalScale + context.offsetX);
    const int y = kxRoundHalfAway(shape.GetTop() * kPx * context.verticalScale + context.offsetY);
    CKXControl* control = nullptr;
    // A movie takes the scaled box of its shape. A sound takes the position alone and keeps the
    // size its object was created with.
    if (mediaType == 3) {
        control = new CKXControlVideo(context.project);
        control->SetRect(wxRect(x, y, kxRoundHalfAway(shape.GetWidth() * kPx * context.horizontalScale),
                                kxRoundHalfAway(shape.GetHeight() * kPx * context.verticalScale)));
    } else {
        control = new CKXControlAudio(context.project);
        control->SetRect(wxRect(wxPoint(x, y), control->GetRect().GetSize()));
    }
    control->SetResource(item);
    return AddToSlide(context, control);
}

// There are three ways out. A rotated shape, or one with neither a known outline nor a text frame,
// becomes a picture. One with text but an unknown outline becomes a rectangular note filled with
// the shape's picture. One with a known outline becomes a note of that outline with its own line,
// shadow and fill.
int kxImportShapeAsNote(KXPptImportContext& context, KXPptShape& shape)
{
    if (!shape.IsOk())
        return kxPPT_IMPORT_DONE;
    // The note is given an upright box, so a turned shape keeps its look as a picture, text
    // included.
    if (shape.GetRotation() > 0.01)
        return kxImportShapeAsPicture(context, shape);
    const int t = kxMapAutoShapeType(int(shape.GetAutoShapeType()));
    const bool hasText = shape.GetHasTextFrame();
    if (t == -1 && !hasText)
        return kxImportShapeAsPicture(context, shape);

    const int L = kxRoundHalfAway(shape.GetLeft() * kPx * context.horizontalScale + context.offsetX);
    const int T = kxRoundHalfAway(shape.GetTop() * kPx * context.verticalScale + context.offsetY);
    // The added half rounds sizes up, so the note is not smaller than the shape: 100.2 pixels
    // become 101.
    const int W = kxRoundHalfAway(shape.GetWidth() * kPx * context.horizontalScale + 0.5);
    const int H = kxRoundHalfAway(shape.GetHeight() * kPx * context.verticalScale + 0.5);
    auto note = std::make_unique<CKXNote>(kxNOTE_SHAPE, context.project);
    note->SetShapeType(0);
    note->SetRect(wxRect(L, T, W, H));

    if (hasText) {
        KXPptTextFrame frame = shape.GetTextFrame();
        if (frame.IsOk()) {
            // Must come before the text is cleared: a frame that still fits itself to its text
            // would shrink the shape, and a picture taken later would be too small.
            frame.SetAutoSize(0);
            KXPptTextRange range = frame.GetTextRange();
            if (range.IsOk()) {
                // The text is converted before the shape's own is cleared. Clearing keeps it out
                // of the pictures taken further down; otherwise the note would show it twice, in
                // its fill and as its own text.
                const wxString xhtml = kxConvertTextFrameToXHTML(context, range);
                range.SetText(wxString());
                note->SetHtmlText(xhtml);
            }
            int top = int(frame.GetMarginTop() * kPx * context.verticalScale);
            const int left = int(frame.GetMarginLeft() * kPx * context.horizontalScale);
            const int right = int(frame.GetMarginRight() * kPx * context.horizontalScale);
            int bottom = int(frame.GetMarginBottom() * kPx * context.verticalScale);
            auto text = std::make_unique<CKXTextStyle>();
            // 3 is the middle anchor, 4 and 5 are the bottom ones, and the rest count as top. The
            // margin is kept at the edge the text hangs from: top text loses the bottom margin,
            // bottom text the top one, and centred text both, so that uneven margins do not move
            // it off the centre.
            switch (frame.GetVerticalAnchor()) {
            case 3:
                text->SetVerticalAlignment(2);
                top = bottom = 0;
                break;
            case 4:
            case 5:
                text->SetVerticalAlignment(3);
                top = 0;
                break;
            default:
                text->SetVerticalAlignment(1);
                bottom = 0;
                break;
            }
            note->GetStyle().GetOwn().SetText(std::move(text));
            note->SetMargins(top, left, right, bottom);
        }
    }

    if (t == -1) {
        note->SetShapeType(0);
        // Set first as the fallback: if no picture can be taken, the note stays with its text
        // alone, at the box set above.
        note->GetStyle().GetOwn().SetFill(std::make_unique<CKXFillNoneStyle>());
        note->GetStyle().GetOwn().SetLine(std::make_unique<CKXLineNoneStyle>());
        wxImage picture;
        if (ExportShapePicture(context, shape, picture)) {
            CKXResourceItemInfo* item = AddPictureResource(context, shape, picture);
            if (!item)
                return kxPPT_IMPORT_FAILED;
            auto fill = std::make_unique<CKXFillImageStyle>();
            fill->SetMode(1);
            fill->SetImage(item);
            note->GetStyle().GetOwn().SetFill(std::move(fill));
            // The picture was scaled by the horizontal factor both ways and may differ from W x H,
            // so the note takes the picture's size and stays centred on the shape: with W 200 and
            // a picture 210 wide, it starts 5 pixels left of L.
            note->SetRect(wxRect(L + (W - picture.GetWidth()) / 2, T + (H - picture.GetHeight()) / 2,
                                 picture.GetWidth(), picture.GetHeight()));
        }
        return AddToSlide(context, note.release());
    }

    note->SetShapeType(t);
    // Needs the type set just above, since it decides which adjust values are written.
    kxApplyCalloutAdjustments(context, *note, shape.GetAdjustments());
    // The outline is read now because the picture branch below hides the shape's line.
    note->GetStyle().GetOwn().SetLine(OutlineOf(context, shape));
    // The deck's shadow or none: the project's default shadow is not the deck's.
    auto shadow = std::make_unique<CKXDropShadow>();
    const KXPptShadowFormat deckShadow = shape.GetShadow();
    shadow->SetType(deckShadow.IsOk() && deckShadow.GetVisible() == -1 ? kxSHADOW_SHOWN : kxSHADOW_HIDDEN);
    note->GetStyle().GetOwn().SetShadow(std::move(shadow));
    KXPptFillFormat fill = shape.GetFill();
    if (!fill.IsOk() || fill.GetVisible() != -1) {
        note->GetStyle().GetOwn().SetFill(std::make_unique<CKXFillNoneStyle>());
    } else if (fill.GetType() == 1) {
        // Fill type 1 is one plain colour, which the note can hold itself without an added
        // resource.
        note->GetStyle().GetOwn().SetFill(
            std::make_unique<CKXFillSolidStyle>(Argb(fill.GetForeColor(), fill.GetTransparency())));
    } else {
        // Gradients, patterns and textures come as the shape's own picture, taken without its outline.
        KXPptLineFormat line = shape.GetLine();
        // The note draws the outline copied above, so a line left in the picture would appear a
        // second time.
        if (line.IsOk())
            line.SetVisible(0);
        wxImage picture;
        if (ExportShapePicture(context, shape, picture)) {
            CKXResourceItemInfo* item = AddPictureResource(context, shape, picture);
            if (!item)
                return kxPPT_IMPORT_FAILED;
            auto image = std::make_unique<CKXFillImageStyle>();
            image->SetMode(1);
            image->SetImage(item);
            note->GetStyle().GetOwn().SetFill(std::move(image));
        }
    }
    // Ownership passes to AddToSlide, which deletes the note if the slide refuses it.
    return AddToSlide(context, note.release());
}

// Walks the paragraphs and the runs in them and copies what it finds into plain data;
// kxTextFrameDataToXHTML then makes the markup without asking the presentation again. An empty
// text gives an empty string.
wxString kxConvertTextFrameToXHTML(const KXPptImportContext& context, KXPptTextRange range)
{
    KXPptTextFrameData frame;
    frame.text = range.GetText();
    if (frame.text.empty())
        return wxString();
    // UTF-16 units, as the presentation counts positions.
    const auto units = [](const wxString& text) {
        // A character above 0xFFFF takes two UTF-16 units, so an emoji counts as 2 and a letter as
        // 1.
        size_t n = 0;
        for (wxUniChar c : text)
            n += c.GetValue() > 0xFFFF ? 2 : 1;
        return n;
    };
    const size_t length = units(frame.text);
    size_t consumed = 0;
    // Goes on until the paragraphs read add up to the whole text, a paragraph's text including its
    // closing break. "One", a break and "Two" are 7 units: 4 and then 3, and the loop ends before
    // it asks for a third paragraph. The limit of 1000 ends it when the units do not add up, for
    // example when a paragraph cannot be read.
    for (int i = 1; consumed < length && i <= 1000; ++i) {
        KXPptTextRange paragraph = range.Paragraphs(i, -1);
        if (!paragraph.IsOk())
            continue;
        KXPptTextParagraphData data;
        data.text = paragraph.GetText();
        consumed += units(data.text);
        data.indentLevel = int(paragraph.GetIndentLevel());
        const KXPptParagraphFormat format = paragraph.GetParagraphFormat();
        if (format.IsOk()) {
            // Tells the converter that the values below were read and are not just the defaults of
            // the structure.
            data.hasFormat = true;
            data.alignment = int(format.GetAlignment());
            data.spaceBefore = format.GetSpaceBefore();
            data.spaceAfter = format.GetSpaceAfter();
            const KXPptBulletFormat bullet = format.GetBullet();
            if (bullet.IsOk()) {
                data.bulletType = int(bullet.GetType());
                data.bulletChar = bullet.GetCharacter();
                data.bulletStyle = bullet.GetStyle();
                data.bulletStart = bullet.GetStartValue();
                data.bulletFont = bullet.GetFont().GetName();
            }
        }
        const size_t paragraphLength = units(data.text);
        size_t used = 0;
        // The same counting as for paragraphs, now with the runs against the length of their
        // paragraph. A run is a stretch of text with the same formatting.
        for (int j = 1; used < paragraphLength && j <= 1000; ++j) {
            KXPptTextRange run = paragraph.Runs(j, -1);
            if (!run.IsOk())
                continue;
            KXPptTextRunData runData;
            runData.text = run.GetText();
            used += units(runData.text);
            const KXPptFont font = run.GetFont();
            runData.size = font.GetSize();
            runData.name = font.GetName();
            runData.nameFarEast = font.GetNameFarEast();
            runData.nameComplexScript = font.GetNameComplexScript();
            // Kept as numbers because Office knows more than on and off: -1 is on, 0 off and -2
            // mixed.
            runData.bold = int(font.GetBold());
            runData.italic = int(font.GetItalic());
            runData.underline = int(font.GetUnderline());
            const KXPptColorFormat colour = font.GetColor();
            runData.hasColor = colour.IsOk();
            runData.rgb = runData.hasColor ? long(colour.GetRGB()) : 0;
            // Item 1 is the mouse-click action, so a link that opens on a click is the one taken
            // over.
            runData.link = run.GetActionSettings().Item(1).GetHyperlink().GetAddress();
            data.runs.push_back(std::move(runData));
        }
        frame.paragraphs.push_back(std::move(data));
    }
    // Sizes and spacing were stored as the deck gives them; the scales go along so that the
    // conversion can fit them to the project slide.
    return kxTextFrameDataToXHTML(frame, context.horizontalScale, context.verticalScale);
}
