// The least an animation of two tubes at 20 frames a second can cost on this
// machine: a bare xcb client against an X server of x-floor.sh's, with no
// toolkit, no drawing of its own and no locks. Modes:
//   sleep  wakes every 50 ms and sends nothing (the cost of a wake-up alone)
//   tiny   wakes every 50 ms and sends one CopyArea of one pixel
//   copy   wakes every 50 ms and sends two CopyAreas of 37 x 275 pixels from
//          pixmaps, one a tube, in one write (what the jukebox sent a frame
//          before its frames waited in the server)
//   await  wakes every 300 ms, one frame before the last one sent is due, and
//          sends the next six frames, each a SYNC Await on the server's clock
//          and the two CopyAreas (what it sends now)
//   x_floor MODE [seconds]
#include <xcb/sync.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr int kTubeWidth = 37, kTubeHeight = 275, kFrames = 6;
constexpr int kLeftX = 20, kRightX = 440, kTubeY = 60;
constexpr long kFrameNs = 50'000'000;

void Advance(timespec& t, long ns) {
    t.tv_nsec += ns;
    while (t.tv_nsec < 0) {
        t.tv_nsec += 1'000'000'000;
        --t.tv_sec;
    }
    while (t.tv_nsec >= 1'000'000'000) {
        t.tv_nsec -= 1'000'000'000;
        ++t.tv_sec;
    }
}

// SERVERTIME's id, read by hand (xcb's iterator steps through the list wrongly).
uint32_t ServerTime(xcb_connection_t* c) {
    auto* list = xcb_sync_list_system_counters_reply(c, xcb_sync_list_system_counters(c), nullptr);
    if (!list)
        return 0;
    const auto* at = reinterpret_cast<const uint8_t*>(list) + 32;
    const uint8_t* end = at + size_t{list->length} * 4;
    uint32_t found = 0;
    for (uint32_t k = 0; k < list->counters_len && at + 14 <= end; ++k) {
        uint32_t id = 0;
        uint16_t length = 0;
        std::memcpy(&id, at, 4);
        std::memcpy(&length, at + 12, 2);
        if (length == 10 && at + 24 <= end && std::memcmp(at + 14, "SERVERTIME", 10) == 0)
            found = id;
        at += (14 + size_t{length} + 3) & ~size_t{3};
    }
    std::free(list);
    return found;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "copy";
    const long frames = (argc > 2 ? std::atol(argv[2]) : 60) * 20;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "x_floor: no X server\n");
        return 1;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    const uint32_t black[] = {screen->black_pixel};
    xcb_create_window(c, screen->root_depth, window, screen->root, 0, 0, 500, 400, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, black);
    xcb_map_window(c, window);
    const xcb_gcontext_t gc = xcb_generate_id(c);
    const uint32_t noExposures[] = {0};
    xcb_create_gc(c, gc, window, XCB_GC_GRAPHICS_EXPOSURES, noExposures);
    // Twelve pictures of changing pixels, as the six frames and their mirror images.
    std::vector<xcb_pixmap_t> pixmaps(2 * kFrames);
    std::vector<uint32_t> pixels(size_t{kTubeWidth} * 25);
    for (size_t k = 0; k < pixmaps.size(); ++k) {
        pixmaps[k] = xcb_generate_id(c);
        xcb_create_pixmap(c, screen->root_depth, pixmaps[k], window, kTubeWidth, kTubeHeight);
        for (int y = 0; y < kTubeHeight; y += 25) {
            for (size_t i = 0; i < pixels.size(); ++i)
                pixels[i] = static_cast<uint32_t>((i + size_t(y) * kTubeWidth) * 2654435761u + k);
            xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmaps[k], gc, kTubeWidth, 25, 0,
                          static_cast<int16_t>(y), 0, screen->root_depth,
                          static_cast<uint32_t>(pixels.size() * 4),
                          reinterpret_cast<const uint8_t*>(pixels.data()));
        }
    }
    const auto copyFrame = [&](long f) {
        const auto k = static_cast<size_t>(f % kFrames);
        xcb_copy_area(c, pixmaps[k], window, gc, 0, 0, kLeftX, kTubeY, kTubeWidth, kTubeHeight);
        xcb_copy_area(c, pixmaps[kFrames + k], window, gc, 0, 0, kRightX, kTubeY, kTubeWidth,
                      kTubeHeight);
    };
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));

    timespec t{};
    if (mode == "await") {
        std::free(xcb_sync_initialize_reply(c, xcb_sync_initialize(c, 3, 1), nullptr));
        const uint32_t clock = ServerTime(c);
        auto* reading = xcb_sync_query_counter_reply(c, xcb_sync_query_counter(c, clock), nullptr);
        if (!clock || !reading) {
            std::fprintf(stderr, "x_floor: no SYNC clock\n");
            return 1;
        }
        int64_t due = (int64_t{reading->counter_value.hi} << 32) | reading->counter_value.lo;
        std::free(reading);
        clock_gettime(CLOCK_MONOTONIC, &t);
        // Awake one frame before the last frame sent is due, so that the
        // next six reach the server while it still holds a wait.
        Advance(t, -kFrameNs);
        for (long f = 0; f < frames; f += kFrames) {
            for (int k = 0; k < kFrames; ++k) {
                due += 50;
                xcb_sync_waitcondition_t wait{};
                wait.trigger = {clock,
                                XCB_SYNC_VALUETYPE_ABSOLUTE,
                                {static_cast<int32_t>(due >> 32), static_cast<uint32_t>(due)},
                                XCB_SYNC_TESTTYPE_POSITIVE_COMPARISON};
                wait.event_threshold = {std::numeric_limits<int32_t>::max(),
                                        std::numeric_limits<uint32_t>::max()};
                xcb_sync_await(c, 1, &wait);
                copyFrame(f + k);
            }
            xcb_flush(c);
            Advance(t, kFrameNs * kFrames);
            clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr);
        }
    } else {
        clock_gettime(CLOCK_MONOTONIC, &t);
        for (long f = 0; f < frames; ++f) {
            if (mode == "copy") {
                copyFrame(f);
                xcb_flush(c);
            } else if (mode == "tiny") {
                xcb_copy_area(c, pixmaps[0], window, gc, 0, 0, kLeftX, kTubeY, 1, 1);
                xcb_flush(c);
            }
            Advance(t, kFrameNs);
            clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr);
        }
    }
    xcb_disconnect(c);
    return 0;
}
