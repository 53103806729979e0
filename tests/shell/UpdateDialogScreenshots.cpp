// Pictures of the update dialog in each of its answers.

#include "shell/UpdateDialog.h"
#include "ui/screenshots/Screenshots.h"

#include "RecordingBrowser.h"

using namespace orvanta;

int main(int argc, char **argv)
{
    return Screenshots::run(argc, argv, [](Screenshots &shots) {
        test::RecordingBrowser browser;
        const auto render = [&](const QString &state, const std::function<void(UpdateDialog &)> &setUp) {
            UpdateDialog dialog(QStringLiteral("0.1.0"), browser);
            setUp(dialog);
            shots.render(dialog, state);
        };
        render("checking", [](UpdateDialog &d) { d.showChecking(); });
        render("update-available", [](UpdateDialog &d) {
            UpdateCheckResult r;
            r.kind = UpdateCheckResult::Kind::updateAvailable;
            r.item.version = r.item.shortVersion = QStringLiteral("0.2.0");
            r.item.download = QUrl(QStringLiteral("https://orvanta.app/download/orvanta-0.2.0.tar.gz"));
            r.item.releaseNotes = QUrl(QStringLiteral("https://orvanta.app/releases/0.2.0"));
            d.showResult(r);
        });
        render("update-available-without-notes", [](UpdateDialog &d) {
            UpdateCheckResult r;
            r.kind = UpdateCheckResult::Kind::updateAvailable;
            r.item.version = r.item.shortVersion = QStringLiteral("0.2.0");
            r.item.download = QUrl(QStringLiteral("https://orvanta.app/download/orvanta-0.2.0.tar.gz"));
            d.showResult(r);
        });
        render("up-to-date", [](UpdateDialog &d) {
            UpdateCheckResult r;
            r.kind = UpdateCheckResult::Kind::upToDate;
            d.showResult(r);
        });
        render("failed", [](UpdateDialog &d) {
            d.showResult(UpdateCheck::failure(QStringLiteral("The update server answered with status 500.")));
        });
        render("failed-long-reason", [](UpdateDialog &d) {
            d.showResult(UpdateCheck::failure(
                QStringLiteral("The update server could not be reached: Host updates.orvanta.app not found.")));
        });
    });
}
