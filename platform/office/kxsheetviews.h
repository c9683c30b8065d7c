// The dispatch objects of the spreadsheet model that more than one source file hands out.
#pragma once

#include <functional>
#include <memory>

#include "platform/office/kxdispatch.h"
#include "platform/office/kxsheetdata.h"

namespace kxsheet {

using BookPtr = std::shared_ptr<Book>;
using SheetPtr = std::shared_ptr<Sheet>;
using FontReader = std::function<Font()>;
using FontWriter = std::function<void(const std::function<void(Font&)>&)>;

// Each returns a new object carrying one reference.
KXDispatch* NewFontView(FontReader read, FontWriter write);
KXDispatch* NewRangeView(const BookPtr& book, const SheetPtr& sheet, const Rect& rect);
KXDispatch* NewShapesView(const BookPtr& book, const SheetPtr& sheet);

inline wxVariant Obj(KXDispatch* p) { return kxDispatchVariant(p); }

} // namespace kxsheet
