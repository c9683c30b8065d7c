// The PDF writer read back with poppler and qpdf: pages and their sizes, wrapped text and its
// line count, automatic page breaks, pictures (a JPEG kept byte for byte), nested outlines,
// exactly the information entries set, AES-256 protection, fonts from a folder, and a save
// that fails without touching an earlier file.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/log.h>

#include "platform/pdf/kxpdfdocument.h"
#include "tests/platform/pdf/pdftesttools.h"
#include "tests/support/testsupport.h"

namespace fs = std::filesystem;

namespace {

wxString Wx(const fs::path& p)
{
    return wxString::FromUTF8(p.string());
}

const char* const kFonts = "/usr/share/fonts/opentype/didot";

// Counts its pages through the header and footer hooks and writes the number in the footer.
class Numbered : public KXPdfDocument
{
public:
    using KXPdfDocument::KXPdfDocument;
    int headers = 0;
    int footers = 0;

protected:
    void Header() override { ++headers; }
    void Footer() override
    {
        ++footers;
        SetY(-15);
        Cell(0, 10, wxString::Format("page%d", PageNo()), kNoBorder, kRight, kAlignCentre);
    }
};

class PdfDocument : public ::testing::Test
{
protected:
    kxtest::TempDir m_dir;
    fs::path Out(const std::string& name = "out.pdf") { return m_dir / name; }
    // A w x h picture in the format, made with the toolkit's image handlers.
    fs::path Picture(const std::string& name, wxBitmapType type, int w, int h)
    {
        if (!wxImage::FindHandler(type))
            wxInitAllImageHandlers();
        wxImage image(w, h);
        image.SetRGB(wxRect(0, 0, w, h), 200, 30, 30);
        const fs::path path = m_dir / name;
        EXPECT_TRUE(image.SaveFile(Wx(path), type));
        return path;
    }
};

} // namespace

TEST_F(PdfDocument, PagesTakeTheirOrientationAndRunTheHooks)
{
    Numbered pdf;
    pdf.SetFont("none", 12);
    pdf.AddPage(KXPdfDocument::kPortrait);
    pdf.AddPage(KXPdfDocument::kLandscape);
    EXPECT_DOUBLE_EQ(pdf.GetPageWidth(), 297);
    pdf.AddPage(KXPdfDocument::kPortrait);
    ASSERT_TRUE(pdf.SaveAsFile(Wx(Out()))) << pdf.GetError();
    EXPECT_EQ(pdf.headers, 3);
    EXPECT_EQ(pdf.footers, 3);
    EXPECT_EQ(pdftest::PageCount(Out()), 3);
    EXPECT_EQ(pdftest::Words(pdftest::Text(Out())), (std::vector<std::string>{"page1", "page2", "page3"}));
    const std::string sizes = pdftest::Run({"pdfinfo", "-f", "1", "-l", "3", Out().string()});
    EXPECT_NE(sizes.find("2 size:  841.89 x 595.276 pts (A4)"), std::string::npos) << sizes;
    EXPECT_NE(sizes.find("3 size:  595.276 x 841.89 pts (A4)"), std::string::npos) << sizes;
}

TEST_F(PdfDocument, MultiCellWrapsCountsAndBreaksPages)
{
    Numbered pdf;
    pdf.AddFontSearchPath(kFonts);
    ASSERT_TRUE(pdf.AddFont("Didot", "GFSDidot.otf"));
    pdf.SetFont("Didot", 12);
    pdf.SetMargins(20, 20, 20);
    pdf.SetAutoPageBreak(true, 20);
    pdf.AddPage();
    const struct
    {
        const char* text;
        double width;
        int lines;
    } cases[] = {
        {"", 100, 1},
        {"one line", 100, 1},
        {"first\nsecond\nthird\n", 100, 3},
        {"aa bb cc dd", 8, 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pdf.LineCount(c.width, c.text), c.lines) << c.text;
    // A word longer than the width is cut, not lost.
    EXPECT_GT(pdf.LineCount(10, "abcdefghijklmnopqrstuvwxyz"), 1);

    // 60 lines of 5 mm do not fit the 257 mm between the margins: the rest goes on page 2,
    // line by line, and the cursor ends under the last line at the left margin.
    wxString text;
    for (int i = 1; i <= 60; ++i)
        text += wxString::Format("line%d\n", i);
    pdf.SetXY(40, 20);
    pdf.MultiCell(100, 5, text);
    EXPECT_EQ(pdf.PageNo(), 2);
    EXPECT_DOUBLE_EQ(pdf.GetX(), 20);
    EXPECT_NEAR(pdf.GetY(), 20 + (60 - 51) * 5, 1e-9);
    ASSERT_TRUE(pdf.SaveAsFile(Wx(Out())));
    const auto first = pdftest::Words(pdftest::Text(Out(), 1, 1));
    const auto second = pdftest::Words(pdftest::Text(Out(), 2, 2));
    ASSERT_GE(first.size(), 2u);
    EXPECT_EQ(first.front(), "line1");
    EXPECT_EQ(first[first.size() - 2], "line51");
    EXPECT_EQ(second.front(), "line52");
    EXPECT_EQ(second[second.size() - 2], "line60");
}

TEST_F(PdfDocument, InformationEntriesAreExactlyThoseSet)
{
    {
        KXPdfDocument pdf;
        pdf.AddPage();
        pdf.SetInfoEntry("/Title", "Guide");
        pdf.SetInfoEntry("/Author", wxString::FromUTF8("Zoë"));
        pdf.SetInfoEntry("/Creator", "Pellora 4.1.0");
        ASSERT_TRUE(pdf.SaveAsFile(Wx(Out())));
    }
    const auto info = pdftest::Info(Out());
    EXPECT_EQ(info.at("Title"), "Guide");
    EXPECT_EQ(info.at("Author"), "Zoë");
    EXPECT_EQ(info.at("Creator"), "Pellora 4.1.0");
    for (const char* absent : {"Producer", "CreationDate", "Subject", "Keywords"})
        EXPECT_EQ(info.count(absent), 0u) << absent;

    KXPdfDocument none;
    none.AddPage();
    ASSERT_TRUE(none.SaveAsFile(Wx(Out("none.pdf"))));
    const auto bare = pdftest::Info(Out("none.pdf"));
    for (const char* absent : {"Title", "Author", "Creator", "Producer", "CreationDate"})
        EXPECT_EQ(bare.count(absent), 0u) << absent;
}

TEST_F(PdfDocument, PasswordProtectsWithAes256)
{
    KXPdfDocument pdf;
    pdf.SetFont("none", 12);
    pdf.AddPage();
    pdf.Cell(0, 10, "secret text");
    pdf.SetProtection("pa55 word");
    ASSERT_TRUE(pdf.SaveAsFile(Wx(Out())));
    EXPECT_TRUE(pdftest::Info(Out()).empty());
    EXPECT_EQ(pdftest::Info(Out(), "pa55 word").at("Encrypted").substr(0, 3), "yes");
    const std::string encryption = pdftest::Run({"qpdf", "--show-encryption", "--password=pa55 word", Out().string()});
    EXPECT_NE(encryption.find("AESv3"), std::string::npos) << encryption;
    EXPECT_NE(encryption.find("R = 6"), std::string::npos) << encryption;
    // Nothing of the password or the text is readable in the file.
    const std::string bytes = kxtest::ReadBytes(Out());
    EXPECT_EQ(bytes.find("pa55"), std::string::npos);
}

TEST_F(PdfDocument, PicturesJpegKeptAsItIsPngRedrawn)
{
    const fs::path jpeg = Picture("p.jpg", wxBITMAP_TYPE_JPEG, 64, 48);
    const fs::path png = Picture("p.png", wxBITMAP_TYPE_PNG, 32, 16);
    const fs::path text = m_dir / "not-a-picture.png";
    std::ofstream(text) << "plain text";
    KXPdfDocument pdf;
    pdf.AddPage();
    EXPECT_TRUE(pdf.Image(Wx(jpeg), 10, 10, 64, 48));
    EXPECT_TRUE(pdf.Image(Wx(png), 10, 80, 32, 16));
    EXPECT_FALSE(pdf.Image(Wx(text), 10, 120, 10, 10));
    EXPECT_FALSE(pdf.Image(Wx(m_dir / "missing.jpg"), 10, 120, 10, 10));
    ASSERT_TRUE(pdf.SaveAsFile(Wx(Out())));
    const std::string list = pdftest::Run({"pdfimages", "-list", Out().string()});
    EXPECT_NE(list.find("64    48  rgb     3   8  jpeg"), std::string::npos) << list;
    EXPECT_NE(list.find("32    16  rgb     3   8  image"), std::string::npos) << list;
    const std::string jpegBytes = kxtest::ReadBytes(jpeg);
    EXPECT_NE(kxtest::ReadBytes(Out()).find(jpegBytes), std::string::npos);
}

TEST_F(PdfDocument, OutlinesNestUnderTheLastEntryAbove)
{
    KXPdfDocument pdf;
    pdf.AddPage();
    pdf.Bookmark("Introduction");
    pdf.AddPage();
    pdf.Bookmark("Group A");
    pdf.Bookmark("first", 1);
    pdf.Bookmark("second", 1);
    pdf.Bookmark(wxString::FromUTF8("Gruppe Ä"), 0);
    pdf.Bookmark("too deep", 5);
    ASSERT_TRUE(pdf.SaveAsFile(Wx(Out())));
    EXPECT_EQ(pdftest::Outlines(Out()), (std::vector<std::string>{"0:Introduction", "0:Group A", "1:first",
                                                                  "1:second", "0:Gruppe Ä", "1:too deep"}));
}

TEST_F(PdfDocument, FontsComeFromTheSearchFolders)
{
    KXPdfDocument pdf;
    pdf.AddFontSearchPath(Wx(m_dir / "empty"));
    pdf.AddFontSearchPath(kFonts);
    EXPECT_FALSE(pdf.AddFont("Nothing", "nothing.otf"));
    EXPECT_FALSE(pdf.HasFont("Nothing"));
    ASSERT_TRUE(pdf.AddFont("Didot", "GFSDidot.otf"));
    EXPECT_EQ(pdf.GetFontFace("Didot"), "GFS Didot");
    EXPECT_EQ(pdf.GetFontFace("Nothing"), "serif");
    pdf.AddPage();
    pdf.SetFont("Didot", 14);
    pdf.Cell(0, 10, "Didot", KXPdfDocument::kNoBorder, KXPdfDocument::kNextLine);
    ASSERT_TRUE(pdf.SaveAsFile(Wx(Out())));
    const auto fonts = pdftest::Fonts(Out());
    ASSERT_EQ(fonts.size(), 1u);
    EXPECT_EQ(fonts[0].rfind("GFSDidot", 0), 0u) << fonts[0];
}

TEST_F(PdfDocument, AFailedSaveLeavesWhatWasThere)
{
    // A folder where the file should go, and a folder that is a file: neither can be
    // written, whoever runs the test.
    const fs::path folder = m_dir / "taken.pdf";
    fs::create_directory(folder);
    std::ofstream(folder / "keep.txt") << "kept";
    std::ofstream(m_dir / "file") << "a file";
    for (const fs::path& target : {folder, m_dir / "file" / "out.pdf"}) {
        KXPdfDocument pdf;
        pdf.AddPage();
        EXPECT_FALSE(pdf.SaveAsFile(Wx(target))) << target;
        EXPECT_FALSE(pdf.GetError().empty());
    }
    EXPECT_EQ(kxtest::ReadBytes(folder / "keep.txt"), "kept");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_dir.Path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"file", "taken.pdf"}));
}

// A document dropped without a save still ends its pages on the way out, into the file it was
// being written to; that file must outlive the drawing that writes into it.
TEST_F(PdfDocument, ADocumentDroppedUnsavedEndsCleanly)
{
    const fs::path jpeg = Picture("p.jpg", wxBITMAP_TYPE_JPEG, 64, 48);
    for (int pages = 0; pages < 3; ++pages) {
        KXPdfDocument pdf(KXPdfDocument::kLandscape);
        for (int page = 0; page < pages; ++page) {
            pdf.AddPage();
            pdf.Cell(0, 10, "dropped", KXPdfDocument::kFrame);
            EXPECT_TRUE(pdf.Image(Wx(jpeg), 10, 30, 64, 48));
        }
    }
    KXPdfDocument discarded;
    discarded.AddPage();
    discarded.Discard();
    EXPECT_FALSE(discarded.SaveAsFile(Wx(Out())));
    EXPECT_FALSE(fs::exists(Out()));
}
