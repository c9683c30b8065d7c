// SCORM 2004: as SCORM 1.2, worded by the page for 2004.
KX.scorm = "SCORM2004";
