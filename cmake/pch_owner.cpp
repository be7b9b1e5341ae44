// The target that builds a shared precompiled header needs one source of its
// own; the headers come from cmake/Morvo.cmake.
