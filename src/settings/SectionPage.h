#pragma once

// A section's content: a column of cards, 16 points apart, rebuilt from the services' published state
// whenever something it shows changes. Sections that hold typed input update in place instead.

#include <QWidget>

class QVBoxLayout;

namespace orvanta {

struct SettingsServices;

class SectionPage : public QWidget {
    Q_OBJECT

public:
    static constexpr int kCardSpacing = 16;

    explicit SectionPage(SettingsServices &services, QWidget *parent = nullptr);

    // Builds the content again from what the services publish now.
    void rebuild();

protected:
    // Adds the section's cards to the column.
    virtual void build(QVBoxLayout *column) = 0;

    SettingsServices &m_services;

private:
    QVBoxLayout *m_column;
};

} // namespace orvanta
