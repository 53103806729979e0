#pragma once

// The dark background of the onboarding and settings windows. X11 blurs nothing behind a window, so
// the material is a tint: an opaque dark grey with a faint fall of light from the top. Children are
// laid out on it like on any container.

#include <QColor>
#include <QWidget>

namespace orvanta {

class VisualEffectView : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(Material material READ material WRITE setMaterial NOTIFY materialChanged)

public:
    // The one material the windows use, under its raw value.
    enum class Material { underWindowBackground = 21 };
    Q_ENUM(Material)

    explicit VisualEffectView(QWidget *parent = nullptr);
    explicit VisualEffectView(Material material, QWidget *parent = nullptr);

    Material material() const { return m_material; }
    void setMaterial(Material material);

    // The tint at the top and the bottom of the view.
    static QColor topTint(Material material);
    static QColor bottomTint(Material material);

Q_SIGNALS:
    void materialChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Material m_material = Material::underWindowBackground;
};

} // namespace orvanta
