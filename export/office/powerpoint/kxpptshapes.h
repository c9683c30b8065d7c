// Writes described slide objects (kxofficeshapes.h) onto a PowerPoint slide: pictures drawn by
// the objects' renderers, auto shapes with their adjustments, fill, line, shadow and rich text,
// image shapes, skin pictures with text boxes, and groups of composite objects. Each object's
// outermost shape gets the object's timing through the animate callback. Lengths go to
// PowerPoint in points: the origin (ox, oy) is where project pixel (0, 0) lies and (sx, sy) are
// points per project pixel. One writer per slide; GUI thread.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include <wx/image.h>
#include <wx/string.h>

#include "export/office/automation/kxppt.h"
#include "export/office/kxofficeshapes.h"

class CKXPptShapeWriter
{
public:
    static constexpr int kxDONE = 0;
    static constexpr int kxSTOPPED = 1;
    static constexpr int kxFAILED = -1;

    // Writes a picture to a file PowerPoint then copies; false when it cannot be written.
    using SavePicture = std::function<bool(const wxImage& image, wxString& path)>;
    // Called once per object written; false once the user stopped.
    using Progress = std::function<bool()>;
    // Gives a written object's shape its timing; false on failure.
    using Animate = std::function<bool(KXPptShape& shape, CKXControl* control)>;

    CKXPptShapeWriter(const KXPptShapes& shapes, int version, SavePicture save, Progress progress, Animate animate);

    // 0 done (also for an object that adds nothing), 1 stopped, -1 failed.
    int WriteControl(const KXOfficeShape& shape, double ox, double oy, double sx, double sy);

    // The parts of the composites written, each with the last shape it added (empty for none),
    // in the order written: a part before the composite holding it.
    std::vector<std::pair<CKXControl*, KXPptShape>>& GetWrittenParts() { return m_parts; }

    bool SetShapeType(KXPptShape& shape, const KXOfficeShape& description);
    // takesPointer: an object without a fill still takes the pointer over its area.
    bool SetFill(KXPptShape& shape, const KXOfficeFill& fill, bool takesPointer);
    bool SetLine(KXPptShape& shape, const KXOfficeLine& line, double scale);
    bool SetShadow(KXPptShape& shape, const KXOfficeShadow& shadow, double scale);
    bool WriteTextFrame(KXPptShape& shape, const KXOfficeText& text, double scale);

private:
    KXPptShape AddPicture(const KXOfficeShape& shape, double ox, double oy, double sx, double sy, bool naturalSize);
    int WriteControlPicture(const KXOfficeShape& shape, double ox, double oy, double sx, double sy);
    int WriteShapeControl(const KXOfficeShape& shape, double ox, double oy, double sx, double sy);
    int WriteImageControl(const KXOfficeShape& shape, double ox, double oy, double sx, double sy);
    int WriteSkinControl(const KXOfficeShape& shape, double ox, double oy, double sx, double sy);
    // The shapes at the noted positions grouped; a single shape is its own group, none gives
    // an empty wrapper. ok turns false only when PowerPoint refused the group.
    KXPptShape Group(const std::vector<long>& indices, bool& ok);
    void NoteAdded(std::vector<long>& indices, long before);

    KXPptShapes m_shapes;
    int m_version;
    SavePicture m_save;
    Progress m_progress;
    Animate m_animate;
    std::vector<std::pair<CKXControl*, KXPptShape>> m_parts;
};
