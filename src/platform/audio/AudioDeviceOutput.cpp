#include "platform/audio/AudioDeviceOutput.h"

#include "platform/audio/AudioEngine.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <QThread>
#include <QtDebug>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace orvanta::audio {

namespace {

// Silence rendered while not playing before the sink is suspended: longer than the sink and the
// server hold, so what was played last is heard to its end first.
constexpr int kIdleSuspendMs = 1000;

QString describe(QAudio::Error error, const QAudioDevice &device)
{
    const QString name = device.description();
    switch (error) {
    case QAudio::OpenError:
        return QStringLiteral("The audio output \"%1\" could not be opened").arg(name);
    case QAudio::IOError:
        return QStringLiteral("The audio output \"%1\" failed while writing").arg(name);
    case QAudio::UnderrunError:
        return QStringLiteral("The audio output \"%1\" ran out of data").arg(name);
    case QAudio::FatalError:
        return QStringLiteral("The audio output \"%1\" is not usable").arg(name);
    case QAudio::NoError:
        break;
    }
    return QStringLiteral("The audio output \"%1\" stopped").arg(name);
}

// The sink's source: every read renders the engine, so the sink never sees an end or a short read.
class RenderDevice final : public QIODevice
{
public:
    RenderDevice(AudioDeviceOutput::Render render, QAudioFormat::SampleFormat format, std::function<void()> onIdle,
                 QObject *parent)
        : QIODevice(parent), m_render(std::move(render)), m_format(format), m_onIdle(std::move(onIdle))
    {
    }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return std::numeric_limits<qint32>::max(); }
    void resetIdle() { m_idleFrames = 0; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const int bytesPerFrame = m_format == QAudioFormat::Float ? int(sizeof(float)) : int(sizeof(qint16));
        const int frames = int(std::min<qint64>(maxSize / bytesPerFrame, std::numeric_limits<int>::max() / 4));
        if (frames == 0)
            return 0;
        if (m_scratch.size() < size_t(frames))
            m_scratch.resize(size_t(frames));
        const bool playing = m_render(m_scratch.data(), frames);
        if (m_format == QAudioFormat::Float) {
            std::memcpy(data, m_scratch.data(), size_t(frames) * sizeof(float));
        } else {
            for (int i = 0; i < frames; ++i) {
                const float s = std::clamp(m_scratch[size_t(i)], -1.0f, 1.0f);
                const qint16 v = qint16(std::lround(s * 32767.0f));
                std::memcpy(data + i * 2, &v, sizeof v);
            }
        }
        if (playing) {
            m_idleFrames = 0;
        } else if (m_idleFrames < kIdleFrames) {
            m_idleFrames += frames;
            if (m_idleFrames >= kIdleFrames)
                m_onIdle();
        }
        return qint64(frames) * bytesPerFrame;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    static constexpr int kIdleFrames = kSampleRate * kIdleSuspendMs / 1000;

    AudioDeviceOutput::Render m_render;
    QAudioFormat::SampleFormat m_format;
    std::function<void()> m_onIdle;
    std::vector<float> m_scratch;
    int m_idleFrames = 0;
};

} // namespace

// Lives on the output thread with the sink and its source.
class DeviceWorker final : public QObject
{
public:
    bool open(const QAudioDevice &device, AudioDeviceOutput::Render render, AudioDeviceOutput::IsPlaying isPlaying,
              std::shared_ptr<std::atomic<bool>> running, QString *error)
    {
        QAudioFormat format;
        format.setSampleRate(kSampleRate);
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::Float);
        if (!device.isFormatSupported(format))
            format.setSampleFormat(QAudioFormat::Int16);

        m_isPlaying = std::move(isPlaying);
        // The sink keeps its own buffer size: it reads 16 KiB at a time in pull mode and stalls when
        // asked for a buffer smaller than that.
        m_sink = new QAudioSink(device, format, this);
        const auto onIdle = [this] { QMetaObject::invokeMethod(this, [this] { suspendIfIdle(); }, Qt::QueuedConnection); };
        m_source = new RenderDevice(std::move(render), format.sampleFormat(), onIdle, this);
        m_source->open(QIODevice::ReadOnly);
        m_sink->start(m_source);
        if (m_sink->error() != QAudio::NoError || m_sink->state() == QAudio::StoppedState) {
            *error = describe(m_sink->error(), device);
            close();
            return false;
        }
        running->store(true);
        QObject::connect(m_sink, &QAudioSink::stateChanged, this, [this, device, running](QAudio::State state) {
            if (state == QAudio::StoppedState && running->exchange(false))
                qWarning().noquote() << describe(m_sink->error(), device);
        });
        return true;
    }

    void wake()
    {
        if (!m_sink)
            return;
        m_source->resetIdle();
        if (m_sink->state() == QAudio::SuspendedState)
            m_sink->resume();
    }

    void close()
    {
        if (m_sink) {
            QObject::disconnect(m_sink, nullptr, this, nullptr);
            m_sink->stop();
        }
        delete m_sink;
        delete m_source;
        m_sink = nullptr;
        m_source = nullptr;
    }

private:
    // Queued behind a wake() that raced it, so it asks the engine once more.
    void suspendIfIdle()
    {
        if (m_sink && m_sink->state() != QAudio::SuspendedState && m_sink->state() != QAudio::StoppedState
            && !m_isPlaying())
            m_sink->suspend();
    }

    QAudioSink *m_sink = nullptr;
    RenderDevice *m_source = nullptr;
    AudioDeviceOutput::IsPlaying m_isPlaying;
};

AudioDeviceOutput::AudioDeviceOutput(Render render, IsPlaying isPlaying)
    : m_render(std::move(render)), m_isPlaying(std::move(isPlaying)),
      m_running(std::make_shared<std::atomic<bool>>(false))
{
}

AudioDeviceOutput::~AudioDeviceOutput()
{
    if (!m_thread)
        return;
    QMetaObject::invokeMethod(
        m_worker,
        [this] {
            m_worker->close();
            delete m_worker;
        },
        Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
}

bool AudioDeviceOutput::start(QString *error)
{
    if (m_running->load())
        return true;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        if (error)
            *error = QStringLiteral("No audio output device is available");
        return false;
    }
    if (!m_thread) {
        m_thread = std::make_unique<QThread>();
        m_thread->setObjectName(QStringLiteral("audio output"));
        m_worker = new DeviceWorker;
        m_worker->moveToThread(m_thread.get());
        m_thread->start(QThread::TimeCriticalPriority);
    }
    bool opened = false;
    QString failure;
    QMetaObject::invokeMethod(
        m_worker, [&] { opened = m_worker->open(device, m_render, m_isPlaying, m_running, &failure); },
        Qt::BlockingQueuedConnection);
    if (!opened && error)
        *error = failure;
    return opened;
}

bool AudioDeviceOutput::isRunning() const
{
    return m_running->load();
}

void AudioDeviceOutput::wake()
{
    if (m_worker)
        QMetaObject::invokeMethod(m_worker, [worker = m_worker] { worker->wake(); }, Qt::QueuedConnection);
}

} // namespace orvanta::audio
