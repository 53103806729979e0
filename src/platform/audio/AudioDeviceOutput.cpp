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

// Audio the sink holds ahead of what is heard: small enough that pause and stop are prompt, large
// enough that a busy machine does not underrun.
constexpr int kSinkBufferMs = 100;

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
    RenderDevice(AudioDeviceOutput::Render render, QAudioFormat::SampleFormat format, QObject *parent)
        : QIODevice(parent), m_render(std::move(render)), m_format(format)
    {
    }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return std::numeric_limits<qint32>::max(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const int bytesPerFrame = m_format == QAudioFormat::Float ? int(sizeof(float)) : int(sizeof(qint16));
        const int frames = int(std::min<qint64>(maxSize / bytesPerFrame, std::numeric_limits<int>::max() / 4));
        if (m_scratch.size() < size_t(frames))
            m_scratch.resize(size_t(frames));
        m_render(m_scratch.data(), frames);
        if (m_format == QAudioFormat::Float) {
            std::memcpy(data, m_scratch.data(), size_t(frames) * sizeof(float));
        } else {
            for (int i = 0; i < frames; ++i) {
                const float s = std::clamp(m_scratch[size_t(i)], -1.0f, 1.0f);
                const qint16 v = qint16(std::lround(s * 32767.0f));
                std::memcpy(data + i * 2, &v, sizeof v);
            }
        }
        return qint64(frames) * bytesPerFrame;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    AudioDeviceOutput::Render m_render;
    QAudioFormat::SampleFormat m_format;
    std::vector<float> m_scratch;
};

} // namespace

// Lives on the output thread with the sink and its source.
class DeviceWorker final : public QObject
{
public:
    bool open(const QAudioDevice &device, AudioDeviceOutput::Render render,
              std::shared_ptr<std::atomic<bool>> running, QString *error)
    {
        QAudioFormat format;
        format.setSampleRate(kSampleRate);
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::Float);
        if (!device.isFormatSupported(format))
            format.setSampleFormat(QAudioFormat::Int16);

        m_sink = new QAudioSink(device, format, this);
        m_sink->setBufferSize(format.bytesForDuration(kSinkBufferMs * 1000));
        m_source = new RenderDevice(std::move(render), format.sampleFormat(), this);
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
    QAudioSink *m_sink = nullptr;
    RenderDevice *m_source = nullptr;
};

AudioDeviceOutput::AudioDeviceOutput(Render render)
    : m_render(std::move(render)), m_running(std::make_shared<std::atomic<bool>>(false))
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
        m_worker, [&] { opened = m_worker->open(device, m_render, m_running, &failure); },
        Qt::BlockingQueuedConnection);
    if (!opened && error)
        *error = failure;
    return opened;
}

bool AudioDeviceOutput::isRunning() const
{
    return m_running->load();
}

} // namespace orvanta::audio
