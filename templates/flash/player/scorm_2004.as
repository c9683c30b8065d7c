// SCORM 2004: as SCORM 1.2, with the 2004 status words.
KX.scorm = "SCORM2004";
KX.report = function (status) {
    _root.getURL("javascript:kxScormReport(" + KX.toJSON(KX.scorm) + "," + KX.toJSON(status) + ")");
};
Prez.scormFinish = Prez.Finish;
Prez.Finish = function () {
    Prez.scormFinish();
    KX.report("completed");
};
