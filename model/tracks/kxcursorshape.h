// Cursor appearances met during a capture. Every distinct picture of the system cursor
// becomes one KXCursorShape; at the end of the capture the shapes become the cursor image
// resources of the project, which the cursor paths show. A captured shape that looks exactly
// like a standard cursor of the running desktop is the standard shape, shared instead of
// stored again.
//
// The pictures come from the display through a loader the display layer installs (the
// capture engine wires the X11 cursor source in): this library never talks to a display.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/string.h>

#include "common/kxsingleton.h"
#include "graphics/context/contextbase.h"
#include "platform/x11/kxcursorimage.h"

struct KXStandardCursorInfo
{
    int index;
    int identifier; // the system's number for the cursor; 0 ends the table
    wxString name;  // translated
};

// Kinds 0 to 13 and 14 "Custom", then the terminator (index 15, identifier 0). Built on first
// use, names translated then.
const std::vector<KXStandardCursorInfo>& kxGetStandardCursorTable();

class KXCursorShape
{
public:
    static constexpr int kEmpty = -1;
    static constexpr int kCustom = 14;

    KXCursorShape() = default;
    explicit KXCursorShape(const KXCursorImage& image);

    // Takes the picture as a custom shape; false, leaving the shape empty, for a picture
    // without pixels or with a size that does not match them.
    bool SetImage(const KXCursorImage& image);
    void Clear();
    // Same hot spot, size and pixels.
    bool operator==(const KXCursorShape& other) const;
    bool IsEmpty() const { return m_pixels.empty(); }

    // -1 empty, 0 to 13 a standard cursor, 14 a captured one; written into the hint of the
    // cursor image resource made from the shape.
    int GetKind() const { return m_kind; }
    void SetKind(int kind) { m_kind = kind; }
    wxPoint GetHotspot() const { return wxPoint(m_hotX, m_hotY); }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    const std::string& GetName() const { return m_name; }
    // The cursor image resource made from the shape; 0 until then.
    int GetResourceId() const { return m_resourceId; }
    void SetResourceId(int id) { m_resourceId = id; }

    // width x height premultiplied ARGB pixels, rows top first; empty for an empty shape.
    const std::vector<std::uint32_t>& GetPixels() const { return m_pixels; }
    // The picture with its transparency; null for an empty shape.
    CKXGraphicsBitmap GetBitmap() const;
    // Paints the cursor with its hot spot at (x, y) (captured screenshots show the cursor
    // this way); nothing for negative coordinates or an empty shape.
    void DrawOnBitmap(CKXGraphicsBitmap& bitmap, int x, int y) const;

private:
    int m_kind = kEmpty;
    int m_hotX = 0;
    int m_hotY = 0;
    int m_width = 0;
    int m_height = 0;
    std::vector<std::uint32_t> m_pixels;
    std::string m_name;
    int m_resourceId = 0;
};

// Fills the picture of standard cursor kind 0 to 13 of the running desktop; false when it has
// none. Installed before the standard cursors are first used; returns the loader it replaces.
using KXStandardCursorLoader = std::function<bool(int kind, KXCursorImage& image)>;
KXStandardCursorLoader kxSetStandardCursorLoader(KXStandardCursorLoader loader);

// The standard cursors, loaded once; afterwards only read, from any thread.
class KXStandardCursors : public KXSingleton<KXStandardCursors>
{
    friend class KXSingleton<KXStandardCursors>;

public:
    // The standard shape that looks exactly like the given one, or null.
    KXCursorShape* FindSameShape(const KXCursorShape& shape) const;
    KXCursorShape* GetShape(int kind) const;
    size_t GetCount() const { return m_shapes.size(); }
    void Clear() { m_shapes.clear(); }

private:
    KXStandardCursors();
    ~KXStandardCursors() override = default;
    void LoadShapes();

    std::vector<std::unique_ptr<KXCursorShape>> m_shapes;
};

// The shapes met during one capture, each appearance once. The recorder thread adds, the
// data processor reads; every call takes the list's lock.
class KXCursorShapeList
{
public:
    KXCursorShapeList() = default;
    KXCursorShapeList(const KXCursorShapeList&) = delete;
    KXCursorShapeList& operator=(const KXCursorShapeList&) = delete;

    // The one shape of that appearance: the standard shape, one listed before, or the given
    // one, now listed. Null for an empty shape.
    KXCursorShape* Add(std::unique_ptr<KXCursorShape> shape);
    // Standard shapes stay with KXStandardCursors.
    void Clear();
    std::vector<KXCursorShape*> GetShapes() const;

private:
    mutable std::mutex m_lock;
    std::vector<KXCursorShape*> m_shapes;
    std::vector<std::unique_ptr<KXCursorShape>> m_owned; // the captured ones
};
