#include "app/kestrixapp.h"

wxIMPLEMENT_APP(CKestrixApp);
