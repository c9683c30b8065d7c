// The word processor that automation starts as "Word.Application": an object model of our
// own that keeps documents in memory and saves them as .docx packages. It offers the members
// the Word wrappers send; any other member answers as an unknown one does.
#pragma once

class KXDispatch;

// A new application object carrying one reference.
KXDispatch* kxCreateWordApplication();
