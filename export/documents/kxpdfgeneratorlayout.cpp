// The PDF generator's slide pages: the reference picture size, the column and box sizes of
// the page mode and description place, and the blocks of title, picture and description
// drawn slide by slide or group by group.
#include <algorithm>
#include <cmath>
#include <vector>

#include <wx/intl.h>

#include "export/documents/kxpdfgenerator.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/render/kxcontrolrenderer.h"
#include "model/render/kxsliderenderer.h"

namespace {

// Lays out the exported slides in millimetres and draws them as blocks on PDF pages. ExportSlides
// settles the reference picture size, then the layout that depends on it, and hands DrawBlock one
// slide or one collected group at a time. m_slidePerPage picks the flow: 0 gives a slide its own
// page, 1 makes two slots per page, other values stack blocks by their height, and 3 also gathers
// groups. m_descPos leaves the description out (0) or puts it above (1), left (2), right (3) or
// below (4). The cursor and m_firstBlock carry state between blocks.
constexpr double kTitleRow = 17.65;
// Counted after the title, the picture and each text entry, both in measuring and in drawing; if
// the two differ, page breaks come at the wrong height.
constexpr double kGap = 5;
// Taken off the picture box in ComputeLayout, so in a fixed slot a full-height picture leaves 2 mm
// free.
constexpr double kPictureReserve = 2;

// Counts 96 pixels to the inch: 960 pixels become 254 mm.
double PixelsToMm(double pixels)
{
    return pixels / 96 * 25.4;
}

// The height of a w x h picture fitted into a box width wide and at most height high.
double FittedHeight(double w, double h, double width, double height)
{
    // A picture that already fits is not enlarged.
    if (w <= width && h <= height)
        return h;
    // The box is narrower in proportion than the picture, so the width limits it: 200 x 100 into
    // 100 x 80 compares 1.25 with 2 and gives a height of 50.
    if (width / height < w / h)
        return h * width / w;
    return height;
}

// Of two ends (page, y), the later one.
void KeepLater(int& page, double& y, int otherPage, double otherY)
{
    // The page decides before y: an end at 20 on page 3 is later than one at 250 on page 2.
    if (otherPage > page || (otherPage == page && otherY > y)) {
        page = otherPage;
        y = otherY;
    }
}

} // namespace

// In active-area mode the largest width and the largest height are taken separately and may come
// from two different slides. DrawBlock divides by the result, which gives all pictures one common
// scale.
void CKXPdfGenerator::ComputeImageSize()
{
    if (!m_exportActiveArea) {
        m_imageSize = wxSize(m_project->GetWidth(), m_project->GetHeight());
        return;
    }
    std::vector<CKXControlRenderer*> items;
    for (auto& item : m_projectItems)
        items.push_back(item.get());
    // Starting from 1 x 1 keeps later divisions away from zero when no slide has a visible area.
    m_imageSize = wxSize(1, 1);
    for (CKXSlide* slide : m_project->GetSlideList()) {
        CKXSlideRenderer renderer(slide, true, kxSLIDE_ALL_FLAGS);
        renderer.SetItems(items);
        renderer.SetFlags(GetRenderFlags());
        const wxRect bounds = renderer.GetBoundingRect();
        if (bounds.width > 0 && bounds.height > 0)
            m_imageSize = wxSize(std::max(m_imageSize.x, bounds.width), std::max(m_imageSize.y, bounds.height));
    }
}

// Reads m_imageSize, so ComputeImageSize has to run first.
void CKXPdfGenerator::ComputeLayout()
{
    const double left = GetLeftMargin();
    const double contentWidth = GetPageWidth() - left - GetRightMargin();
    const double contentHeight = GetPageHeight() - GetTopMargin() - GetBreakMargin();
    const int wr = m_imageSize.x * m_imgRatio / 100;
    const int hr = m_imageSize.y * m_imgRatio / 100;
    const double wmm = PixelsToMm(wr);
    const double hmm = PixelsToMm(hr);
    // With 277 mm of content and 19.65 reserved, a full page leaves 257.35 and a half page 118.85.
    // The flowing modes take just the height of the fitted picture.
    const auto boxHeight = [&](double width, double reserved) {
        if (m_slidePerPage == 0)
            return contentHeight - reserved;
        if (m_slidePerPage == 1)
            return contentHeight / 2 - reserved;
        return FittedHeight(wmm, hmm, width, contentHeight - reserved);
    };

    Layout& layout = m_layout;
    layout.contentWidth = contentWidth;
    if (m_descPos == 2 || m_descPos == 3) {
        // A content width of 190 mm and a column of 30 percent give 57 mm of text beside 133 mm of
        // picture.
        layout.descWidth = contentWidth * m_descColumnWidth / 100;
        layout.picWidth = contentWidth * (100 - m_descColumnWidth) / 100;
        layout.descX = m_descPos == 2 ? left : left + layout.picWidth;
        layout.picX = m_descPos == 2 ? left + layout.descWidth : left;
        layout.descHeight = layout.picHeight = boxHeight(layout.picWidth, kTitleRow + kPictureReserve);
    } else {
        // Without a description no row is held back for it, so the picture box may grow by that
        // height.
        const double h = m_descPos == 0 ? 0 : kTitleRow;
        layout.descX = layout.picX = left;
        layout.descWidth = layout.picWidth = contentWidth;
        layout.descHeight = h;
        layout.picHeight = boxHeight(contentWidth, kTitleRow + h + kPictureReserve);
    }
}

// The caller passes x so that an overflowing column goes on at its own left edge.
void CKXPdfGenerator::PageBreak(double x)
{
    AddPage(m_orientation);
    SetXY(x, GetTopMargin());
}

// An empty project skips the loop, and with it the division by n, and returns kDone without
// drawing a block.
int CKXPdfGenerator::ExportSlides()
{
    ComputeImageSize();
    ComputeLayout();
    const bool grouped = m_slidePerPage == 3;
    wxString currentGroup;
    wxArrayString names;
    wxArrayString descriptions;
    // Makes the first DrawBlock add a page wherever the cursor stands.
    m_firstBlock = true;

    const std::vector<CKXSlide*> slides(m_project->GetSlideList().begin(), m_project->GetSlideList().end());
    const int n = static_cast<int>(slides.size());
    for (int i = 0; i < n; ++i) {
        CKXSlide* slide = slides[static_cast<size_t>(i)];
        if (!UpdateProgress((i + 1) * 100 / n, wxString::Format(_("Exporting slide %d..."), i + 1)))
            return kCancelled;
        wxString name = slide->GetName();
        if (name.empty())
            name = kxFormatSlideName(i);
        const wxString group = slide->GetGroupTitle();
        // A slide without a group title starts a group of its own, headed by its name. Titles A, A
        // and empty give one block of two slides and one of a single slide.
        const bool newGroup = group.empty() || group != currentGroup;
        if (newGroup) {
            currentGroup = group;
            if (currentGroup.empty())
                currentGroup = name;
        }
        CKXSlide* next = i + 1 < n ? slides[static_cast<size_t>(i + 1)] : nullptr;
        const bool lastOfGroup = !next || next->GetGroupTitle().empty() || next->GetGroupTitle() != group;
        if (!grouped || newGroup) {
            names.clear();
            descriptions.clear();
        }
        names.Add(name);
        descriptions.Add(slide->GetDescription());
        // Just the last slide of a group gets to DrawBlock, so the group's picture shows that
        // slide, while the lists also carry the earlier names and descriptions.
        if (grouped && !lastOfGroup)
            continue;

        double endY = 0;
        if (DrawBlock(slide, grouped ? currentGroup : name, names, descriptions, endY) != 0)
            return kFailed;
        // Moving on after the last slide would leave an empty page at the end.
        if (!next)
            break;
        const double top = GetTopMargin();
        // Slides count from 0, so an odd index is the lower of two slots and ends the page.
        if (m_slidePerPage == 0 || (m_slidePerPage == 1 && i % 2 == 1)) {
            PageBreak(GetLeftMargin());
        } else if (m_slidePerPage == 1) {
            SetXY(GetLeftMargin(), top + (GetPageHeight() - top - GetBreakMargin()) / 2);
        } else {
            SetXY(GetLeftMargin(), endY);
        }
    }
    return kDone;
}

// Measures the block first, breaks the page if it does not fit, then draws. endY receives where
// the later of picture and description ends, for the caller to place the next flowing block.
int CKXPdfGenerator::DrawBlock(CKXSlide* slide, const wxString& title, const wxArrayString& names,
                               const wxArrayString& descriptions, double& endY)
{
    const Layout& layout = m_layout;
    const bool grouped = m_slidePerPage == 3;
    const bool fixedSlots = m_slidePerPage == 0 || m_slidePerPage == 1;
    const bool sideBySide = m_descPos == 2 || m_descPos == 3;
    const double bottom = GetPageHeight() - GetBreakMargin();

    wxRect bounds;
    // Comes before any drawing here, so a failure adds no title without its picture. The bounds
    // scale the picture below.
    if (!WriteSlideImage(slide, bounds))
        return kFailed;

    const TextStyle& titleStyle = grouped ? m_groupStyle : m_nameStyle;
    SelectStyle(titleStyle);
    const double titleHeight = LineCount(layout.contentWidth, title) * titleStyle.LineHeight() + kGap;

    const auto textHeight = [this, &layout](const TextStyle& style, const wxString& text) {
        SetFont(m_fontFamily, style.size);
        return LineCount(layout.descWidth, text) * style.LineHeight();
    };
    double descHeight = 0;
    // Fixed slots count the reserved height whatever the text needs; flowing blocks measure the
    // text.
    if (m_descPos == 0 || (fixedSlots && !grouped)) {
        descHeight = layout.descHeight;
    } else if (grouped) {
        // Must count the same entries that drawDescription draws, so empty descriptions are left
        // out in both.
        for (size_t k = 0; k < names.size(); ++k) {
            descHeight += textHeight(m_nameStyle, names[k]) + kGap;
            if (!descriptions[k].empty())
                descHeight += textHeight(m_descStyle, descriptions[k]) + kGap;
        }
    } else if (!descriptions.back().empty()) {
        descHeight = textHeight(m_descStyle, descriptions.back()) + kGap;
    }

    // The picture fitted into its box, then scaled to the part of the slide it shows.
    double width = PixelsToMm(m_imageSize.x * m_imgRatio / 100.0);
    double height = PixelsToMm(m_imageSize.y * m_imgRatio / 100.0);
    if (width > layout.picWidth || height > layout.picHeight) {
        if (layout.picWidth / layout.picHeight < width / height) {
            height = height * layout.picWidth / width;
            width = layout.picWidth;
        } else {
            width = width * layout.picHeight / height;
            height = layout.picHeight;
        }
    }
    // With a 1000 x 500 reference drawn at 100 x 50 mm, bounds of 500 x 250 come out at 50 x 25
    // mm.
    const double drawnWidth = width / m_imageSize.x * bounds.width;
    const double drawnHeight = height / m_imageSize.y * bounds.height;

    // Side by side the taller column counts: title 12, picture 80 and description 40 need 97 mm,
    // but 137 when stacked.
    const double blockHeight = sideBySide ? std::max(titleHeight + drawnHeight + kGap, titleHeight + descHeight)
                                          : titleHeight + descHeight + drawnHeight + kGap;
    if (m_firstBlock || GetY() + blockHeight > bottom) {
        m_firstBlock = false;
        PageBreak(GetLeftMargin());
    }

    const double y0 = GetY();
    SetXY(GetLeftMargin(), y0);
    SelectStyle(titleStyle);
    MultiCell(layout.contentWidth, titleStyle.LineHeight(), title, kNoBorder, kAlignLeft);
    if (m_addBookmarks)
        Bookmark(title, 0, 0);
    // Fixed slots start the content at the same distance below any title; flowing blocks follow
    // the title's wrapped height.
    SetXY(GetLeftMargin(), fixedSlots ? y0 + kTitleRow : y0 + titleHeight);
    const double y1 = GetY();
    int endPage = PageNo();
    endY = y1;

    const auto drawPicture = [&] {
        double y = y1;
        if (m_descPos == 1)
            y = fixedSlots ? y1 + layout.descHeight : GetY();
        if (!fixedSlots && y + drawnHeight + kGap > bottom) {
            PageBreak(layout.picX);
            y = GetTopMargin();
        }
        // Just the drawn rectangle is rounded to whole millimetres; the cursor moves on by the
        // exact height.
        Image(m_tempImage, std::round(layout.picX), std::round(y), std::round(drawnWidth), std::round(drawnHeight));
        SetXY(layout.picX, y + drawnHeight + kGap);
        KeepLater(endPage, endY, PageNo(), GetY());
    };
    // One entry of the description column; true when it was drawn.
    const auto drawText = [&](const TextStyle& style, const wxString& text, int bookmarkLevel, double& y) {
        SetFont(m_fontFamily, style.size);
        const double h = LineCount(layout.descWidth, text) * style.LineHeight();
        if (!fixedSlots && GetY() + h + kGap > bottom) {
            PageBreak(layout.descX);
            y = GetY();
        }
        SelectStyle(style);
        MultiCell(layout.descWidth, style.LineHeight(), text, kNoBorder, kAlignLeft);
        if (bookmarkLevel >= 0 && m_addBookmarks)
            Bookmark(text, bookmarkLevel, 0);
        // The next entry is placed by the measured height, not by where MultiCell leaves the
        // cursor.
        y += h + kGap;
        SetXY(layout.descX, y);
    };
    const auto drawDescription = [&] {
        if (m_descPos == 0)
            return;
        double y = y1;
        // A fixed slot skips the whole picture box, not the drawn height, so descriptions start at
        // the same place in each slot.
        if (m_descPos == 4)
            y = fixedSlots ? y1 + layout.picHeight : GetY();
        SetXY(layout.descX, y);
        if (grouped) {
            for (size_t k = 0; k < names.size(); ++k) {
                // Slide names go one bookmark level below the group title; -1 stands for no
                // bookmark.
                drawText(m_nameStyle, names[k], 1, y);
                if (!descriptions[k].empty())
                    drawText(m_descStyle, descriptions[k], -1, y);
            }
        } else if (!descriptions.back().empty()) {
            drawText(m_descStyle, descriptions.back(), -1, y);
        }
        KeepLater(endPage, endY, PageNo(), GetY());
    };
    // The upper part goes first, because in flowing modes the lower one starts at the cursor it
    // leaves.
    if (m_descPos == 1) {
        drawDescription();
        drawPicture();
    } else {
        drawPicture();
        drawDescription();
    }
    return kDone;
}
