// How long a slide lasts: the latest end of anything on it, optionally leaving its cursor path
// out (for a path that is about to be replaced). CKXSlide::ComputeDuration is this with the
// path.
#pragma once

class CKXSlide;

int kxComputeSlideDuration(const CKXSlide& slide, bool withCursorPath);
