/*
 * Keeps one shape per cursor appearance. The standard shapes are read through the installed loader
 * once, in the constructor of KXStandardCursors, so a loader set after that is not consulted.
 * KXCursorShapeList::Add compares a captured shape first with the standard ones and then with
 * those already listed, and hands back the one that stands for that look.
 */
#include "model/tracks/kxcursorshape.h"

#include <algorithm>

#include <wx/intl.h>

namespace {

std::mutex g_loaderLock;
KXStandardCursorLoader g_loader;

} // namespace

const std::vector<KXStandardCursorInfo>& kxGetStandardCursorTable()
{
    static const std::vector<KXStandardCursorInfo> table = {
        {0, 32512, _("Arrow")},
        {1, 32513, _("I-Beam")},
        {2, 32514, _("Wait")},
        {3, 32515, _("Crosshair")},
        {4, 32516, _("Vertical Arrow")},
        {5, 32642, _("North-West and South-East Arrow")},
        {6, 32643, _("North-East and South-West Arrow")},
        {7, 32644, _("West and East Arrow")},
        {8, 32645, _("North and South Arrow")},
        {9, 32646, _("Size All")},
        {10, 32648, _("Prohibited")},
        {11, 32649, _("Hand")},
        {12, 32650, _("AppStarting")},
        {13, 32651, _("Help")},
        {14, 0, _("Custom")},
        {15, 0, wxString()},
    };
    return table;
}

// ---- shape

KXCursorShape::KXCursorShape(const KXCursorImage& image)
{
    SetImage(image);
}

bool KXCursorShape::SetImage(const KXCursorImage& image)
{
    Clear();
    // The casts come after the sign checks and before the product, so the product is not computed
    // in int; a 32 x 32 picture must bring exactly 1024 pixels.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != size_t(image.width) * size_t(image.height))
        return false;
    m_kind = kCustom;
    m_hotX = image.hotX;
    m_hotY = image.hotY;
    m_width = image.width;
    m_height = image.height;
    m_pixels = image.pixels;
    m_name = image.name;
    return true;
}

void KXCursorShape::Clear()
{
    m_kind = kEmpty;
    m_hotX = m_hotY = m_width = m_height = 0;
    m_pixels.clear();
    m_name.clear();
}

// Kind, name and resource id stay out of the comparison; otherwise a captured shape, of kind 14,
// could not match a standard one of kind 0 to 13.
bool KXCursorShape::operator==(const KXCursorShape& other) const
{
    return m_hotX == other.m_hotX && m_hotY == other.m_hotY && m_width == other.m_width &&
           m_height == other.m_height && m_pixels == other.m_pixels;
}

CKXGraphicsBitmap KXCursorShape::GetBitmap() const
{
    if (IsEmpty())
        return CKXGraphicsBitmap();
    return CKXGraphicsBitmap(m_pixels.data(), m_width, m_height);
}

void KXCursorShape::DrawOnBitmap(CKXGraphicsBitmap& bitmap, int x, int y) const
{
    if (x < 0 || y < 0 || IsEmpty())
        return;
    std::unique_ptr<CKXGraphicsContext> gc(CKXGraphicsContext::CreateFromBitmap(bitmap));
    // With the hot spot at (4, 3), a cursor at (100, 50) has its top left corner at (96, 47).
    if (gc && gc->IsOk())
        gc->DrawBitmap(GetBitmap(), x - m_hotX, y - m_hotY, m_width, m_height, 255);
}

// ---- standard cursors

KXStandardCursorLoader kxSetStandardCursorLoader(KXStandardCursorLoader loader)
{
    std::lock_guard lock(g_loaderLock);
    std::swap(loader, g_loader);
    return loader;
}

KXStandardCursors::KXStandardCursors()
{
    LoadShapes();
}

void KXStandardCursors::LoadShapes()
{
    KXStandardCursorLoader loader;
    {
        // The loader is copied so that it runs without the lock; one that called
        // kxSetStandardCursorLoader would otherwise block on it.
        std::lock_guard lock(g_loaderLock);
        loader = g_loader;
    }
    if (!loader)
        return;
    for (const KXStandardCursorInfo& entry : kxGetStandardCursorTable()) {
        // Ends at "Custom", index 14, so the loader is asked for 0 to 13.
        if (entry.identifier == 0)
            break;
        KXCursorImage image;
        // A skipped kind leaves no gap: without kind 2, kind 3 sits at position 2. GetShape
        // therefore searches by kind instead of indexing.
        if (!loader(entry.index, image))
            continue;
        auto shape = std::make_unique<KXCursorShape>();
        if (!shape->SetImage(image))
            continue;
        // Must follow SetImage, which sets the kind to kCustom.
        shape->SetKind(entry.index);
        m_shapes.push_back(std::move(shape));
    }
}

KXCursorShape* KXStandardCursors::FindSameShape(const KXCursorShape& shape) const
{
    for (const auto& standard : m_shapes)
        if (*standard == shape)
            return standard.get();
    return nullptr;
}

KXCursorShape* KXStandardCursors::GetShape(int kind) const
{
    for (const auto& standard : m_shapes)
        if (standard->GetKind() == kind)
            return standard.get();
    return nullptr;
}

// ---- shape list

KXCursorShape* KXCursorShapeList::Add(std::unique_ptr<KXCursorShape> shape)
{
    if (!shape || shape->IsEmpty())
        return nullptr;
    std::lock_guard lock(m_lock);
    KXCursorShape* standard = KXStandardCursors::Get()->FindSameShape(*shape);
    const KXCursorShape& look = standard ? *standard : *shape;
    // A shape already listed is returned and the one passed in dies with the parameter, so callers
    // must go on with the returned pointer.
    for (KXCursorShape* listed : m_shapes)
        if (listed == standard || *listed == look)
            return listed;
    if (standard) {
        m_shapes.push_back(standard);
        return standard;
    }
    // The raw pointer is taken before the move empties the parameter; the shape itself stays where
    // it is.
    m_shapes.push_back(shape.get());
    m_owned.push_back(std::move(shape));
    return m_shapes.back();
}

// Pointers to captured shapes, including those in lists from GetShapes, dangle after this.
void KXCursorShapeList::Clear()
{
    std::lock_guard lock(m_lock);
    m_shapes.clear();
    m_owned.clear();
}

std::vector<KXCursorShape*> KXCursorShapeList::GetShapes() const
{
    std::lock_guard lock(m_lock);
    return m_shapes;
}
