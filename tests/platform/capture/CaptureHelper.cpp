// Another application for the capture tests, in a process of its own:
//   capture_helper field TEXT [FROM LENGTH]   a line field holding TEXT, FROM..FROM+LENGTH selected
//   capture_helper editor TEXT [FROM LENGTH]  the same in a multi-line editor
//   capture_helper clipboard                  owns the clipboard with three formats (see below)
// It prints "ready" once its window has the keyboard focus (or it owns the clipboard), and a line
// "key SEQUENCE" for every key press its window receives. It ends when its stdin closes, so it never
// outlives the test that started it.

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMimeData>
#include <QSocketNotifier>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <unistd.h>

namespace {

void say(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

class KeyLog : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (!key->isAutoRepeat() && key->key() != Qt::Key_Control && key->key() != Qt::Key_Alt
                && key->key() != Qt::Key_Meta && key->key() != Qt::Key_Super_L && key->key() != Qt::Key_Shift)
                say(QStringLiteral("key ") + QKeySequence(key->keyCombination()).toString(QKeySequence::PortableText));
        }
        return false;
    }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[64];
        if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            QCoreApplication::quit();
    });
    const QString mode = args.value(1);

    if (mode == QLatin1String("clipboard")) {
        auto *data = new QMimeData;
        data->setData(QStringLiteral("text/plain"), "earlier text");
        data->setData(QStringLiteral("text/html"), "<b>earlier</b>");
        data->setData(QStringLiteral("application/x-orvanta-test"), QByteArray("\x00\x01\xfe\xff", 4));
        QGuiApplication::clipboard()->setMimeData(data);
        if (QGuiApplication::clipboard()->ownsClipboard())
            say(QStringLiteral("ready"));
        return app.exec();
    }

    const QString text = args.value(2);
    const int from = args.value(3, QStringLiteral("0")).toInt();
    const int length = args.value(4, QStringLiteral("0")).toInt();
    QWidget *window = nullptr;
    if (mode == QLatin1String("field")) {
        auto *line = new QLineEdit(text);
        line->setSelection(from, length);
        window = line;
    } else {
        auto *editor = new QTextEdit;
        editor->setPlainText(text);
        QTextCursor cursor(editor->document());
        cursor.setPosition(from);
        cursor.setPosition(from + length, QTextCursor::KeepAnchor);
        editor->setTextCursor(cursor);
        window = editor;
    }
    KeyLog log;
    app.installEventFilter(&log);
    window->resize(400, 200);
    window->show();

    // No window manager gives the focus: ask for it until the window has it.
    QTimer focus;
    QObject::connect(&focus, &QTimer::timeout, [&] {
        if (QGuiApplication::focusWindow() == window->windowHandle() && window->hasFocus()) {
            focus.stop();
            say(QStringLiteral("ready"));
            return;
        }
        if (window->windowHandle() && window->windowHandle()->isExposed()) {
            window->activateWindow();
            window->setFocus();
        }
    });
    focus.start(20);
    return app.exec();
}
