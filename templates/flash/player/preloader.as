// Holds the movie in its first frame until every byte has arrived.
if (_root.getBytesLoaded() < _root.getBytesTotal()) {
    _root.stop();
    _root.onEnterFrame = function () {
        if (_root.getBytesLoaded() >= _root.getBytesTotal()) {
            delete _root.onEnterFrame;
            _root.play();
        }
    };
}
