// SCORM 1.2: the movie tells the launch page, which holds the learning system's API, when the
// presentation is complete.
KX.scorm = "SCORM1.2";
KX.report = function (status) {
    _root.getURL("javascript:kxScormReport(" + KX.toJSON(KX.scorm) + "," + KX.toJSON(status) + ")");
};
Prez.scormFinish = Prez.Finish;
Prez.Finish = function () {
    Prez.scormFinish();
    KX.report("completed");
};
