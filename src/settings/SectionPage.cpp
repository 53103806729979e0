#include "settings/SectionPage.h"

#include <QLayoutItem>
#include <QVBoxLayout>

namespace orvanta {

SectionPage::SectionPage(SettingsServices &services, QWidget *parent)
    : QWidget(parent), m_services(services), m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(kCardSpacing);
}

void SectionPage::rebuild()
{
    while (QLayoutItem *item = m_column->takeAt(0)) {
        // Hidden at once: the old cards may still be handling the click that asked for this.
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    build(m_column);
    // Shown now rather than on the next turn of the event loop, so no frame lacks the new content.
    if (isVisible()) {
        for (int i = 0; i < m_column->count(); ++i) {
            if (QWidget *w = m_column->itemAt(i)->widget())
                w->show();
        }
    }
}

} // namespace orvanta
