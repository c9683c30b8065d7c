/*
 * Holds the single entry table, empty until tools install themselves.
 */
#include "editors/propgrid/kxpropgridentries.h"

KXPropGridEntries& KXPropGridEntries::Get()
{
    static KXPropGridEntries entries;
    return entries;
}
