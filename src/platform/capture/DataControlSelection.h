#pragma once

// The Wayland seat's selections read through the wlr data-control protocol (offered by KWin and
// wlroots compositors), on a Wayland connection of its own: what a Wayland window has selected, which
// XWayland does not carry over to X11 clients there. Nothing blocks: the connection's socket and each
// transfer's pipe are read when they have data, and a transfer that does not end within its timeout
// is given up. Targets are X11 names, as callers of SystemSelection use them.

#include "platform/capture/SystemSelection.h"

#include <QSet>

#include <map>
#include <memory>

class QSocketNotifier;
struct wl_display;
struct wl_registry;
struct wl_seat;
struct zwlr_data_control_manager_v1;
struct zwlr_data_control_device_v1;
struct zwlr_data_control_offer_v1;

namespace orvanta {

class Timer;

class DataControlSelection : public SystemSelection {
public:
    // The protocol version that carries the primary selection.
    static constexpr unsigned kManagerVersion = 2;

    // socket: the compositor's Wayland socket (a name under XDG_RUNTIME_DIR or an absolute path);
    // empty for WAYLAND_DISPLAY. Without a compositor nothing is ever available.
    explicit DataControlSelection(const QString &socket = {});
    ~DataControlSelection() override;
    DataControlSelection(const DataControlSelection &) = delete;
    DataControlSelection &operator=(const DataControlSelection &) = delete;

    // Connected, and the compositor offers data-control with the primary selection for a seat. Turns
    // true shortly after creation, once the compositor has listed its globals.
    bool isAvailable() const override;
    bool hasOwner(SelectionKind kind) const override;
    // UTF8_STRING reads text/plain;charset=utf-8 (or the owner's UTF8_STRING, or text/plain), STRING
    // reads STRING, TARGETS gives the offered types one a line; other targets are read as types.
    Task<std::optional<QByteArray>> convert(
        SelectionKind kind, QByteArray target, std::chrono::milliseconds timeout, Scheduler &scheduler) override;
    // Wayland tells no client which window has the focus.
    QStringList focusedWindowClass() const override { return {}; }
    bool readsWaylandWindows() const override { return isAvailable(); }

    // Processes what the compositor sent; the socket's notifier calls it, tests may too.
    void dispatch();

    // Callbacks of the protocol's listeners.
    void globalAdded(wl_registry *registry, std::uint32_t name, const char *interface, std::uint32_t version);
    void offerAdded(zwlr_data_control_offer_v1 *offer);
    void offerTyped(zwlr_data_control_offer_v1 *offer, const char *mimeType);
    void selectionChanged(SelectionKind kind, zwlr_data_control_offer_v1 *offer);
    void deviceFinished();

private:
    struct Transfer;

    void createDevice();
    void dropOfferIfUnused(zwlr_data_control_offer_v1 *offer);
    std::optional<QByteArray> mimeTypeFor(zwlr_data_control_offer_v1 *offer, const QByteArray &target) const;
    void readTransfer(int fd);
    void finishTransfer(int fd, std::optional<QByteArray> result);
    void disconnect();

    wl_display *m_display = nullptr;
    wl_registry *m_registry = nullptr;
    wl_seat *m_seat = nullptr;
    zwlr_data_control_manager_v1 *m_manager = nullptr;
    zwlr_data_control_device_v1 *m_device = nullptr;
    std::unique_ptr<QSocketNotifier> m_notifier;
    // Offers announced and the types each one offers; the two selections point into them.
    std::map<zwlr_data_control_offer_v1 *, QSet<QByteArray>> m_offers;
    zwlr_data_control_offer_v1 *m_primary = nullptr;
    zwlr_data_control_offer_v1 *m_clipboard = nullptr;
    // Transfers under way, by the read end of their pipe.
    std::map<int, std::shared_ptr<Transfer>> m_transfers;
};

} // namespace orvanta
