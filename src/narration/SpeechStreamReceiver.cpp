#include "narration/SpeechStreamReceiver.h"

#include "narration/SpeechError.h"
#include "platform/net/Http.h"

#include <QNetworkReply>

#include <exception>
#include <utility>

namespace orvanta {

SpeechStreamReceiver::SpeechStreamReceiver(QNetworkReply *reply, QObject *parent) : QObject(parent), m_reply(reply)
{
    m_reply->setParent(this);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &SpeechStreamReceiver::takeHead);
    connect(m_reply, &QNetworkReply::readyRead, this, &SpeechStreamReceiver::readBody);
    connect(m_reply, &QNetworkReply::finished, this, &SpeechStreamReceiver::finish);
}

SpeechStreamReceiver::~SpeechStreamReceiver()
{
    m_reply->disconnect(this);
    if (m_reply->isRunning())
        m_reply->abort();
}

void SpeechStreamReceiver::takeHead()
{
    if (m_head.isDone())
        return;
    const int status = Http::statusOf(m_reply);
    if (status != 0)
        m_head.resolve(status);
}

void SpeechStreamReceiver::readBody()
{
    // The first read may come before the head's own signal.
    takeHead();
    // Whoever waited for the head may have aborted in the meantime.
    if (m_ended)
        return;
    m_pending += m_reply->readAll();
    cutPieces();
    deliver();
}

void SpeechStreamReceiver::finish()
{
    takeHead();
    if (m_ended)
        return;
    if (!m_head.isDone()) {
        m_ended = true;
        m_head.reject(std::make_exception_ptr(SpeechError::invalidResponse()));
        return;
    }
    // Whatever error ends a reply after its head ends the body like its last byte would.
    m_pending += m_reply->readAll();
    cutPieces();
    if (!m_pending.isEmpty())
        m_pieces.push_back(std::exchange(m_pending, {}));
    m_ended = true;
    deliver();
}

void SpeechStreamReceiver::abort()
{
    if (m_ended)
        return;
    m_ended = true;
    m_reply->disconnect(this);
    m_reply->abort();
    m_pieces.clear();
    m_pending.clear();
    if (!m_head.isDone())
        m_head.reject(std::make_exception_ptr(SpeechError::invalidResponse()));
    deliver();
}

void SpeechStreamReceiver::cutPieces()
{
    qsizetype taken = 0;
    while (m_pending.size() - taken >= kPieceBytes) {
        m_pieces.push_back(m_pending.sliced(taken, kPieceBytes));
        taken += kPieceBytes;
    }
    m_pending.remove(0, taken);
}

Completion<std::optional<QByteArray>> SpeechStreamReceiver::nextPiece()
{
    Completion<std::optional<QByteArray>> next;
    if (!m_pieces.empty()) {
        QByteArray piece = std::move(m_pieces.front());
        m_pieces.pop_front();
        next.resolve(std::move(piece));
    } else if (m_ended) {
        next.resolve(std::nullopt);
    } else {
        m_waiter = next;
    }
    return next;
}

void SpeechStreamReceiver::deliver()
{
    // Resolving resumes the reader inline; it takes further queued pieces itself and comes back
    // waiting once the queue is empty, so this loop rarely turns more than once.
    while (m_waiter && (!m_pieces.empty() || m_ended)) {
        const Completion<std::optional<QByteArray>> waiter = *std::exchange(m_waiter, std::nullopt);
        if (!m_pieces.empty()) {
            QByteArray piece = std::move(m_pieces.front());
            m_pieces.pop_front();
            waiter.resolve(std::move(piece));
        } else {
            waiter.resolve(std::nullopt);
        }
    }
}

} // namespace orvanta
