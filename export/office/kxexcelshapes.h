// Writes described slide objects (kxofficeshapes.h) onto a worksheet's shapes: pictures, auto
// shapes with their adjustments, fill, line, shadow and rich text, image shapes, skin pictures
// with text boxes, and the groups of composite objects. Lengths go to Excel in points: the
// origin (ox, oy) is where slide pixel (0, 0) lies and (sx, sy) are points per slide pixel.
// One writer per slide; GUI thread.
#pragma once

#include <functional>

#include <wx/image.h>
#include <wx/string.h>

#include "export/office/automation/kxexcel.h"
#include "export/office/kxofficeshapes.h"

class CKXExcelShapeWriter
{
public:
    static constexpr int kxDONE = 0;
    static constexpr int kxSTOPPED = 1;
    static constexpr int kxFAILED = 2;

    // Writes a picture to a file Excel then copies; false when it cannot be written.
    using SavePicture = std::function<bool(const wxImage& image, wxString& path)>;
    // Called once per object written; false once the user stopped.
    using Progress = std::function<bool()>;

    CKXExcelShapeWriter(const KXExcelShapes& shapes, int excelVersion, SavePicture save, Progress progress);

    // 0 done (also for an object that adds nothing), 1 stopped, 2 failed.
    int WriteControl(const KXOfficeShape& shape, double ox, double oy, double sx, double sy);

    bool SetShapeType(KXExcelShape& shape, const KXOfficeShape& description);
    bool SetFill(KXExcelShape& shape, const KXOfficeFill& fill);
    bool SetLine(KXExcelShape& shape, const KXOfficeLine& line, double scale);
    bool SetShadow(KXExcelShape& shape, const KXOfficeShadow& shadow, double scale);
    bool WriteText(KXExcelShape& shape, const KXOfficeText& text, double scale);

private:
    // The description's picture saved and added over its rectangle; empty on failure.
    KXExcelShape AddPicture(const KXOfficeShape& shape, double ox, double oy, double sx, double sy, bool naturalSize);
    int WriteControlPicture(const KXOfficeShape& shape, double ox, double oy, double sx, double sy);
    int WriteShapeControl(const KXOfficeShape& shape, double ox, double oy, double sx, double sy);
    int WriteImageControl(const KXOfficeShape& shape, double ox, double oy, double sx, double sy);
    int WriteSkinControl(const KXOfficeShape& shape, double ox, double oy, double sx, double sy);
    // Groups the shapes at the noted positions when there are two or more.
    bool Group(const std::vector<long>& indices, KXExcelShape* group = nullptr);
    // Notes the shape count when the last step added a shape.
    void NoteAdded(std::vector<long>& indices, long before) const;

    KXExcelShapes m_shapes;
    int m_version;
    SavePicture m_save;
    Progress m_progress;
};
