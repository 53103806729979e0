#pragma once

// SystemSelection on an X11 connection of its own, so waiting for an owner never stalls Qt's: the
// conversions land on a hidden window of this connection and are read when the socket has data.

#include "platform/capture/SystemSelection.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class QSocketNotifier;
struct xcb_connection_t;

namespace orvanta {

class Timer;

class X11Selection : public SystemSelection {
public:
    // On the display the application's X11 connection uses; without one nothing is available.
    X11Selection();
    ~X11Selection() override;
    X11Selection(const X11Selection &) = delete;
    X11Selection &operator=(const X11Selection &) = delete;

    bool isAvailable() const override;
    bool hasOwner(SelectionKind kind) const override;
    Task<std::optional<QByteArray>> convert(
        SelectionKind kind, QByteArray target, std::chrono::milliseconds timeout, Scheduler &scheduler) override;
    Task<std::optional<SelectionTargets>> readAll(
        SelectionKind kind, std::chrono::milliseconds bound, Scheduler &scheduler) override;
    QStringList focusedWindowClass() const override;
    std::optional<bool> focusedWindowHoldsPseudoTerminal() const override;

private:
    struct Request {
        Completion<std::optional<QByteArray>> done;
        std::unique_ptr<Timer> timeout; // none for the requests of a whole read, which share one bound
        std::uint32_t selection = 0;
        std::uint32_t target = 0;
        bool incremental = false;
        QByteArray data;
    };

    std::uint32_t atom(const char *name) const;
    std::uint32_t selectionAtom(SelectionKind kind) const;
    std::uint32_t propertyAtom(SelectionKind kind) const;
    std::uint32_t readAllProperty(std::size_t index);
    std::vector<QByteArray> atomNames(const std::vector<std::uint32_t> &atoms) const;
    Completion<std::optional<QByteArray>> request(
        std::uint32_t selection, std::uint32_t target, std::uint32_t property);
    std::uint32_t focusedTopLevel() const;
    void readEvents();
    void selectionNotified(std::uint32_t selection, std::uint32_t target, std::uint32_t property);
    void propertyChanged(std::uint32_t property);
    std::optional<QByteArray> takeProperty(std::uint32_t property, std::uint32_t *type) const;
    void finish(std::uint32_t property, std::optional<QByteArray> result);

    xcb_connection_t *m_connection = nullptr;
    std::uint32_t m_window = 0;
    std::uint32_t m_root = 0;
    std::uint32_t m_clipboard = 0;
    std::uint32_t m_incr = 0;
    std::uint32_t m_primaryProperty = 0;
    std::uint32_t m_clipboardProperty = 0;
    std::unique_ptr<QSocketNotifier> m_notifier;
    // The properties the targets of a whole read land in, one per target.
    std::vector<std::uint32_t> m_readAllProperties;
    // One conversion at a time per property it lands in.
    std::map<std::uint32_t, std::shared_ptr<Request>> m_requests;
};

} // namespace orvanta
