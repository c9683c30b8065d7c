// Shows the captions track at once where the browser leaves it hidden.
document.addEventListener("DOMContentLoaded", function () {
    var video = document.getElementById("video");
    if (video && video.textTracks && video.textTracks.length > 0)
        video.textTracks[0].mode = "showing";
});
