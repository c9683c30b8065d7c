// SCORM 1.2: the launch page holds the learning system's API; the player's reports reach it
// through the page, which words them for this version.
KX.scorm = "SCORM1.2";
