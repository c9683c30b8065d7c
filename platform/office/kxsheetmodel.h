// The spreadsheet program that automation starts as "Excel.Application": an object model of
// our own that keeps workbooks in memory and saves them as .xlsx packages. It offers the
// members the Excel wrappers send; any other member answers as an unknown one does.
#pragma once

class KXDispatch;

// A new application object carrying one reference.
KXDispatch* kxCreateSheetApplication();
