#include "ui/screenshots/Screenshots.h"

#include "ui/AppIcon.h"

#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QWidget>

#include <cstdio>

namespace orvanta {

namespace {
// Rounds of event processing before a grab: layouts and deferred updates settle within these.
constexpr int kSettleRounds = 3;

bool validStateName(const QString &state)
{
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9_.-]+$"));
    return allowed.match(state).hasMatch() && !state.startsWith(u'.');
}
} // namespace

Screenshots::Screenshots(QDir dir) : m_dir(std::move(dir))
{
}

int Screenshots::run(int argc, char **argv, const std::function<void(Screenshots &)> &renderAll)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never the user's own settings or data: the views read and write through QSettings.
    QStandardPaths::setTestModeEnabled(true);
    QApplication::setOrganizationName(QStringLiteral("Orvanta"));
    QApplication::setApplicationName(QStringLiteral("Orvanta"));
    QApplication app(argc, argv);
    // The windows as the program shows them: the About section draws the application's icon.
    AppIcon::install();

    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIRECTORY\n", qPrintable(args.value(0)));
        return 2;
    }
    QDir dir(args.at(1));
    if (!dir.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(dir.absolutePath()));
        return 1;
    }

    QFont font(QString::fromLatin1(kFontFamily));
    font.setPixelSize(kFontPixelSize);
    QApplication::setFont(font);
    const QString family = QFontInfo(QApplication::font()).family();
    if (family != QLatin1String(kFontFamily)) {
        std::fprintf(stderr, "the fixed font %s is missing (got %s)\n", kFontFamily, qPrintable(family));
        return 1;
    }

    Screenshots shots(dir);
    renderAll(shots);
    return shots.m_failures == 0 ? 0 : 1;
}

void Screenshots::render(QWidget &widget, const QString &state)
{
    widget.setAttribute(Qt::WA_DontShowOnScreen, false);
    if (widget.size().isEmpty() || !widget.testAttribute(Qt::WA_Resized))
        widget.resize(widget.sizeHint().expandedTo(widget.minimumSize()));
    widget.show();
    for (int i = 0; i < kSettleRounds; ++i)
        QApplication::processEvents();
    save(widget.grab(), state);
}

void Screenshots::save(const QPixmap &pixmap, const QString &state)
{
    if (!validStateName(state)) {
        std::fprintf(stderr, "not a state name: %s\n", qPrintable(state));
        ++m_failures;
        return;
    }
    const QString path = m_dir.filePath(state + QStringLiteral(".png"));
    if (pixmap.isNull() || !pixmap.save(path, "PNG")) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        ++m_failures;
        return;
    }
    std::printf("%s\n", qPrintable(path));
}

} // namespace orvanta
