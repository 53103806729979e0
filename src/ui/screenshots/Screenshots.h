#pragma once

// The small frame of the screenshot programs: a Qt application with fixed fonts and private
// settings paths, and a render call that writes a widget to <dir>/<state>.png.
//
//     int main(int argc, char **argv)
//     {
//         return orvanta::Screenshots::run(argc, argv, [](orvanta::Screenshots &shots) {
//             MyView view;
//             shots.render(view, "idle");
//         });
//     }

#include <QDir>
#include <QPixmap>
#include <QString>

#include <functional>

class QWidget;

namespace orvanta {

class Screenshots
{
public:
    static constexpr auto kFontFamily = "DejaVu Sans";
    static constexpr int kFontPixelSize = 13;

    // Builds the application, checks the fonts, runs renderAll and returns the exit code: 0 only
    // when every picture was written. The only argument is the output directory.
    static int run(int argc, char **argv, const std::function<void(Screenshots &)> &renderAll);

    // Shows the widget off screen at its current size (or its size hint when it has none), lets it
    // settle and writes what it draws.
    void render(QWidget &widget, const QString &state);
    void save(const QPixmap &pixmap, const QString &state);

    QDir outputDirectory() const { return m_dir; }
    int failures() const { return m_failures; }

private:
    explicit Screenshots(QDir dir);

    QDir m_dir;
    int m_failures = 0;
};

} // namespace orvanta
