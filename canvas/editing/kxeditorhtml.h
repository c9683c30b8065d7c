// The editor's rich-text cleaning lives in core, where the way back from translation files
// uses the same function.
#pragma once

#include "core/kxsafehtml.h"
