#include "DataControlSelection.h"

#include "platform/clock/Clock.h"

#include "wlr-data-control-unstable-v1-client-protocol.h"

#include <QSocketNotifier>

#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace orvanta {

namespace {

// Read from a transfer's pipe at a time.
constexpr std::size_t kReadChunk = 64 * 1024;

// The types an owner may offer text under, in order of preference, for each X11 target.
const std::map<QByteArray, QList<QByteArray>> &textTypes()
{
    static const std::map<QByteArray, QList<QByteArray>> types = {
        { "UTF8_STRING", { "text/plain;charset=utf-8", "UTF8_STRING", "text/plain" } },
        { "STRING", { "STRING" } },
    };
    return types;
}

DataControlSelection *self(void *data)
{
    return static_cast<DataControlSelection *>(data);
}

void onGlobal(void *data, wl_registry *registry, std::uint32_t name, const char *interface, std::uint32_t version)
{
    self(data)->globalAdded(registry, name, interface, version);
}

void onGlobalRemoved(void *, wl_registry *, std::uint32_t) {}

const wl_registry_listener kRegistryListener = { onGlobal, onGlobalRemoved };

void onOfferType(void *data, zwlr_data_control_offer_v1 *offer, const char *mimeType)
{
    self(data)->offerTyped(offer, mimeType);
}

const zwlr_data_control_offer_v1_listener kOfferListener = { onOfferType };

void onDataOffer(void *data, zwlr_data_control_device_v1 *, zwlr_data_control_offer_v1 *offer)
{
    self(data)->offerAdded(offer);
}

void onSelection(void *data, zwlr_data_control_device_v1 *, zwlr_data_control_offer_v1 *offer)
{
    self(data)->selectionChanged(SelectionKind::clipboard, offer);
}

void onFinished(void *data, zwlr_data_control_device_v1 *)
{
    self(data)->deviceFinished();
}

void onPrimarySelection(void *data, zwlr_data_control_device_v1 *, zwlr_data_control_offer_v1 *offer)
{
    self(data)->selectionChanged(SelectionKind::primary, offer);
}

const zwlr_data_control_device_v1_listener kDeviceListener
    = { onDataOffer, onSelection, onFinished, onPrimarySelection };

} // namespace

struct DataControlSelection::Transfer {
    Completion<std::optional<QByteArray>> done;
    std::unique_ptr<QSocketNotifier> notifier;
    std::unique_ptr<Timer> timeout;
    QByteArray data;
};

DataControlSelection::DataControlSelection(const QString &socket)
{
    const QByteArray name = socket.toLocal8Bit();
    m_display = wl_display_connect(name.isEmpty() ? nullptr : name.constData());
    if (!m_display)
        return;
    m_registry = wl_display_get_registry(m_display);
    wl_registry_add_listener(m_registry, &kRegistryListener, this);
    wl_display_flush(m_display);
    // The globals arrive on the event loop, like everything after them.
    m_notifier = std::make_unique<QSocketNotifier>(wl_display_get_fd(m_display), QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { dispatch(); });
}

DataControlSelection::~DataControlSelection()
{
    disconnect();
}

void DataControlSelection::disconnect()
{
    while (!m_transfers.empty())
        finishTransfer(m_transfers.begin()->first, std::nullopt);
    m_notifier.reset();
    for (const auto &[offer, types] : m_offers)
        zwlr_data_control_offer_v1_destroy(offer);
    m_offers.clear();
    m_primary = m_clipboard = nullptr;
    if (m_device)
        zwlr_data_control_device_v1_destroy(m_device);
    if (m_manager)
        zwlr_data_control_manager_v1_destroy(m_manager);
    if (m_seat)
        wl_seat_destroy(m_seat);
    if (m_registry)
        wl_registry_destroy(m_registry);
    m_device = nullptr;
    m_manager = nullptr;
    m_seat = nullptr;
    m_registry = nullptr;
    if (m_display)
        wl_display_disconnect(m_display);
    m_display = nullptr;
}

bool DataControlSelection::isAvailable() const
{
    return m_device != nullptr;
}

bool DataControlSelection::hasOwner(SelectionKind kind) const
{
    return (kind == SelectionKind::primary ? m_primary : m_clipboard) != nullptr;
}

void DataControlSelection::dispatch()
{
    if (!m_display)
        return;
    // The socket has data, so reading it does not wait.
    if (wl_display_prepare_read(m_display) == 0 && wl_display_read_events(m_display) < 0) {
        disconnect();
        return;
    }
    if (wl_display_dispatch_pending(m_display) < 0 || wl_display_flush(m_display) < 0) {
        // The compositor went away or closed the connection over an error.
        if (errno != EAGAIN) {
            disconnect();
            return;
        }
    }
}

void DataControlSelection::globalAdded(
    wl_registry *registry, std::uint32_t name, const char *interface, std::uint32_t version)
{
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !m_seat) {
        // The first seat is the user's; its capabilities are of no interest here.
        m_seat = static_cast<wl_seat *>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (std::strcmp(interface, zwlr_data_control_manager_v1_interface.name) == 0 && version >= kManagerVersion
        && !m_manager) {
        m_manager = static_cast<zwlr_data_control_manager_v1 *>(
            wl_registry_bind(registry, name, &zwlr_data_control_manager_v1_interface, kManagerVersion));
    }
    createDevice();
}

void DataControlSelection::createDevice()
{
    if (m_device || !m_seat || !m_manager)
        return;
    m_device = zwlr_data_control_manager_v1_get_data_device(m_manager, m_seat);
    zwlr_data_control_device_v1_add_listener(m_device, &kDeviceListener, this);
}

void DataControlSelection::offerAdded(zwlr_data_control_offer_v1 *offer)
{
    m_offers[offer];
    zwlr_data_control_offer_v1_add_listener(offer, &kOfferListener, this);
}

void DataControlSelection::offerTyped(zwlr_data_control_offer_v1 *offer, const char *mimeType)
{
    const auto it = m_offers.find(offer);
    if (it != m_offers.end())
        it->second.insert(QByteArray(mimeType));
}

void DataControlSelection::selectionChanged(SelectionKind kind, zwlr_data_control_offer_v1 *offer)
{
    zwlr_data_control_offer_v1 *&current = kind == SelectionKind::primary ? m_primary : m_clipboard;
    zwlr_data_control_offer_v1 *previous = current;
    current = offer;
    if (previous != offer)
        dropOfferIfUnused(previous);
}

void DataControlSelection::dropOfferIfUnused(zwlr_data_control_offer_v1 *offer)
{
    // A transfer under way has its own pipe; the offer itself is no longer needed for it.
    if (!offer || offer == m_primary || offer == m_clipboard)
        return;
    if (m_offers.erase(offer))
        zwlr_data_control_offer_v1_destroy(offer);
}

void DataControlSelection::deviceFinished()
{
    // The seat is gone: no selection will come any more.
    for (zwlr_data_control_offer_v1 *offer : { m_primary, m_clipboard }) {
        if (offer && m_offers.erase(offer))
            zwlr_data_control_offer_v1_destroy(offer);
    }
    m_primary = m_clipboard = nullptr;
    zwlr_data_control_device_v1_destroy(m_device);
    m_device = nullptr;
}

std::optional<QByteArray> DataControlSelection::mimeTypeFor(
    zwlr_data_control_offer_v1 *offer, const QByteArray &target) const
{
    const auto offered = m_offers.find(offer);
    if (offered == m_offers.end())
        return std::nullopt;
    const auto text = textTypes().find(target);
    if (text == textTypes().end())
        return offered->second.contains(target) ? std::optional(target) : std::nullopt;
    for (const QByteArray &type : text->second)
        if (offered->second.contains(type))
            return type;
    return std::nullopt;
}

Task<std::optional<QByteArray>> DataControlSelection::convert(
    SelectionKind kind, QByteArray target, std::chrono::milliseconds timeout, Scheduler &scheduler)
{
    zwlr_data_control_offer_v1 *offer = kind == SelectionKind::primary ? m_primary : m_clipboard;
    if (!m_device || !offer)
        co_return std::nullopt;
    if (target == "TARGETS") {
        QByteArrayList types = m_offers[offer].values();
        std::sort(types.begin(), types.end());
        co_return types.join('\n');
    }
    const std::optional<QByteArray> type = mimeTypeFor(offer, target);
    if (!type)
        co_return std::nullopt;

    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        co_return std::nullopt;
    // The owner writes into the pipe and closes it when done; the compositor passes the write end on.
    zwlr_data_control_offer_v1_receive(offer, type->constData(), fds[1]);
    wl_display_flush(m_display);
    ::close(fds[1]);

    const int fd = fds[0];
    auto transfer = std::make_shared<Transfer>();
    transfer->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(transfer->notifier.get(), &QSocketNotifier::activated, transfer->notifier.get(),
        [this, fd] { readTransfer(fd); });
    transfer->timeout = scheduler.createTimer();
    transfer->timeout->start(timeout, false, [this, fd] { finishTransfer(fd, std::nullopt); });
    m_transfers[fd] = transfer;

    const Completion<std::optional<QByteArray>> done = transfer->done;
    co_return co_await done;
}

void DataControlSelection::readTransfer(int fd)
{
    const auto it = m_transfers.find(fd);
    if (it == m_transfers.end())
        return;
    char buffer[kReadChunk];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) {
            it->second->data.append(buffer, got);
            continue;
        }
        if (got == 0) {
            const QByteArray whole = it->second->data;
            finishTransfer(fd, whole);
            return;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN)
            finishTransfer(fd, std::nullopt);
        return;
    }
}

void DataControlSelection::finishTransfer(int fd, std::optional<QByteArray> result)
{
    const auto it = m_transfers.find(fd);
    if (it == m_transfers.end())
        return;
    const std::shared_ptr<Transfer> transfer = it->second;
    m_transfers.erase(it);
    transfer->notifier.reset();
    transfer->timeout->stop();
    ::close(fd);
    transfer->done.resolve(std::move(result));
}

} // namespace orvanta
