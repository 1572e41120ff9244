#pragma once
// GStreamer's start in this process, and what it knows of the installed
// plugins on the first start.
//
// GStreamer keeps what every installed plugin offers in a cache of the user
// (~/.cache/gstreamer-1.0/registry.<cpu>.bin). When the cache is missing,
// gst_init loads every plugin once to find out, about 400 ms here (libav
// alone takes 150 ms), and the first start after installing would wait for
// that. So on such a start the jukebox starts GStreamer without looking at
// any plugin, loads only the few its start-up uses (the playbin, type
// finding, audio conversion and volume, and every audio sink autoaudiosink
// chooses from), and leaves the rest to CompleteRegistry, which the player
// runs as the first task of its worker, before any song is loaded: it has
// GStreamer scan every plugin and write the user's cache exactly as a
// normal first scan does. Every later start, and every other GStreamer
// program, reads that cache.
//
// On every start, once the registry is whole (after gst_init, or after
// CompleteRegistry), mpg123's mp3 decoder is ranked above libav's for this
// process, so an mp3 does not bring in libav; wma still goes to libav.
//
// Threads. StartGStreamer runs on the main thread while it is the only one:
// it sets and clears two of GStreamer's variables around gst_init, and no
// other thread may read the environment meanwhile. The start-up plugins
// then load on a thread of their own, which InitGStreamer waits for.
// CompleteRegistry may run on any thread, but as GStreamer asks for
// gst_update_registry, nothing else may make elements or play meanwhile;
// the player guarantees that by running it on its worker before any song.

namespace player {

// Starts GStreamer beside the rest of the start-up. Call it once, while the
// process has only its main thread; with any other thread running, or when
// the user steers GStreamer's plugins or cache through its variables, it
// starts GStreamer as a normal start does, on a thread of its own.
void StartGStreamer();

// Initialises GStreamer once for the whole process, or waits for the start
// StartGStreamer began; every later call gives the first call's answer.
// Safe from any thread.
bool InitGStreamer();

// True while this process knows only the start-up plugins (a first start
// whose CompleteRegistry has not run yet).
bool RegistryIsPartial();

// On a first start: scans every installed plugin into this process and
// writes the user's registry cache; at once otherwise. See the threads
// above for when it may run.
void CompleteRegistry();

}  // namespace player
