#pragma once

// Reads the reply of one speech request as it arrives, on the main thread: the status once the
// response head is there, then the body cut into pieces of the player's size, in arrival order,
// however the network happened to split it.
//
// The status comes from the head, not from the reply's error: Qt reports 4xx and 5xx replies as
// errors too, and those are answers. Only a request that ends without a head (no connection, a
// time-out, a reply that is not HTTP) fails the wait. A connection lost after the head ends the
// body as if it were complete.
//
// The one who waits on it also owns it: a wait ends inside the receiver's own signal handlers, so
// it is deleted with deleteLater().

// Qt's headers first: moc stumbles over the standard library's concepts when it meets them before Qt's.
#include <QByteArray>
#include <QObject>

#include "platform/async/Task.h"

#include <deque>
#include <optional>

class QNetworkReply;

namespace orvanta {

class SpeechStreamReceiver : public QObject {
    Q_OBJECT

public:
    // Bytes per piece of the body: 0.2 s of the engine's PCM.
    static constexpr qsizetype kPieceBytes = 9600;

    // Takes the reply over; a reply still running when the receiver goes is aborted.
    explicit SpeechStreamReceiver(QNetworkReply *reply, QObject *parent = nullptr);
    ~SpeechStreamReceiver() override;

    // The status of the response head; fails with SpeechError::invalidResponse when the request
    // ended without one, or was aborted before it.
    Completion<int> waitForResponse() const { return m_head; }
    // The next piece: kPieceBytes bytes, only the last piece of the body shorter; none once the
    // body has ended (or the receiver was aborted).
    Completion<std::optional<QByteArray>> nextPiece();
    // Drops the request: the reply is aborted, the wait for the head fails and the body ends, at once.
    void abort();

private:
    void takeHead();
    void readBody();
    void finish();
    // Cuts whole pieces off the front of what has arrived.
    void cutPieces();
    // Hands queued pieces, or the end, to the one waiting.
    void deliver();

    QNetworkReply *m_reply;
    Completion<int> m_head;
    QByteArray m_pending;
    std::deque<QByteArray> m_pieces;
    std::optional<Completion<std::optional<QByteArray>>> m_waiter;
    // Set once no further piece can come; the head's wait has ended by then.
    bool m_ended = false;
};

} // namespace orvanta
