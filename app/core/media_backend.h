// app/core: the Qt Multimedia back end the process plays game sound with.
#pragma once

namespace zrv::app {

// Qt picks its media back end once, at the first use of Qt Multimedia. The
// GStreamer one takes down the whole process when one of its plugins is not
// installed; the FFmpeg one needs only libraries that Qt Multimedia itself
// is linked with. A back end chosen by the user's environment is kept.
//
// It is chosen through the environment, so this must run before the
// process starts any thread: a game's thread reads the environment (the
// C library's time zone, for one), and setting a variable beside another
// thread's getenv is undefined behaviour.
void chooseMediaBackend();

} // namespace zrv::app
