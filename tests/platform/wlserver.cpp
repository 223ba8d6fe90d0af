// A small Wayland compositor for the clipboard tests: a seat and the data-control
// manager, and commands on standard input with which it misbehaves as a compositor can.
// Usage: zorvik_wlserver SOCKET (a name in XDG_RUNTIME_DIR)
// Commands, one a line; each is answered with "ok COMMAND" on standard output:
//   select TYPE TEXT   a selection of another program: TEXT as TYPE
//   big TYPE BYTES     a selection whose owner writes BYTES bytes of "a" as TYPE
//   flood N            N selections at once
//   types N COUNT      N selections at once of COUNT types each, the text type last
//   finished           ends every data-control device
//   refuse on|off      while on, every new device is ended at once
//   ask N TYPE         asks the client's own selection N times for TYPE, reading nothing
//   mute               answers nothing (and accepts nobody) until the line "unmute"
//   quit
// Reports: "ready", "device N" when a device is made (N devices live), "source TYPES"
// when a client sets its selection.
#include "wlr-data-control-unstable-v1-server-protocol.h"

#include <wayland-server.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// One clipboard content: another program's (served by this server) or a client's source.
struct Selection
{
    std::vector<std::pair<std::string, std::string>> representations;
    long long bigBytes = -1;          // served as that many bytes of "a" instead
    wl_resource *source = nullptr;    // a client's selection
    std::vector<std::string> sourceTypes;
};

struct Server
{
    wl_display *display = nullptr;
    std::vector<wl_resource *> devices;
    std::shared_ptr<Selection> selection;
    std::vector<int> unread; // the read ends of "ask", never read
    bool refuse = false;
    bool muted = false;
    bool quit = false;
    std::string input;
};
Server server;

void report(const std::string &line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// The owner of another program's selection writes from a process of its own, so that a
// reader that is slow or never reads holds up nothing here.
void serve(const Selection &selection, const char *type, int fd)
{
    const pid_t child = ::fork();
    if (child == 0) {
        std::signal(SIGPIPE, SIG_DFL);
        if (selection.bigBytes >= 0) {
            const std::string block(65536, 'a');
            for (long long left = selection.bigBytes; left > 0;) {
                const auto n = static_cast<size_t>(std::min<long long>(left, block.size()));
                const ssize_t written = ::write(fd, block.data(), n);
                if (written <= 0)
                    _exit(0);
                left -= written;
            }
        } else {
            for (const auto &[t, bytes] : selection.representations)
                if (t == type && ::write(fd, bytes.data(), bytes.size()) < 0)
                    _exit(0);
        }
        _exit(0);
    }
    ::close(fd);
}

void destroyResource(wl_client *, wl_resource *resource)
{
    wl_resource_destroy(resource);
}

// Offers
void offerReceive(wl_client *, wl_resource *resource, const char *type, int32_t fd)
{
    auto *held = static_cast<std::shared_ptr<Selection> *>(wl_resource_get_user_data(resource));
    const Selection &selection = **held;
    if (selection.source) {
        zwlr_data_control_source_v1_send_send(selection.source, type, fd);
        ::close(fd);
    } else {
        serve(selection, type, fd);
    }
}
const struct zwlr_data_control_offer_v1_interface offerImplementation = {&offerReceive,
                                                                  &destroyResource};
void offerDestroyed(wl_resource *resource)
{
    delete static_cast<std::shared_ptr<Selection> *>(wl_resource_get_user_data(resource));
}

void announce(wl_resource *device)
{
    if (!server.selection) {
        zwlr_data_control_device_v1_send_selection(device, nullptr);
        return;
    }
    wl_resource *offer =
        wl_resource_create(wl_resource_get_client(device), &zwlr_data_control_offer_v1_interface,
                           wl_resource_get_version(device), 0);
    wl_resource_set_implementation(offer, &offerImplementation,
                                   new std::shared_ptr<Selection>(server.selection),
                                   &offerDestroyed);
    zwlr_data_control_device_v1_send_data_offer(device, offer);
    const Selection &selection = *server.selection;
    if (selection.source) {
        for (const std::string &type : selection.sourceTypes)
            zwlr_data_control_offer_v1_send_offer(offer, type.c_str());
    } else {
        for (const auto &representation : selection.representations)
            zwlr_data_control_offer_v1_send_offer(offer, representation.first.c_str());
    }
    zwlr_data_control_device_v1_send_selection(device, offer);
}

void setSelection(std::shared_ptr<Selection> selection)
{
    if (server.selection && server.selection->source && server.selection->source != selection->source)
        zwlr_data_control_source_v1_send_cancelled(server.selection->source);
    server.selection = std::move(selection);
    for (wl_resource *device : server.devices)
        announce(device);
}

// Sources
void sourceOffer(wl_client *, wl_resource *resource, const char *type)
{
    static_cast<std::vector<std::string> *>(wl_resource_get_user_data(resource))->push_back(type);
}
const struct zwlr_data_control_source_v1_interface sourceImplementation = {&sourceOffer,
                                                                    &destroyResource};
void sourceDestroyed(wl_resource *resource)
{
    delete static_cast<std::vector<std::string> *>(wl_resource_get_user_data(resource));
    if (server.selection && server.selection->source == resource)
        server.selection->source = nullptr, server.selection->sourceTypes.clear();
}

// Devices
void deviceSetSelection(wl_client *, wl_resource *, wl_resource *source)
{
    auto selection = std::make_shared<Selection>();
    if (source) {
        selection->source = source;
        selection->sourceTypes = *static_cast<std::vector<std::string> *>(
            wl_resource_get_user_data(source));
        std::string line = "source";
        for (const std::string &type : selection->sourceTypes)
            line += ' ' + type;
        report(line);
    }
    setSelection(selection);
}
const struct zwlr_data_control_device_v1_interface deviceImplementation = {&deviceSetSelection,
                                                                    &destroyResource};
void deviceDestroyed(wl_resource *resource)
{
    auto &devices = server.devices;
    devices.erase(std::remove(devices.begin(), devices.end(), resource), devices.end());
}

// The manager
void createDataSource(wl_client *client, wl_resource *resource, uint32_t id)
{
    wl_resource *source = wl_resource_create(client, &zwlr_data_control_source_v1_interface,
                                             wl_resource_get_version(resource), id);
    wl_resource_set_implementation(source, &sourceImplementation, new std::vector<std::string>,
                                   &sourceDestroyed);
}
void getDataDevice(wl_client *client, wl_resource *resource, uint32_t id, wl_resource *)
{
    wl_resource *device = wl_resource_create(client, &zwlr_data_control_device_v1_interface,
                                             wl_resource_get_version(resource), id);
    if (server.refuse) {
        wl_resource_set_implementation(device, &deviceImplementation, nullptr, nullptr);
        zwlr_data_control_device_v1_send_finished(device);
        return;
    }
    wl_resource_set_implementation(device, &deviceImplementation, nullptr, &deviceDestroyed);
    server.devices.push_back(device);
    report("device " + std::to_string(server.devices.size()));
    announce(device);
}
const struct zwlr_data_control_manager_v1_interface managerImplementation = {
    &createDataSource, &getDataDevice, &destroyResource};
void bindManager(wl_client *client, void *, uint32_t version, uint32_t id)
{
    wl_resource *manager =
        wl_resource_create(client, &zwlr_data_control_manager_v1_interface, version, id);
    wl_resource_set_implementation(manager, &managerImplementation, nullptr, nullptr);
}

// The seat: nothing but its existence is used.
void seatGet(wl_client *client, wl_resource *resource, uint32_t)
{
    wl_client_post_implementation_error(client, "no input devices here");
    (void)resource;
}
const struct wl_seat_interface seatImplementation = {&seatGet, &seatGet, &seatGet, &destroyResource};
void bindSeat(wl_client *client, void *, uint32_t version, uint32_t id)
{
    wl_resource *seat = wl_resource_create(client, &wl_seat_interface, version, id);
    wl_resource_set_implementation(seat, &seatImplementation, nullptr, nullptr);
    wl_seat_send_capabilities(seat, 0);
    if (version >= WL_SEAT_NAME_SINCE_VERSION)
        wl_seat_send_name(seat, "seat0");
}

std::shared_ptr<Selection> textSelection(const std::string &type, const std::string &text)
{
    auto selection = std::make_shared<Selection>();
    selection->representations.emplace_back(type, text);
    return selection;
}

void command(const std::string &line)
{
    std::istringstream in(line);
    std::string name;
    in >> name;
    if (name == "select") {
        std::string type, text;
        in >> type;
        std::getline(in >> std::ws, text);
        setSelection(textSelection(type, text));
    } else if (name == "big") {
        std::string type;
        long long bytes = 0;
        in >> type >> bytes;
        auto selection = textSelection(type, "");
        selection->bigBytes = bytes;
        setSelection(selection);
    } else if (name == "flood") {
        int n = 0;
        in >> n;
        for (int i = 1; i <= n; ++i)
            setSelection(textSelection("text/plain;charset=utf-8", "flood " + std::to_string(i)));
    } else if (name == "types") {
        int n = 0, count = 0;
        in >> n >> count;
        for (int i = 1; i <= n; ++i) {
            auto selection = std::make_shared<Selection>();
            for (int k = 1; k < count; ++k)
                selection->representations.emplace_back(
                    "application/x-zorvik-test-type-" + std::to_string(k), "");
            selection->representations.emplace_back("text/plain;charset=utf-8",
                                                    "types " + std::to_string(i));
            setSelection(selection);
        }
    } else if (name == "finished") {
        for (wl_resource *device : server.devices) {
            zwlr_data_control_device_v1_send_finished(device);
            wl_resource_set_destructor(device, nullptr);
        }
        server.devices.clear();
    } else if (name == "refuse") {
        std::string on;
        in >> on;
        server.refuse = on == "on";
    } else if (name == "ask") {
        int n = 0;
        std::string type;
        in >> n >> type;
        for (int i = 0; i < n && server.selection && server.selection->source; ++i) {
            int fds[2];
            if (::pipe(fds) != 0)
                break;
            zwlr_data_control_source_v1_send_send(server.selection->source, type.c_str(), fds[1]);
            ::close(fds[1]);
            server.unread.push_back(fds[0]);
        }
    } else if (name == "mute") {
        server.muted = true; // nothing is dispatched, read or accepted until "unmute"
    } else if (name == "unmute") {
        server.muted = false;
    } else if (name == "quit") {
        server.quit = true;
    }
    wl_display_flush_clients(server.display);
    report("ok " + name);
}

// Reads what standard input holds (waiting for it) and runs the whole lines; while
// muted, only "unmute" is run.
int readInput(int fd, uint32_t, void *)
{
    char buffer[4096];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) {
        server.quit = true;
        return 0;
    }
    server.input.append(buffer, static_cast<size_t>(n));
    for (size_t end; (end = server.input.find('\n')) != std::string::npos;) {
        const std::string line = server.input.substr(0, end);
        server.input.erase(0, end + 1);
        if (!server.muted || line == "unmute")
            command(line);
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: zorvik_wlserver SOCKET\n");
        return 2;
    }
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGCHLD, SIG_IGN); // the serving children are not waited for
    server.display = wl_display_create();
    if (wl_display_add_socket(server.display, argv[1]) != 0) {
        std::fprintf(stderr, "cannot make the socket %s\n", argv[1]);
        return 1;
    }
    wl_global_create(server.display, &wl_seat_interface, 2, nullptr, &bindSeat);
    wl_global_create(server.display, &zwlr_data_control_manager_v1_interface, 1, nullptr,
                     &bindManager);
    wl_event_loop *loop = wl_display_get_event_loop(server.display);
    wl_event_source *input =
        wl_event_loop_add_fd(loop, STDIN_FILENO, WL_EVENT_READABLE, &readInput, nullptr);
    report("ready");
    while (!server.quit) {
        if (server.muted) {
            readInput(STDIN_FILENO, 0, nullptr);
            continue;
        }
        wl_display_flush_clients(server.display);
        wl_event_loop_dispatch(loop, -1);
    }
    for (int fd : server.unread)
        ::close(fd);
    wl_event_source_remove(input);
    wl_display_destroy_clients(server.display);
    wl_display_destroy(server.display);
    return 0;
}
