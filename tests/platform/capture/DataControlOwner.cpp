// A Wayland client holding the seat's primary selection through data-control, for the capture tests:
//   data_control_owner primary TEXT   offers TEXT as text/plain;charset=utf-8 and text/plain
//   data_control_owner hung           offers text and never sends any (keeps the pipe open)
// It prints "ready" once the compositor has the selection, "request TYPE" for every request, and
// keeps the selection until stdin closes or another client takes it.

#include "HelperLines.h"
#include "wlr-data-control-unstable-v1-client-protocol.h"

#include <wayland-client.h>

#include <cstdio>
#include <cstring>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using orvanta::test::helper::say;

struct State {
    wl_seat *seat = nullptr;
    zwlr_data_control_manager_v1 *manager = nullptr;
    std::string text;
    bool hung = false;
    bool cancelled = false;
    std::vector<int> heldOpen;
};

void global(void *data, wl_registry *registry, std::uint32_t name, const char *interface, std::uint32_t version)
{
    auto *state = static_cast<State *>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !state->seat)
        state->seat = static_cast<wl_seat *>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (std::strcmp(interface, zwlr_data_control_manager_v1_interface.name) == 0 && version >= 2)
        state->manager = static_cast<zwlr_data_control_manager_v1 *>(
            wl_registry_bind(registry, name, &zwlr_data_control_manager_v1_interface, 2));
}

void globalRemoved(void *, wl_registry *, std::uint32_t) {}

void send(void *data, zwlr_data_control_source_v1 *, const char *mimeType, int fd)
{
    auto *state = static_cast<State *>(data);
    say(std::string("request ") + mimeType);
    if (state->hung) {
        state->heldOpen.push_back(fd);
        return;
    }
    const char *at = state->text.data();
    std::size_t left = state->text.size();
    while (left > 0) {
        const ssize_t wrote = write(fd, at, left);
        if (wrote <= 0)
            break;
        at += wrote;
        left -= std::size_t(wrote);
    }
    close(fd);
}

void cancelled(void *data, zwlr_data_control_source_v1 *)
{
    static_cast<State *>(data)->cancelled = true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2 || (std::strcmp(argv[1], "primary") == 0 && argc < 3)) {
        std::fprintf(stderr, "usage: data_control_owner primary TEXT | hung\n");
        return 2;
    }
    State state;
    state.hung = std::strcmp(argv[1], "hung") == 0;
    state.text = state.hung ? std::string() : argv[2];

    wl_display *display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "data_control_owner: no Wayland compositor\n");
        return 1;
    }
    const wl_registry_listener registryListener = { global, globalRemoved };
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &state);
    wl_display_roundtrip(display);
    if (!state.seat || !state.manager) {
        std::fprintf(stderr, "data_control_owner: the compositor offers no data-control v2\n");
        return 1;
    }
    zwlr_data_control_device_v1 *device = zwlr_data_control_manager_v1_get_data_device(state.manager, state.seat);
    zwlr_data_control_source_v1 *source = zwlr_data_control_manager_v1_create_data_source(state.manager);
    const zwlr_data_control_source_v1_listener sourceListener = { send, cancelled };
    zwlr_data_control_source_v1_add_listener(source, &sourceListener, &state);
    zwlr_data_control_source_v1_offer(source, "text/plain;charset=utf-8");
    zwlr_data_control_source_v1_offer(source, "text/plain");
    zwlr_data_control_device_v1_set_primary_selection(device, source);
    wl_display_roundtrip(display);
    say("ready");

    while (!state.cancelled) {
        wl_display_flush(display);
        pollfd fds[2] = { { wl_display_get_fd(display), POLLIN, 0 }, { STDIN_FILENO, POLLIN, 0 } };
        if (poll(fds, 2, -1) < 0)
            break;
        if (fds[1].revents & (POLLIN | POLLHUP)) {
            char byte;
            if (read(STDIN_FILENO, &byte, 1) <= 0)
                break;
        }
        if ((fds[0].revents & POLLIN) && wl_display_dispatch(display) < 0)
            break;
    }
    for (int fd : state.heldOpen)
        close(fd);
    zwlr_data_control_source_v1_destroy(source);
    zwlr_data_control_device_v1_destroy(device);
    wl_display_disconnect(display);
    return 0;
}
