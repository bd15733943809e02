// A program with one race of each kind the ThreadSanitizer suppressions must tell apart, chosen by
// its argument:
//   library-handoff  memory handed between threads by glib, ordered only by glib's own futex-based
//                    lock, which ThreadSanitizer cannot see in the uninstrumented library: the shape
//                    of the reports pango's font threads give. The suppressions must hide it.
//   own-race         our own code writes one variable on two threads with nothing ordering them,
//                    one side called back from inside glib. The suppressions must not hide it.
#include <glib.h>

#include <cstdio>
#include <string_view>
#include <thread>

namespace {

constexpr gsize kGrownSize = 4096;

int LibraryHandoff() {
    GAsyncQueue* queue = g_async_queue_new();
    // The thread exists before the text is touched, so its creation orders nothing for it.
    std::thread freer([queue] { g_string_free(static_cast<GString*>(g_async_queue_pop(queue)), TRUE); });
    GString* text = g_string_new(nullptr);
    g_string_set_size(text, kGrownSize);  // glib reallocates the buffer
    g_async_queue_push(queue, text);
    freer.join();
    g_async_queue_unref(queue);
    return 0;
}

int shared_counter = 0;

void WriteShared(gpointer, gpointer) { shared_counter = 1; }

int OwnRace() {
    GPtrArray* items = g_ptr_array_new();
    g_ptr_array_add(items, &shared_counter);
    GAsyncQueue* started = g_async_queue_new();
    std::thread writer([items, started] {
        g_async_queue_push(started, items);
        g_ptr_array_foreach(items, WriteShared, nullptr);
    });
    // Wait through glib so that ThreadSanitizer sees no order between the two writes.
    g_async_queue_pop(started);
    shared_counter = 2;
    writer.join();
    g_async_queue_unref(started);
    g_ptr_array_unref(items);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view mode = argc > 1 ? argv[1] : "";
    if (mode == "library-handoff") return LibraryHandoff();
    if (mode == "own-race") return OwnRace();
    std::fprintf(stderr, "usage: %s library-handoff|own-race\n", argv[0]);
    return 2;
}
